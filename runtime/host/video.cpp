// Host text screen: an 80x25 buffer that tests inspect.
#include "../platform.h"
#include "host.h"

namespace host {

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

void video_set_text_mode()
{
    host::mode = 3;
    host::clear_screen(0x07);
}

void cursor_get(uint8_t* row, uint8_t* col)
{
    *row = host::cursor_row;
    *col = host::cursor_col;
}

void cursor_set(uint8_t row, uint8_t col)
{
    host::cursor_row = row;
    host::cursor_col = col;
}

uint16_t cell_get(uint8_t row, uint8_t col)
{
    return row < host::rows && col < host::columns ? host::screen[row * host::columns + col] : 0;
}

void cell_put(uint8_t row, uint8_t col, uint16_t cell)
{
    if (row < host::rows && col < host::columns)
        host::screen[row * host::columns + col] = cell;
}
