// The PC text screen through the BIOS (INT 10h), on the active page.
#include "../platform.h"
#include "../rt.h"
#include "dos.h"

namespace {

// BIOS data area: the active display page.
constexpr far_ptr bda_active_page{0x62, 0x40};

uint16_t page_in_bh() { return static_cast<uint16_t>(far_byte(bda_active_page) << 8); }

} // namespace

STARTUP_CODE uint8_t video_mode() { return static_cast<uint8_t>(int10(0x0F00, 0, 0, 0) & 0x7F); }

STARTUP_CODE uint8_t video_columns() { return static_cast<uint8_t>(int10(0x0F00, 0, 0, 0) >> 8); }

STARTUP_CODE void video_set_text_mode() { int10(0x0003, 0, 0, 0); }

uint16_t cursor_position()
{
    // AH=03h: DH = row, DL = column.
    uint16_t dx;
    int10(0x0300, page_in_bh(), 0, 0, &dx);
    return dx;
}

void cursor_move(uint16_t position) { int10(0x0200, page_in_bh(), 0, position); }

// AH=08h: AH = attribute, AL = character under the cursor.
STARTUP_CODE uint8_t attribute_at_cursor() { return static_cast<uint8_t>(int10(0x0800, page_in_bh(), 0, 0) >> 8); }

// AH=09h: CX copies of AL in attribute BL; the cursor does not move.
void put_at_cursor(char c, uint8_t attribute)
{
    int10(static_cast<uint16_t>(0x0900 | static_cast<uint8_t>(c)), page_in_bh() | attribute, 1, 0);
}

// AX=0601h: one row up in the window CH,CL to DH,DL, blanks in BH.
void scroll_up(uint8_t attribute, uint8_t columns)
{
    int10(0x0601, static_cast<uint16_t>(attribute << 8), 0, static_cast<uint16_t>(24 << 8 | (columns - 1)));
}
