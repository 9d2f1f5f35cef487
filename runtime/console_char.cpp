// Direct console output, one character, and the screen after a program: the
// portable form, which the host tests check. DOS has the same rules in
// 16-bit code (runtime/dos/console_char.S).
#include "console.h"
#include "platform.h"
#include "rt.h"

void con_char(char c)
{
    const uint16_t position = cursor_position();
    uint8_t row = static_cast<uint8_t>(position >> 8);
    uint8_t col = static_cast<uint8_t>(position);
    // A cursor below the bottom row writes on the bottom row.
    if (row > con_bottom)
        row = con_bottom;
    if (col >= con_columns)
        col = static_cast<uint8_t>(con_columns - 1);
    bool down = false;
    if (c == '\r') {
        col = 0;
    } else if (c == '\n') {
        down = true;
    } else {
        put_at_cursor(c, con_attribute);
        if (++col == con_columns) {
            col = 0;
            down = true;
        }
    }
    if (down) {
        if (row == con_bottom)
            scroll_up(con_attribute, con_columns, con_bottom);
        else
            ++row;
    }
    cursor_move(static_cast<uint16_t>(row << 8 | col));
}

void con_resume()
{
    if (video_mode() != con_mode || video_columns() != con_columns || video_rows() != con_bottom + 1) {
        video_set_mode(con_mode);
        con_bottom = static_cast<uint8_t>(video_rows() - 1);
    }
    const uint16_t position = cursor_position();
    if ((position >> 8) > con_bottom)
        cursor_move(static_cast<uint16_t>(con_bottom << 8 | (position & 0xFF)));
}
