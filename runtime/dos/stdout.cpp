// Standard output in 16-bit code by hand: it stays in memory while the game
// runs. The rules are those of runtime/stdout.cpp, which the host tests
// check: text mode ("\n" goes out as CR LF), a 512-byte buffer above the
// stack that goes back to DOS while the game runs, written out when full,
// and at every call when standard output is the console (asked of DOS once);
// a byte at a time from our own data once the buffer's memory is lost.
// Arguments as the compiler passes them (AL, AX); EBX, ESI, EDI and EBP kept.
#include "../output.h"
#include "../rt.h"

extern "C" void stdout_put(char c);
extern "C" void stdout_done();

// The pending bytes lie from stdout_space to stdout_next; stdout_limit is
// where the space ends. stdout_kind: 0 not asked yet, 1 a file, 2 the console.
asm(".pushsection .outbuf, \"aw\", @nobits\n"
    "stdout_buffer:\n"
    "    .skip 512\n"
    ".popsection\n"
    ".pushsection .data.stdout, \"aw\"\n"
    "stdout_space:\n"
    "    .word stdout_buffer\n"
    "stdout_next:\n"
    "    .word stdout_buffer\n"
    "stdout_limit:\n"
    "    .word stdout_buffer + 512\n"
    ".popsection\n"
    ".pushsection .bss.stdout, \"aw\", @nobits\n"
    "stdout_kind:\n"
    "    .skip 1\n"
    "stdout_one:\n"
    "    .skip 1\n"
    ".popsection\n"
    ".pushsection .text.stdout_put, \"ax\"\n"
    // AL into the buffer, a CR before a LF; a full buffer is written out.
    "stdout_put:\n"
    "    cmp     $0x0A, %al\n"
    "    jne     1f\n"
    "    push    %eax\n"
    "    mov     $0x0D, %al\n"
    "    calll   stdout_put\n"
    "    pop     %eax\n"
    "1:  push    %ebx\n"
    "    mov     stdout_next, %bx\n"
    "    mov     %al, (%bx)\n"
    "    inc     %bx\n"
    "    mov     %bx, stdout_next\n"
    "    cmp     stdout_limit, %bx\n"
    "    pop     %ebx\n"
    "    je      _Z9out_flushv\n"
    "    retl\n"
    // The end of a call: a console gets its text at once, so that a prompt
    // stands on the screen before input is read. INT 21h AX=4400h once.
    "stdout_done:\n"
    "    cmpb    $0, stdout_kind\n"
    "    jne     2f\n"
    "    mov     $1, %ax\n"
    "    calll   _Z16handle_is_devices\n"
    "    inc     %al\n"
    "    mov     %al, stdout_kind\n"
    "2:  cmpb    $2, stdout_kind\n"
    "    je      _Z9out_flushv\n"
    "    retl\n"
    ".popsection");

// AH=40h, BX = 1: what is pending; a failed write is let go.
[[gnu::naked]] void out_flush()
{
    asm("mov     stdout_next, %cx\n\t"
        "mov     stdout_space, %dx\n\t"
        "sub     %dx, %cx\n\t"
        "jz      1f\n\t"
        "push    %ebx\n\t"
        "mov     $1, %bx\n\t"
        "mov     $0x40, %ah\n\t"
        "int     $0x21\n\t"
        "pop     %ebx\n\t"
        "mov     %dx, stdout_next\n"
        "1:\n\t"
        "retl");
}

[[gnu::naked]] void out_char(char)
{
    asm("calll   stdout_put\n\t"
        "jmp     stdout_done");
}

[[gnu::naked]] void out_str(const char*)
{
    asm("push    %esi\n\t"
        "mov     %ax, %si\n"
        "1:\n\t"
        "lodsb\n\t"
        "test    %al, %al\n\t"
        "jz      2f\n\t"
        "calll   stdout_put\n\t"
        "jmp     1b\n"
        "2:\n\t"
        "pop     %esi\n\t"
        "jmp     stdout_done");
}

// Called with nothing pending: the space is one byte of our own data.
[[gnu::naked]] void out_buffer_lost()
{
    asm("movw    $stdout_one, stdout_space\n\t"
        "movw    $stdout_one, stdout_next\n\t"
        "movw    $stdout_one + 1, stdout_limit\n\t"
        "retl");
}

void out_printf(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    format(stdout_put, fmt, args);
    va_end(args);
    stdout_done();
}
