// The viewer's list: everything on standard output, nothing highlighted.
#include "../common/location.h"
#include "../common/score.h"
#include "../runtime/rt.h"
#include "viewer.h"

// Writes a title, the column heads and entries 1 to num_scores, or a single notice when the count
// is zero or less.
void show_topten()
{
    if (num_scores <= 0) {
        out_printf("\n%s: No Scores found.\n", filename);
        return;
    }
    out_str("\n\t\tKRTRUN Top Ten - kept by the KRTRUN project\n");
    out_str(score_heads);
    for (int16_t i = 1; i <= num_scores; ++i)
        print_score_row(out_put, i, score[i], "\n");
    out_str("\n");
}
