// One row of the list, in the columns both programs print.
#include "score.h"

namespace {

sink_fn row_out;

// The row itself holds no control character, so any that comes through is
// from a damaged text field, and would move the cursor or end the line:
// it shows as '?'.
void printable(char c) { row_out(static_cast<uint8_t>(c) < ' ' ? '?' : c); }

} // namespace

void print_score_row(sink_fn sink, int16_t i, const char* line_end)
{
    const score_str& e = score[i];
    // A text field without a NUL (a damaged file) shows at most its column's
    // width, so the columns hold and nothing past the entry is read.
    row_out = sink;
    format_to(printable, "%2d. %-30.30s %-12.12s  %-9.9s   %5d ", i, e.name, e.country, e.level, e.score);
    format_to(sink, line_end);
}
