// The list at the end of a run: rows straight onto the screen, the new
// entry in high intensity.
#include "../common/score.h"
#include "../runtime/rt.h"
#include "shell.h"

void show_topten(int16_t curr_score)
{
    if (num_scores <= 0)
        return;
    if (curr_score == 1) {
        con_high();
        format_to(con_char, "\r\nNew Top Score!!\r\n");
        con_normal();
    }
    out_str(score_heads);
    for (int16_t i = 1; i <= num_scores; ++i) {
        if (i == curr_score)
            con_high();
        else
            con_normal();
        print_score_row(con_char, i, score[i], "\r\n");
    }
    out_str("\n");
}
