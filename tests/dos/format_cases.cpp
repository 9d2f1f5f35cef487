// FORMAT [file]: formats a table of cases with the runtime's formatter, one
// result a line, into file (standard output without one). Built for DOS and
// for the host, so that the bench can check that DOS's formatter, written
// by hand, does what the portable one does.
#include "../../runtime/rt.h"

extern "C" const char program_name[] = "FORMAT";

namespace {

int16_t out = 1;

void sink(char c) { file_write(out, &c, 1); }

void end() { format_to(sink, "|\r\n"); }

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && (out = file_open_rw(argv[1])) < 0)
        return 1;
    const char* const texts[] = {"", "a", "abc", "Maverick", "East Germany", "a\r\nb\x1A\tc", "50% off %d",
                                 "exactly thirty characters long"};
    const int32_t numbers[] = {0, 7, -1, 9, 10, 99, -99, 32767, -32768, 65535, 100000, 2147483647,
                               -2147483647 - 1};
    const char* const widths[] = {"", "0", "1", "2", "5", "9", "12", "30", "1000"};
    const char* const conversions[] = {"s", "t"};
    char fmt[16];
    for (const char* w : widths) {
        for (const char* conversion : conversions) {
            for (const char* t : texts) {
                text_copy(fmt, "[%", sizeof fmt);
                text_append(fmt, w, sizeof fmt);
                text_append(fmt, conversion, sizeof fmt);
                text_append(fmt, "]", sizeof fmt);
                format_to(sink, fmt, t);
                end();
            }
        }
        for (const int32_t n : numbers) {
            text_copy(fmt, "[%", sizeof fmt);
            text_append(fmt, w, sizeof fmt);
            text_append(fmt, "d]", sizeof fmt);
            format_to(sink, fmt, n);
            end();
        }
        text_copy(fmt, "[%", sizeof fmt);
        text_append(fmt, w, sizeof fmt);
        text_append(fmt, "c]", sizeof fmt);
        format_to(sink, fmt, 'y');
        end();
    }
    // What is no conversion stands as it is; a width stops at four digits.
    const char* const plain[] = {"100%", "%", "%%", "%x %-5s %q!", "%12345d", "trailing %1", "%.3s", "no percent"};
    for (const char* p : plain) {
        format_to(sink, p, "unused");
        end();
    }
    // The programs' own texts.
    format_to(sink, "%2d. %30t %12t  %9t   %5d %s", 10, "Maverick", "Vietnam", "Medium", 1200, "\r\n");
    format_to(sink, "\n\n%s: %s%s%s", "KRTRUN", "Error opening/creating ", "100% s", " save file.\n");
    format_to(sink, "\n%s: No Scores found.\n", "KRTTOP");
    end();
    return 0;
}
