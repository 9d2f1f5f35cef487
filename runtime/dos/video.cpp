// The PC text screen through the BIOS (INT 10h), on the active page: what
// only the start needs. What the list needs after the game is in video.S,
// by hand.
#include "../platform.h"
#include "../rt.h"
#include "dos.h"

namespace {

// BIOS data area: the active display page.
STARTUP_CODE uint16_t page_in_bh() { return static_cast<uint16_t>(far_byte(far_ptr{0x62, 0x40}) << 8); }

} // namespace

STARTUP_CODE uint8_t video_mode() { return static_cast<uint8_t>(int10(0x0F00, 0, 0, 0) & 0x7F); }

STARTUP_CODE uint8_t video_columns() { return static_cast<uint8_t>(int10(0x0F00, 0, 0, 0) >> 8); }

STARTUP_CODE void video_set_text_mode() { int10(0x0003, 0, 0, 0); }

void video_set_mode(uint8_t mode) { int10(mode, 0, 0, 0); }

// AH=08h: AH = attribute, AL = character under the cursor.
STARTUP_CODE uint8_t attribute_at_cursor() { return static_cast<uint8_t>(int10(0x0800, page_in_bh(), 0, 0) >> 8); }
