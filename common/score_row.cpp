// One row of the list, in the columns both programs print.
#include "score.h"

namespace {

// A text field without a NUL (a damaged file) shows at most its column's
// width, so the columns hold and nothing past the entry is read.
void copy_field(char* dst, const char* src, uint16_t width)
{
    uint16_t n = 0;
    for (; n < width && src[n] != '\0'; ++n)
        dst[n] = src[n];
    dst[n] = '\0';
}

} // namespace

void print_score_row(sink_fn sink, int16_t i, const char* line_end)
{
    const score_str& e = score[i];
    char name[sizeof e.name];
    char country[sizeof e.country];
    char level[sizeof e.level];
    copy_field(name, e.name, sizeof name - 1);
    copy_field(country, e.country, sizeof country - 1);
    copy_field(level, e.level, sizeof level - 1);
    format_to(sink, "%2d. %-30s %-12s  %-9s   %5d %s", i, name, country, level, e.score, line_end);
}
