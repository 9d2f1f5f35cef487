// Direct console output: characters straight onto the text screen with the
// program's own attribute, independent of standard output.
#include "platform.h"
#include "rt.h"

namespace {

constexpr uint8_t bottom_row = 24;
constexpr uint8_t high_intensity = 0x08;
constexpr uint8_t blink = 0x80;

uint8_t attribute = 0x07;
uint8_t columns = 80;

STARTUP_CODE bool is_text_mode(uint8_t mode) { return mode <= 3 || mode == 7; }

} // namespace

STARTUP_CODE void con_init()
{
    if (!is_text_mode(video_mode()))
        video_set_text_mode();
    columns = video_columns();
    if (columns == 0)
        columns = 80;
    attribute = static_cast<uint8_t>(attribute_at_cursor() & ~blink);
}

void con_high() { attribute |= high_intensity; }

void con_normal() { attribute &= static_cast<uint8_t>(~high_intensity); }

void con_char(char c)
{
    const uint16_t position = cursor_position();
    uint8_t row = static_cast<uint8_t>(position >> 8);
    uint8_t col = static_cast<uint8_t>(position);
    // A screen taller than 25 rows is treated as 25: write on the bottom row.
    if (row > bottom_row)
        row = bottom_row;
    if (col >= columns)
        col = static_cast<uint8_t>(columns - 1);
    bool down = false;
    if (c == '\r') {
        col = 0;
    } else if (c == '\n') {
        down = true;
    } else {
        put_at_cursor(c, attribute);
        if (++col == columns) {
            col = 0;
            down = true;
        }
    }
    if (down) {
        if (row == bottom_row)
            scroll_up(attribute, columns);
        else
            ++row;
    }
    cursor_move(static_cast<uint16_t>(row << 8 | col));
}

void con_str(const char* s)
{
    while (*s != '\0')
        con_char(*s++);
}

void con_printf(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    format(con_char, fmt, args);
    va_end(args);
}
