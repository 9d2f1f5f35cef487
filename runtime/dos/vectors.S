// Our handlers for two of DOS's interrupts, and the calls that put them in
// and take them out again:
// - INT 24h, the critical-error handler: ours fails the call that met a
//   disk error, so that a write-protected or failing disk comes back to the
//   step that met it as an error, instead of DOS's "Abort, Retry, Ignore,
//   Fail?" waiting at the console for someone who may not be there.
// - INT 23h, Ctrl-C and Ctrl-Break, after the game: ours ends the run as a
//   Ctrl-C read at the keep question does (status 0, nothing kept), and from
//   a yes on has DOS carry on to the end, so that a kept game goes into both
//   its slot and the list, or into neither.
// In 16-bit code by hand, as they stay in memory while the game runs.
// Each keeps every register; the convention is runtime/dos/abi.h's.
#include "../keys.h"
#include "abi.h"

// The vectors as we found them: DOS's own, or the ones the parent left.
    .section .bss.dos_critical, "aw", @nobits
dos_critical:
    .skip 4

// Entered after PUSHAL, with AL = the vector, DX = our handler and DI =
// where to keep the one in force. INT 21h AH=35h: ES:BX = the vector now;
// AH=25h: DS:DX = the new one.
    .section .text.hook_vector, "ax"
hook_vector:
    pushw   %es
    mov     %ax, %cx
    mov     $0x35, %ah
    int     $0x21
    mov     %bx, (%di)
    mov     %es, 2(%di)
    popw    %es
    mov     %cx, %ax
    mov     $0x25, %ah
    int     $0x21
    popal
    retl

// Entered after PUSHAL, with AL = the vector and DI = where it was kept;
// none kept (a null vector), none put back.
    .section .text.unhook_vector, "ax"
unhook_vector:
    pushw   %ds
    lds     (%di), %dx
    mov     %ds, %cx
    jcxz    1f
    mov     $0x25, %ah
    int     $0x21
1:  popw    %ds
    popal
    retl

// DOS calls it with AH bit 3 set when Fail is allowed and bit 5 when Ignore
// is; an answer that is not allowed becomes Abort, which would end us
// without a word. Fail where DOS allows it, else Ignore, else Fail.
    .section .text.critical_errors, "ax"
fail_critical_error:
    mov     $3, %al
    test    $0x08, %ah
    jnz     1f
    test    $0x20, %ah
    jz      1f
    mov     $0, %al
1:  iretw

    .globl critical_errors_fail
critical_errors_fail:
    pushal
    mov     $0x24, %al
    mov     $fail_critical_error, %dx
    mov     $dos_critical, %di
    jmp     hook_vector

    .globl critical_errors_dos
critical_errors_dos:
    pushal
    mov     $0x24, %al
    mov     $dos_critical, %di
    jmp     unhook_vector

// A return by IRET has DOS carry on with the call that noticed the key.
    .section .text.ctrl_c, "ax"
hold_ctrl_c:
    iretw

// DOS calls INT 23h with the registers of the call that noticed the key,
// back on our stack (DS = ES = ours, the direction flag clear, as at every
// call of ours); a handler may end the program from there.
end_by_ctrl_c:
    xor     %ax, %ax
    jmp     exit_program

// Both write the vector in the interrupt table itself: through INT 21h,
// DOS would look for a Ctrl-C first, with BREAK ON, and one typed ahead
// behind a yes would be noticed before the hold. DOS calls INT 23h only
// from its own code, never from an interrupt: the two words need no CLI.
// DOS puts back the vector it had as the program ends.
    .globl ctrl_c_ends
ctrl_c_ends:
    pushw   %es
    xor     %ax, %ax
    mov     %ax, %es
    movw    $end_by_ctrl_c, %es:0x8C
    mov     %cs, %es:0x8E
    popw    %es
    retl

    .globl ctrl_c_hold
ctrl_c_hold:
    pushw   %es
    xor     %ax, %ax
    mov     %ax, %es
    movw    $hold_ctrl_c, %es:0x8C
    popw    %es
    retl

// A Ctrl-C typed while held that no call of ours let DOS notice waits in
// the BIOS's keyboard buffer: DOS would notice it at the shell's next call,
// after us (FreeDOS's shell then halts the machine). Those at its front go;
// INT 16h AH=01h: ZF clear when a key waits, AL its character; AH=00h takes
// it.
    .globl ctrl_c_keys_drop
ctrl_c_keys_drop:
1:  mov     $0x01, %ah
    int     $0x16
    jz      2f
    cmp     $KEY_CTRL_C, %al
    jne     2f
    xor     %ah, %ah
    int     $0x16
    jmp     1b
2:  retl
