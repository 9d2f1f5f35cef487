// INT 21h AX=4B00h: load and execute a program, and wait for it. By hand
// in 16-bit code, as the shell returns into it after the game; the
// convention is runtime/dos/abi.h's.
#include "abi.h"

// DOS 2 loses SS:SP in EXEC, and a 32-bit child may leave the high half of
// ESP changed: both are kept here and restored in full, CS-relative, since
// DS may be lost too.
    .section .bss.exec_stack, "aw", @nobits
exec_ss:
    .skip 2
exec_esp:
    .skip 4

// int32_t exec_program(const char* path, const uint8_t* tail, uint16_t
// environment): EAX = path, EDX = tail, ECX = the environment's segment.
// Every register is kept with PUSHAL, the result handed back in the EAX
// that POPAL restores.
FUNCTION exec_program
    // The parameter block is built on the stack from its end: the parent's
    // FCBs at PSP:6Ch and PSP:5Ch, as COMMAND.COM parsed them, the tail and
    // the environment. ES:BX points at it, DS:DX at the path.
    pushal
    pushw   %ds
    pushw   $0x6C
    pushw   %ds
    pushw   $0x5C
    pushw   %ds
    pushw   %dx
    pushw   %cx
    mov     %sp, %bx
    mov     %ax, %dx
    pushw   %ds
    pushw   %es
    mov     %ss, %cs:exec_ss
    mov     %esp, %cs:exec_esp
    mov     $0x4B00, %ax
    int     $0x21
    cli
    mov     %cs:exec_ss, %ss
    mov     %cs:exec_esp, %esp
    sti
    cld
    popw    %es
    popw    %ds
    pushfw
    pushw   %ax
    calll   after_program
    popw    %ax
    popfw
    // Carry: AX = the DOS error, handed back negated.
    jnc     1f
    neg     %ax
    jmp     2f
    // AH=4Dh: AL = exit code, AH = how the program ended (0 to 3).
1:  mov     $0x4D, %ah
    int     $0x21
2:  cwtl
    add     $14, %sp
    mov     %eax, PUSHAL_EAX(%esp)
    popal
    retl

// void after_program(): nothing, unless the program links one of its own.
    .section .text.after_program, "ax"
    .weak   after_program
after_program:
    retl
