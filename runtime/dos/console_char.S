// Direct console output, one character, and the screen after a program, by
// hand in 16-bit code: it stays in memory while the game runs, and the
// compiler's 32-bit code for it takes three times the room. The rules are
// those of runtime/console_char.cpp, which the host tests check; the
// end-to-end bench compares the screens with its model. The convention is
// runtime/dos/abi.h's; both keep every register (PUSHAL): the BIOS may
// destroy BP, SI and DI. video_on_page and video_bottom are video.S's; the
// console's state (con_mode, con_columns, con_bottom, con_attribute) is
// runtime/console.cpp's.
#include "abi.h"

// void con_char(char c): AL = the character. INT 10h AH=03h: DH, DL = the
// cursor; AH=09h: CX copies of AL in attribute BL, the cursor staying;
// AX=0601h: rows 0 to DH up by one, the new bottom row blank in attribute
// BH; AH=02h: the cursor to DH, DL.
FUNCTION con_char
    pushal
    mov     %ax, %si
    mov     $0x03, %ah
    callw   video_on_page
    // A cursor below the bottom row writes on it; one past the last
    // column, in it.
    cmp     con_bottom, %dh
    jbe     1f
    mov     con_bottom, %dh
1:  cmp     con_columns, %dl
    jb      2f
    mov     con_columns, %dl
    dec     %dl
2:  mov     %si, %ax
    cmp     $0x0D, %al
    jne     3f
    mov     $0, %dl
    jmp     6f
3:  cmp     $0x0A, %al
    je      4f
    mov     con_attribute, %bl
    mov     $1, %cx
    mov     $0x09, %ah
    int     $0x10
    inc     %dl
    cmp     con_columns, %dl
    jne     6f
    mov     $0, %dl
    // Down a row; from the bottom row the screen moves up instead.
4:  cmp     con_bottom, %dh
    je      5f
    inc     %dh
    jmp     6f
5:  pushw   %dx
    pushw   %bx
    mov     con_attribute, %bh
    xor     %cx, %cx
    mov     con_columns, %dl
    dec     %dl
    mov     $0x0601, %ax
    int     $0x10
    popw    %bx
    popw    %dx
6:  mov     $0x02, %ah
    int     $0x10
    popal
    retl

// void con_resume(). INT 10h AH=0Fh: AL = the mode, AH = its columns. AH=00h
// sets the mode found at start again, and its height is taken anew: a
// screen the player made taller than the mode gives is not made again.
FUNCTION con_resume
    pushal
    mov     $0x0F, %ah
    int     $0x10
    and     $0x7F, %al
    cmp     con_mode, %al
    jne     2f
    cmp     con_columns, %ah
    jne     2f
    callw   video_bottom
    cmp     con_bottom, %cl
    je      3f
2:  mov     con_mode, %al
    mov     $0x00, %ah
    int     $0x10
    callw   video_bottom
    mov     %cl, con_bottom
3:  mov     $0x03, %ah
    callw   video_on_page
    cmp     con_bottom, %dh
    jbe     4f
    mov     con_bottom, %dh
    mov     $0x02, %ah
    int     $0x10
4:  popal
    retl
