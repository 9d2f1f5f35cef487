// VIDEO word...: prepares the screen for the next program.
//   mode=HH  sets video mode HH (hex), for example mode=13 for graphics
//   fill=HH  clears the screen to blanks in attribute HH (hex)
//   at=R,C   puts the cursor on row R, column C (decimal)
//   put=HH   writes a blank in attribute HH (hex) under the cursor
#include "extras.h"
#include "../../runtime/platform.h"
#include "../../runtime/rt.h"

extern "C" const char program_name[] = "VIDEO";

namespace {

uint16_t parse(const char* s, uint16_t base, const char** end)
{
    uint16_t n = 0;
    for (;; ++s) {
        uint16_t d;
        if (*s >= '0' && *s <= '9')
            d = static_cast<uint16_t>(*s - '0');
        else if (base == 16 && *s >= 'A' && *s <= 'F')
            d = static_cast<uint16_t>(*s - 'A' + 10);
        else if (base == 16 && *s >= 'a' && *s <= 'f')
            d = static_cast<uint16_t>(*s - 'a' + 10);
        else
            break;
        n = static_cast<uint16_t>(n * base + d);
    }
    *end = s;
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    for (int a = 1; a < argc; ++a) {
        const char* v;
        const char* end;
        if (word_value(argv[a], "mode=", &v)) {
            bios_set_mode(static_cast<uint8_t>(parse(v, 16, &end)));
        } else if (word_value(argv[a], "fill=", &v)) {
            bios_clear(static_cast<uint8_t>(parse(v, 16, &end)));
            cursor_move(0);
        } else if (word_value(argv[a], "at=", &v)) {
            const uint16_t row = parse(v, 10, &end);
            const uint16_t col = *end == ',' ? parse(end + 1, 10, &end) : 0;
            cursor_move(static_cast<uint16_t>(row << 8 | col));
        } else if (word_value(argv[a], "put=", &v)) {
            const uint16_t at = cursor_position();
            cell_put(static_cast<uint8_t>(at >> 8), static_cast<uint8_t>(at),
                     static_cast<uint16_t>(parse(v, 16, &end) << 8 | ' '));
        } else {
            return 1;
        }
    }
    return 0;
}
