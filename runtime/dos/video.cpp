// The PC text screen through the BIOS (INT 10h), on the active page.
//
// What the list needs after the game stays in memory while it runs, so it
// is written in 16-bit code by hand (arguments in EAX and EDX, as the
// compiler passes them; a 32-bit RET). The BIOS may destroy BP, and some
// SI and DI too, so every register is kept with PUSHAL.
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

// CL = the bottom row: the rows less one are in the BIOS data area at
// 0040:0084 on EGA and later (0 where the BIOS keeps none: 25 rows). Shared
// with the console's 16-bit code, which keeps it in memory.
asm(".pushsection .text.video_bottom, \"ax\"\n"
    ".globl video_bottom\n"
    "video_bottom:\n"
    "    pushw   %ds\n"
    "    pushw   $0x40\n"
    "    popw    %ds\n"
    "    mov     0x84, %cl\n"
    "    popw    %ds\n"
    "    test    %cl, %cl\n"
    "    jnz     1f\n"
    "    mov     $24, %cl\n"
    "1:  retw\n"
    ".popsection");

STARTUP_CODE [[gnu::naked]] uint8_t video_rows()
{
    asm("callw   video_bottom\n\t"
        "mov     %cl, %al\n\t"
        "inc     %al\n\t"
        "retl");
}

void video_set_mode(uint8_t mode) { int10(mode, 0, 0, 0); }

// INT 10h with BH = the active page (BIOS data area 0040:0062). Shared with
// the console's 16-bit code.
asm(".pushsection .text.video_on_page, \"ax\"\n"
    ".globl video_on_page\n"
    "video_on_page:\n"
    "    pushw   %ds\n"
    "    pushw   $0x40\n"
    "    popw    %ds\n"
    "    mov     0x62, %bh\n"
    "    popw    %ds\n"
    "    int     $0x10\n"
    "    retw\n"
    ".popsection");

// AH=03h: DH = row, DL = column, given back in the AX that POPAL restores.
[[gnu::naked]] uint16_t cursor_position()
{
    asm("pushal\n\t"
        "mov     $0x03, %ah\n\t"
        "callw   video_on_page\n\t"
        "mov     %dx, 28(%esp)\n\t"
        "popal\n\t"
        "retl");
}

// AH=02h: DX = row << 8 | column.
[[gnu::naked]] void cursor_move(uint16_t)
{
    asm("pushal\n\t"
        "mov     %ax, %dx\n\t"
        "mov     $0x02, %ah\n\t"
        "callw   video_on_page\n\t"
        "popal\n\t"
        "retl");
}

// AH=08h: AH = attribute, AL = character under the cursor.
STARTUP_CODE uint8_t attribute_at_cursor() { return static_cast<uint8_t>(int10(0x0800, page_in_bh(), 0, 0) >> 8); }

// AH=09h: CX copies of AL in attribute BL; the cursor does not move.
[[gnu::naked]] void put_at_cursor(char, uint8_t)
{
    asm("pushal\n\t"
        "mov     %dl, %bl\n\t"
        "mov     $0x09, %ah\n\t"
        "mov     $1, %cx\n\t"
        "callw   video_on_page\n\t"
        "popal\n\t"
        "retl");
}

// AX=0601h: one row up in the window CH,CL to DH,DL, blanks in BH.
[[gnu::naked]] void scroll_up(uint8_t, uint8_t, uint8_t)
{
    asm("pushal\n\t"
        "mov     %al, %bh\n\t"
        "mov     %cl, %dh\n\t"
        "dec     %dl\n\t"
        "xor     %cx, %cx\n\t"
        "mov     $0x0601, %ax\n\t"
        "int     $0x10\n\t"
        "popal\n\t"
        "retl");
}
