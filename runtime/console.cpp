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

bool is_text_mode(uint8_t mode) { return mode <= 3 || mode == 7; }

void scroll_up()
{
    for (uint8_t row = 0; row < bottom_row; ++row)
        for (uint8_t col = 0; col < columns; ++col)
            cell_put(row, col, cell_get(row + 1, col));
    for (uint8_t col = 0; col < columns; ++col)
        cell_put(bottom_row, col, static_cast<uint16_t>(attribute << 8 | ' '));
}

void con_sink(char c) { con_char(c); }

} // namespace

void con_init()
{
    if (!is_text_mode(video_mode()))
        video_set_text_mode();
    columns = video_columns();
    if (columns == 0)
        columns = 80;
    uint8_t row, col;
    cursor_get(&row, &col);
    attribute = static_cast<uint8_t>((cell_get(row, col) >> 8) & ~blink);
}

void con_high() { attribute |= high_intensity; }

void con_normal() { attribute &= static_cast<uint8_t>(~high_intensity); }

void con_char(char c)
{
    uint8_t row, col;
    cursor_get(&row, &col);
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
        cell_put(row, col, static_cast<uint16_t>(attribute << 8 | static_cast<uint8_t>(c)));
        if (++col == columns) {
            col = 0;
            down = true;
        }
    }
    if (down) {
        if (row == bottom_row)
            scroll_up();
        else
            ++row;
    }
    cursor_set(row, col);
}

void con_printf(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    format(con_sink, fmt, args);
    va_end(args);
}
