// The PC text screen through the BIOS (INT 10h), on the active page: what
// the list needs after the game, by hand in 16-bit code; the convention is
// runtime/dos/abi.h's. The BIOS may destroy BP, and some SI and DI too, so
// every register is kept with PUSHAL. What only the start needs is C++, in
// video.cpp.
#include "abi.h"

// CALLW helper: CL = the bottom row. The rows less one are in the BIOS data
// area at 0040:0084 on EGA and later (0 where the BIOS keeps none: 25
// rows). Shared with console_char.S.
    .section .text.video_bottom, "ax"
    .globl video_bottom
video_bottom:
    pushw   %ds
    pushw   $0x40
    popw    %ds
    mov     0x84, %cl
    popw    %ds
    test    %cl, %cl
    jnz     1f
    mov     $24, %cl
1:  retw

// CALLW helper: INT 10h with BH = the active page (BIOS data area
// 0040:0062). Shared with console_char.S.
    .section .text.video_on_page, "ax"
    .globl video_on_page
video_on_page:
    pushw   %ds
    pushw   $0x40
    popw    %ds
    mov     0x62, %bh
    popw    %ds
    int     $0x10
    retw

// uint8_t video_rows(). Start-up code.
STARTUP_FUNCTION video_rows
    callw   video_bottom
    mov     %cl, %al
    inc     %al
    retl

// uint16_t cursor_position(). AH=03h: DH = row, DL = column, given back in
// the AX that POPAL restores.
FUNCTION cursor_position
    pushal
    mov     $0x03, %ah
    callw   video_on_page
    mov     %dx, PUSHAL_EAX(%esp)
    popal
    retl

// void cursor_move(uint16_t position). AH=02h: DX = row << 8 | column.
FUNCTION cursor_move
    pushal
    mov     %ax, %dx
    mov     $0x02, %ah
    callw   video_on_page
    popal
    retl

// void put_at_cursor(char c, uint8_t attribute). AH=09h: CX copies of AL in
// attribute BL; the cursor does not move.
FUNCTION put_at_cursor
    pushal
    mov     %dl, %bl
    mov     $0x09, %ah
    mov     $1, %cx
    callw   video_on_page
    popal
    retl

// void scroll_up(uint8_t attribute, uint8_t columns, uint8_t bottom).
// AX=0601h: one row up in the window CH,CL to DH,DL, blanks in BH.
FUNCTION scroll_up
    pushal
    mov     %al, %bh
    mov     %cl, %dh
    dec     %dl
    xor     %cx, %cx
    mov     $0x0601, %ax
    int     $0x10
    popal
    retl
