// One row of the list and its column heads, as both programs print them.
#include "score.h"

const char score_heads[] = "\n    Name                           Country       Level       Score\n\n";

void print_score_row(sink_fn sink, int16_t i, const score_str& e, const char* line_end)
{
    // A text field shows at most its column's width, so that one without a
    // NUL (a damaged file) keeps the columns and nothing past the entry is
    // read; a control character in it, which the row never holds itself,
    // shows as '?'.
    format_to(sink, "%2d. %30t %12t  %9t   %5d %s", i, e.name, e.country, e.level, e.score, line_end);
}
