// Direct console output in 16-bit code by hand: it stays in memory while the
// game runs, and the compiler's 32-bit code for it takes three times the
// room. The rules are those of runtime/console_char.cpp, which the host
// tests check; the end-to-end bench compares the screens with its model.
// Both keep every register (PUSHAL): the BIOS may destroy BP, SI and DI.
#include "../console.h"
#include "../rt.h"

// video_on_page and video_bottom are runtime/dos/video.cpp's.

// AL = the character. INT 10h AH=03h: DH, DL = the cursor; AH=09h: CX copies
// of AL in attribute BL, the cursor staying; AX=0601h: rows 0 to DH up by
// one, the new bottom row blank in attribute BH; AH=02h: the cursor to DH, DL.
[[gnu::naked]] void con_char(char)
{
    asm("pushal\n\t"
        "mov     %ax, %si\n\t"
        "mov     $0x03, %ah\n\t"
        "callw   video_on_page\n\t"
        // A cursor below the bottom row writes on it; one past the last
        // column, in it.
        "cmp     con_bottom, %dh\n\t"
        "jbe     1f\n\t"
        "mov     con_bottom, %dh\n"
        "1:\n\t"
        "cmp     con_columns, %dl\n\t"
        "jb      2f\n\t"
        "mov     con_columns, %dl\n\t"
        "dec     %dl\n"
        "2:\n\t"
        "mov     %si, %ax\n\t"
        "cmp     $0x0D, %al\n\t"
        "jne     3f\n\t"
        "mov     $0, %dl\n\t"
        "jmp     6f\n"
        "3:\n\t"
        "cmp     $0x0A, %al\n\t"
        "je      4f\n\t"
        "mov     con_attribute, %bl\n\t"
        "mov     $1, %cx\n\t"
        "mov     $0x09, %ah\n\t"
        "int     $0x10\n\t"
        "inc     %dl\n\t"
        "cmp     con_columns, %dl\n\t"
        "jne     6f\n\t"
        "mov     $0, %dl\n"
        // Down a row; from the bottom row the screen moves up instead.
        "4:\n\t"
        "cmp     con_bottom, %dh\n\t"
        "je      5f\n\t"
        "inc     %dh\n\t"
        "jmp     6f\n"
        "5:\n\t"
        "pushw   %dx\n\t"
        "pushw   %bx\n\t"
        "mov     con_attribute, %bh\n\t"
        "xor     %cx, %cx\n\t"
        "mov     con_columns, %dl\n\t"
        "dec     %dl\n\t"
        "mov     $0x0601, %ax\n\t"
        "int     $0x10\n\t"
        "popw    %bx\n\t"
        "popw    %dx\n"
        "6:\n\t"
        "mov     $0x02, %ah\n\t"
        "int     $0x10\n\t"
        "popal\n\t"
        "retl");
}

// INT 10h AH=0Fh: AL = the mode, AH = its columns. AH=00h sets the mode
// found at start again, and its height is taken anew: a screen the player
// made taller than the mode gives is not made again.
[[gnu::naked]] void con_resume()
{
    asm("pushal\n\t"
        "mov     $0x0F, %ah\n\t"
        "int     $0x10\n\t"
        "and     $0x7F, %al\n\t"
        "cmp     con_mode, %al\n\t"
        "jne     2f\n\t"
        "cmp     con_columns, %ah\n\t"
        "jne     2f\n\t"
        "callw   video_bottom\n\t"
        "cmp     con_bottom, %cl\n\t"
        "je      3f\n"
        "2:\n\t"
        "mov     con_mode, %al\n\t"
        "mov     $0x00, %ah\n\t"
        "int     $0x10\n\t"
        "callw   video_bottom\n\t"
        "mov     %cl, con_bottom\n"
        "3:\n\t"
        "mov     $0x03, %ah\n\t"
        "callw   video_on_page\n\t"
        "cmp     con_bottom, %dh\n\t"
        "jbe     4f\n\t"
        "mov     con_bottom, %dh\n\t"
        "mov     $0x02, %ah\n\t"
        "int     $0x10\n"
        "4:\n\t"
        "popal\n\t"
        "retl");
}
