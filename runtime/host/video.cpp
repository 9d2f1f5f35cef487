// Host text screen: an 80x25 buffer that tests inspect.
#include "../platform.h"
#include "host.h"

namespace host {

// Keeps the text screen as an array of cells, row after row, for the runtime to draw on. Both mode
// setters clear it and send the cursor home. Reading and writing a cell use the shared cursor,
// which put_at_cursor leaves in place, so the caller advances it through cursor_move.
uint16_t screen[rows * columns];
uint8_t cursor_row, cursor_col;
uint8_t mode = 3;

void clear_screen(uint8_t attribute)
{
    for (uint16_t& cell : screen)
        cell = static_cast<uint16_t>(attribute << 8 | ' ');
    cursor_row = cursor_col = 0;
}

} // namespace host

uint8_t video_mode() { return host::mode; }

uint8_t video_columns() { return host::columns; }

uint8_t video_rows() { return host::rows; }

void video_set_mode(uint8_t mode)
{
    host::mode = mode;
    host::clear_screen(0x07);
}

void video_set_text_mode()
{
    host::mode = 3;
    host::clear_screen(0x07);
}

uint16_t cursor_position() { return static_cast<uint16_t>(host::cursor_row << 8 | host::cursor_col); }

void cursor_move(uint16_t position)
{
    // 0x1805 gives row 24, column 5. The cell index is computed from these as they stand, so
    // callers keep them within 25 rows and 80 columns.
    host::cursor_row = static_cast<uint8_t>(position >> 8);
    host::cursor_col = static_cast<uint8_t>(position);
}

uint8_t attribute_at_cursor()
{
    return static_cast<uint8_t>(host::screen[host::cursor_row * host::columns + host::cursor_col] >> 8);
}

void put_at_cursor(char c, uint8_t attribute)
{
    host::screen[host::cursor_row * host::columns + host::cursor_col] =
        static_cast<uint16_t>(attribute << 8 | static_cast<uint8_t>(c));
}

void scroll_up(uint8_t attribute, uint8_t columns, uint8_t bottom)
{
    // Goes from the top down, so each row is copied before it is overwritten. With bottom 0
    // nothing moves and row 0 is blanked.
    for (int row = 0; row < bottom; ++row)
        for (int col = 0; col < columns; ++col)
            host::screen[row * host::columns + col] = host::screen[(row + 1) * host::columns + col];
    for (int col = 0; col < columns; ++col)
        host::screen[bottom * host::columns + col] = static_cast<uint16_t>(attribute << 8 | ' ');
}
