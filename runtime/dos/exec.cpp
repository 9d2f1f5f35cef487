// INT 21h AX=4B00h: load and execute a program, and wait for it.
//
// It stays in memory while the game runs (the shell returns into it), so it
// is written in 16-bit code by hand: EAX = path, EDX = tail, ECX = the
// environment's segment, as the compiler passes them; every register is
// kept with PUSHAL, the result handed back in the EAX that POPAL restores.
#include "../platform.h"

// DOS 2 loses SS:SP in EXEC, and a 32-bit child may leave the high half of
// ESP changed: both are kept here and restored in full, CS-relative, since
// DS may be lost too.
asm(".pushsection .bss.exec_stack, \"aw\", @nobits\n"
    "exec_ss:\n"
    "    .skip 2\n"
    "exec_esp:\n"
    "    .skip 4\n"
    ".popsection");

[[gnu::naked]] int32_t exec_program(const char*, const uint8_t*, uint16_t)
{
    // The parameter block is built on the stack from its end: the parent's
    // FCBs at PSP:6Ch and PSP:5Ch, as COMMAND.COM parsed them, the tail and
    // the environment. ES:BX points at it, DS:DX at the path.
    asm("pushal\n\t"
        "pushw   %ds\n\t"
        "pushw   $0x6C\n\t"
        "pushw   %ds\n\t"
        "pushw   $0x5C\n\t"
        "pushw   %ds\n\t"
        "pushw   %dx\n\t"
        "pushw   %cx\n\t"
        "mov     %sp, %bx\n\t"
        "mov     %ax, %dx\n\t"
        "pushw   %ds\n\t"
        "pushw   %es\n\t"
        "mov     %ss, %cs:exec_ss\n\t"
        "mov     %esp, %cs:exec_esp\n\t"
        "mov     $0x4B00, %ax\n\t"
        "int     $0x21\n\t"
        "cli\n\t"
        "mov     %cs:exec_ss, %ss\n\t"
        "mov     %cs:exec_esp, %esp\n\t"
        "sti\n\t"
        "cld\n\t"
        "popw    %es\n\t"
        "popw    %ds\n\t"
        // Carry: AX = the DOS error, handed back negated.
        "jnc     1f\n\t"
        "neg     %ax\n\t"
        "jmp     2f\n"
        "1:\n\t"
        // AH=4Dh: AL = exit code, AH = how the program ended (0 to 3).
        "mov     $0x4D, %ah\n\t"
        "int     $0x21\n"
        "2:\n\t"
        "cwtl\n\t"
        "add     $14, %sp\n\t"
        "mov     %eax, 28(%esp)\n\t"
        "popal\n\t"
        "retl");
}
