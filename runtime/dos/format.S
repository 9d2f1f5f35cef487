// The formatter of runtime/format.cpp, by hand in 16-bit code: it stays in
// memory while the game runs, and the compiler's 32-bit code for it is three
// times the size. It must do exactly what the portable one does (the host
// tests check that one; the end-to-end bench compares the two). The
// convention is runtime/dos/abi.h's.
//
// void format(sink_fn sink, const char* fmt, va_list args): EAX = sink,
// EDX = fmt, ECX = args (4-byte slots). The sink takes AL and keeps EBX,
// ESI, EDI and EBP. Here SI walks fmt, DI the arguments, BX the text being
// laid out; BP frames the locals:
//   -2  width, then the blanks or characters still to write
//   -4  the place behind the '%' (to show an unknown conversion), then the
//       start of the text
//   -5  the conversion letter
//   -17 to -6  the digits of a number, or a character, NUL-terminated
#include "abi.h"

    .section .bss.format_sink, "aw", @nobits
format_sink:
    .skip 4

// CALLW helper: AL to the sink, which may change EAX, ECX and EDX.
    .section .text.format_emit, "ax"
format_emit:
    calll   *format_sink
    retw

FUNCTION format
    pushal
    mov     %eax, format_sink
    mov     %sp, %bp
    sub     $18, %sp
    mov     %dx, %si
    mov     %cx, %di
.Lformat_next:
    lodsb
    test    %al, %al
    jz      .Lformat_done
    cmp     $0x25, %al
    jne     .Lformat_literal
    mov     %si, -4(%bp)
    // The width: at most four digits count.
    xor     %cx, %cx
.Lformat_width:
    mov     (%si), %al
    sub     $0x30, %al
    cmp     $9, %al
    ja      .Lformat_conversion
    cmp     $1000, %cx
    jae     .Lformat_conversion
    imul    $10, %cx, %cx
    cbw
    add     %ax, %cx
    inc     %si
    jmp     .Lformat_width
.Lformat_conversion:
    mov     %cx, -2(%bp)
    lodsb
    mov     %al, -5(%bp)
    cmp     $0x73, %al
    je      .Lformat_text
    cmp     $0x74, %al
    je      .Lformat_text
    lea     -6(%bp), %bx
    movb    $0, (%bx)
    cmp     $0x64, %al
    je      .Lformat_number
    cmp     $0x63, %al
    je      .Lformat_character
    // Not a conversion we know: the '%' stands as it is.
    mov     -4(%bp), %si
    mov     $0x25, %al
.Lformat_literal:
    callw   format_emit
    jmp     .Lformat_next
.Lformat_character:
    dec     %bx
    mov     (%di), %al
    mov     %al, (%bx)
    jmp     .Lformat_argument_taken
.Lformat_text:
    mov     (%di), %bx
    jmp     .Lformat_argument_taken
    // Digits from the last; the magnitude unsigned, so that the most
    // negative value is shown too.
.Lformat_number:
    mov     (%di), %eax
    push    %eax
    test    %eax, %eax
    jns     1f
    neg     %eax
1:  mov     $10, %ecx
2:  xor     %edx, %edx
    div     %ecx
    add     $0x30, %dl
    dec     %bx
    mov     %dl, (%bx)
    test    %eax, %eax
    jnz     2b
    pop     %eax
    test    %eax, %eax
    jns     .Lformat_argument_taken
    dec     %bx
    movb    $0x2D, (%bx)
.Lformat_argument_taken:
    add     $4, %di
    cmpb    $0x74, -5(%bp)
    jne     .Lformat_aligned
    // %t without a width: the whole text, as %s, control characters as '?'.
    cmpw    $0, -2(%bp)
    je      .Lformat_aligned
    // A text field: exactly width columns, cut, filled with blanks, a
    // control character as '?'.
.Lformat_field:
    cmpw    $0, -2(%bp)
    je      .Lformat_next
    decw    -2(%bp)
    mov     $0x20, %al
    cmpb    $0, (%bx)
    je      3f
    mov     (%bx), %al
    inc     %bx
    cmp     $0x20, %al
    jae     3f
    mov     $0x3F, %al
3:  callw   format_emit
    jmp     .Lformat_field
    // Anything else: right-aligned in the width, never cut.
.Lformat_aligned:
    mov     %bx, -4(%bp)
4:  cmpb    $0, (%bx)
    je      5f
    inc     %bx
    jmp     4b
5:  sub     -4(%bp), %bx
    sub     %bx, -2(%bp)
    mov     -4(%bp), %bx
6:  cmpw    $0, -2(%bp)
    jle     7f
    decw    -2(%bp)
    mov     $0x20, %al
    callw   format_emit
    jmp     6b
7:  mov     (%bx), %al
    inc     %bx
    test    %al, %al
    jz      .Lformat_next
    cmpb    $0x74, -5(%bp)
    jne     8f
    cmp     $0x20, %al
    jae     8f
    mov     $0x3F, %al
8:  callw   format_emit
    jmp     7b
.Lformat_done:
    mov     %bp, %sp
    popal
    retl
