// FORMAT [file [cases]]: formats a table of cases with the runtime's
// formatter, one result a line, into file (standard output without one), or
// the cases in the file cases (written by tests/fuzz/format_case_writer.cpp,
// which says their layout). Built for DOS and for the host, so that the
// bench can check that DOS's formatter, written by hand, does what the
// portable one does.
#include "../../bench/programs/block_writer.h"
#include "../../runtime/rt.h"

extern "C" const char program_name[] = "FORMAT";

namespace {

void end() { format_to(block_char, "|\r\n"); }

// The case file, read through a buffer of its own: the next byte, or -1.
int16_t cases = -1;
uint8_t input[512];
int16_t input_count;
int16_t input_next;

int16_t next_byte()
{
    if (input_next == input_count) {
        input_count = file_read(cases, input, sizeof input);
        input_next = 0;
        if (input_count <= 0)
            return -1;
    }
    return input[input_next++];
}

// Reads a NUL-terminated text into buf (size bytes); false at the end.
bool next_text(char* buf, uint16_t size)
{
    for (uint16_t n = 0; n < size; ++n) {
        const int16_t b = next_byte();
        if (b < 0)
            return false;
        buf[n] = static_cast<char>(b);
        if (b == 0)
            return true;
    }
    return false;
}

// Formats every case of the file; false when it is damaged.
bool format_file()
{
    static char fmt[512];
    static char texts[16][64];
    for (;;) {
        intptr_t args[16] = {};
        if (!next_text(fmt, sizeof fmt))
            return input_count == 0;
        const int16_t used = next_byte();
        if (used < 0 || used > 16)
            return false;
        for (int16_t k = 0; k < used; ++k) {
            const int16_t kind = next_byte();
            if (kind == 'd') {
                uint32_t v = 0;
                for (int shift = 0; shift < 32; shift += 8)
                    v |= static_cast<uint32_t>(next_byte() & 0xFF) << shift;
                args[k] = static_cast<int32_t>(v);
            } else if (kind == 'c') {
                args[k] = static_cast<char>(next_byte());
            } else if (kind == 's' || kind == 't') {
                if (!next_text(texts[k], sizeof texts[k]))
                    return false;
                args[k] = reinterpret_cast<intptr_t>(texts[k]);
            } else {
                return false;
            }
        }
        format_to(block_char, fmt, args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7], args[8],
                  args[9], args[10], args[11], args[12], args[13], args[14], args[15]);
        end();
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && (block_handle = file_open_rw(argv[1])) < 0)
        return 1;
    if (argc > 2) {
        if ((cases = file_open_ro(argv[2])) < 0)
            return 1;
        const bool whole = format_file();
        block_flush();
        return whole ? 0 : 3;
    }
    const char* const texts[] = {
        "", "a", "abc", "Maverick", "East Germany", "a\r\nb\x1A\tc", "50% off %d", "exactly thirty characters long"};
    const int32_t numbers[] = {0, 7, -1, 9, 10, 99, -99, 32767, -32768, 65535, 100000, 2147483647, -2147483647 - 1};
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
                format_to(block_char, fmt, t);
                end();
            }
        }
        for (const int32_t n : numbers) {
            text_copy(fmt, "[%", sizeof fmt);
            text_append(fmt, w, sizeof fmt);
            text_append(fmt, "d]", sizeof fmt);
            format_to(block_char, fmt, n);
            end();
        }
        text_copy(fmt, "[%", sizeof fmt);
        text_append(fmt, w, sizeof fmt);
        text_append(fmt, "c]", sizeof fmt);
        format_to(block_char, fmt, 'y');
        end();
    }
    // What is no conversion stands as it is; a width stops at four digits.
    const char* const plain[] = {"100%", "%", "%%", "%x %-5s %q!", "%12345d", "trailing %1", "%.3s", "no percent"};
    for (const char* p : plain) {
        format_to(block_char, p, "unused");
        end();
    }
    // The programs' own texts.
    format_to(block_char, "%2d. %30t %12t  %9t   %5d %s", 10, "Maverick", "Vietnam", "Medium", 1200, "\r\n");
    format_to(block_char, "\n\n%s: %s%s%s", "KRTRUN", "Error opening/creating ", "100% s", " save file.\n");
    format_to(block_char, "\n%s: No Scores found.\n", "KRTTOP");
    end();
    block_flush();
    return 0;
}
