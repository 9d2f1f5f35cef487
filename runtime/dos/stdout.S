// Standard output, by hand in 16-bit code: it stays in memory while the game
// runs. The rules are those of runtime/stdout.cpp, which the host tests
// check: text mode ("\n" goes out as CR LF), a 512-byte buffer above the
// stack that goes back to DOS while the game runs, written out when full,
// and at every call when standard output is the console (asked of DOS once);
// a byte at a time from our own data once the buffer's memory is lost; once
// a write fails or falls short, the rest is dropped. The convention is
// runtime/dos/abi.h's; stdout.cpp formats into it.
#include "abi.h"

// The pending bytes lie from stdout_space to stdout_next; stdout_limit is
// where the space ends. stdout_kind: 0 not asked yet, 1 a file, 2 the console.
// stdout_handle: 1, or FFh, which DOS refuses at once, after a failed write.
    .section .outbuf, "aw", @nobits
stdout_buffer:
    .skip 512

    .section .data.stdout, "aw"
stdout_space:
    .word stdout_buffer
stdout_next:
    .word stdout_buffer
stdout_limit:
    .word stdout_buffer + 512
    .globl stdout_handle
stdout_handle:
    .word 1

    .section .bss.stdout, "aw", @nobits
stdout_kind:
    .skip 1
stdout_one:
    .skip 1

// void out_put(char c): AL into the buffer, a CR before a LF; a full
// buffer is written out.
FUNCTION out_put
    cmp     $0x0A, %al
    jne     1f
    push    %eax
    mov     $0x0D, %al
    calll   out_put
    pop     %eax
1:  push    %ebx
    mov     stdout_next, %bx
    mov     %al, (%bx)
    inc     %bx
    mov     %bx, stdout_next
    cmp     stdout_limit, %bx
    pop     %ebx
    je      out_flush
    retl

// void stdout_done(): the end of a call. A console gets its text at once,
// so that a prompt stands on the screen before input is read. INT 21h
// AX=4400h once.
    .globl stdout_done
stdout_done:
    cmpb    $0, stdout_kind
    jne     2f
    mov     $1, %ax
    calll   handle_is_device
    inc     %al
    mov     %al, stdout_kind
2:  cmpb    $2, stdout_kind
    je      out_flush
    retl

// void out_flush(). AH=40h, BX = the handle: what is pending. A device
// that does not answer fails each write only after its time-out, so after
// a write that fails or falls short the handle becomes one DOS refuses at
// once (error 6), and the rest of the output goes nowhere.
FUNCTION out_flush
    mov     stdout_next, %cx
    mov     stdout_space, %dx
    sub     %dx, %cx
    jz      1f
    push    %ebx
    mov     stdout_handle, %bx
    mov     $0x40, %ah
    int     $0x21
    pop     %ebx
    jc      2f
    cmp     %ax, %cx
    je      3f
2:  movb    $0xFF, stdout_handle
3:  mov     %dx, stdout_next
1:  retl

// void out_char(char c).
FUNCTION out_char
    calll   out_put
    jmp     stdout_done

// void out_str(const char* s).
FUNCTION out_str
    push    %esi
    mov     %ax, %si
1:  lodsb
    test    %al, %al
    jz      2f
    calll   out_put
    jmp     1b
2:  pop     %esi
    jmp     stdout_done

// void out_buffer_lost(). Called with nothing pending: the space is one
// byte of our own data.
FUNCTION out_buffer_lost
    movw    $stdout_one, stdout_space
    movw    $stdout_one, stdout_next
    movw    $stdout_one + 1, stdout_limit
    retl
