// One row of the list, in the columns both programs print.
#include "score.h"

void print_score_row(sink_fn sink, int16_t i, const char* line_end)
{
    const score_str& e = score[i];
    // A text field without a NUL (a damaged file) shows at most its column's
    // width, so the columns hold and nothing past the entry is read.
    format_to(sink, "%2d. %-30.30s %-12.12s  %-9.9s   %5d %s", i, e.name, e.country, e.level, e.score, line_end);
}
