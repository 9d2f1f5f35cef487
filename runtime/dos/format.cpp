// The formatter of runtime/format.cpp, in 16-bit code by hand: it stays in
// memory while the game runs, and the compiler's 32-bit code for it is three
// times the size. It must do exactly what the portable one does (the host
// tests check that one; the end-to-end bench compares the two).
//
// format(sink, fmt, args): EAX = sink, EDX = fmt, ECX = args (4-byte slots),
// as the compiler passes them. The sink takes AL and keeps EBX, ESI, EDI
// and EBP. Here SI walks fmt, DI the arguments, BX the text being laid out;
// BP frames the locals:
//   -2  width, then the blanks or characters still to write
//   -4  the place behind the '%' (to show an unknown conversion), then the
//       start of the text
//   -5  the conversion letter
//   -17 to -6  the digits of a number, or a character, NUL-terminated
#include "../rt.h"

asm(".pushsection .bss.format_sink, \"aw\", @nobits\n"
    "format_sink:\n"
    "    .skip 4\n"
    ".popsection\n"
    ".pushsection .text.format_emit, \"ax\"\n"
    // AL to the sink, which may change EAX, ECX and EDX.
    "format_emit:\n"
    "    calll   *format_sink\n"
    "    retw\n"
    ".popsection");

[[gnu::naked]] void format(sink_fn, const char*, va_list)
{
    asm("pushal\n\t"
        "mov     %eax, format_sink\n\t"
        "mov     %sp, %bp\n\t"
        "sub     $18, %sp\n\t"
        "mov     %dx, %si\n\t"
        "mov     %cx, %di\n"
        ".Lformat_next:\n\t"
        "lodsb\n\t"
        "test    %al, %al\n\t"
        "jz      .Lformat_done\n\t"
        "cmp     $0x25, %al\n\t"
        "jne     .Lformat_literal\n\t"
        "mov     %si, -4(%bp)\n\t"
        // The width: at most four digits count.
        "xor     %cx, %cx\n"
        ".Lformat_width:\n\t"
        "mov     (%si), %al\n\t"
        "sub     $0x30, %al\n\t"
        "cmp     $9, %al\n\t"
        "ja      .Lformat_conversion\n\t"
        "cmp     $1000, %cx\n\t"
        "jae     .Lformat_conversion\n\t"
        "imul    $10, %cx, %cx\n\t"
        "cbw\n\t"
        "add     %ax, %cx\n\t"
        "inc     %si\n\t"
        "jmp     .Lformat_width\n"
        ".Lformat_conversion:\n\t"
        "mov     %cx, -2(%bp)\n\t"
        "lodsb\n\t"
        "mov     %al, -5(%bp)\n\t"
        "cmp     $0x73, %al\n\t"
        "je      .Lformat_text\n\t"
        "cmp     $0x74, %al\n\t"
        "je      .Lformat_text\n\t"
        "lea     -6(%bp), %bx\n\t"
        "movb    $0, (%bx)\n\t"
        "cmp     $0x64, %al\n\t"
        "je      .Lformat_number\n\t"
        "cmp     $0x63, %al\n\t"
        "je      .Lformat_character\n\t"
        // Not a conversion we know: the '%' stands as it is.
        "mov     -4(%bp), %si\n\t"
        "mov     $0x25, %al\n"
        ".Lformat_literal:\n\t"
        "callw   format_emit\n\t"
        "jmp     .Lformat_next\n"
        ".Lformat_character:\n\t"
        "dec     %bx\n\t"
        "mov     (%di), %al\n\t"
        "mov     %al, (%bx)\n\t"
        "jmp     .Lformat_argument_taken\n"
        ".Lformat_text:\n\t"
        "mov     (%di), %bx\n\t"
        "jmp     .Lformat_argument_taken\n"
        // Digits from the last; the magnitude unsigned, so that the most
        // negative value is shown too.
        ".Lformat_number:\n\t"
        "mov     (%di), %eax\n\t"
        "push    %eax\n\t"
        "test    %eax, %eax\n\t"
        "jns     1f\n\t"
        "neg     %eax\n"
        "1:\n\t"
        "mov     $10, %ecx\n"
        "2:\n\t"
        "xor     %edx, %edx\n\t"
        "div     %ecx\n\t"
        "add     $0x30, %dl\n\t"
        "dec     %bx\n\t"
        "mov     %dl, (%bx)\n\t"
        "test    %eax, %eax\n\t"
        "jnz     2b\n\t"
        "pop     %eax\n\t"
        "test    %eax, %eax\n\t"
        "jns     .Lformat_argument_taken\n\t"
        "dec     %bx\n\t"
        "movb    $0x2D, (%bx)\n"
        ".Lformat_argument_taken:\n\t"
        "add     $4, %di\n\t"
        "cmpb    $0x74, -5(%bp)\n\t"
        "jne     .Lformat_aligned\n\t"
        // %t without a width: the whole text, as %s, control characters as '?'.
        "cmpw    $0, -2(%bp)\n\t"
        "je      .Lformat_aligned\n"
        // A text field: exactly width columns, cut, filled with blanks, a
        // control character as '?'.
        ".Lformat_field:\n\t"
        "cmpw    $0, -2(%bp)\n\t"
        "je      .Lformat_next\n\t"
        "decw    -2(%bp)\n\t"
        "mov     $0x20, %al\n\t"
        "cmpb    $0, (%bx)\n\t"
        "je      3f\n\t"
        "mov     (%bx), %al\n\t"
        "inc     %bx\n\t"
        "cmp     $0x20, %al\n\t"
        "jae     3f\n\t"
        "mov     $0x3F, %al\n"
        "3:\n\t"
        "callw   format_emit\n\t"
        "jmp     .Lformat_field\n"
        // Anything else: right-aligned in the width, never cut.
        ".Lformat_aligned:\n\t"
        "mov     %bx, -4(%bp)\n"
        "4:\n\t"
        "cmpb    $0, (%bx)\n\t"
        "je      5f\n\t"
        "inc     %bx\n\t"
        "jmp     4b\n"
        "5:\n\t"
        "sub     -4(%bp), %bx\n\t"
        "sub     %bx, -2(%bp)\n\t"
        "mov     -4(%bp), %bx\n"
        "6:\n\t"
        "cmpw    $0, -2(%bp)\n\t"
        "jle     7f\n\t"
        "decw    -2(%bp)\n\t"
        "mov     $0x20, %al\n\t"
        "callw   format_emit\n\t"
        "jmp     6b\n"
        "7:\n\t"
        "mov     (%bx), %al\n\t"
        "inc     %bx\n\t"
        "test    %al, %al\n\t"
        "jz      .Lformat_next\n\t"
        "cmpb    $0x74, -5(%bp)\n\t"
        "jne     8f\n\t"
        "cmp     $0x20, %al\n\t"
        "jae     8f\n\t"
        "mov     $0x3F, %al\n"
        "8:\n\t"
        "callw   format_emit\n\t"
        "jmp     7b\n"
        ".Lformat_done:\n\t"
        "mov     %bp, %sp\n\t"
        "popal\n\t"
        "retl");
}

void format_to(sink_fn sink, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    format(sink, fmt, args);
    va_end(args);
}
