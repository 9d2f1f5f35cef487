// Start-up: the processor check in 8086 code, then segments, stack and BSS.
// DOS enters with CS = DS = ES = the PSP's segment (the MZ header asks for a
// code and stack segment of FFF0h relative to the load segment, which is the
// PSP), IP = 100h and SP at the top of the stack.
#undef i386

    .section .text.start, "ax"
    .code16
    .globl _start

    // Nothing in this part may need more than an 8086: the assembler
    // rejects any later instruction up to the .arch i386 below.
    .arch i8086, jumps
_start:
    // FLAGS bits 12 to 15 stay set on an 8086 or 80186 ...
    pushf
    pop     %ax
    mov     %ax, %cx
    and     $0x0FFF, %ax
    push    %ax
    popf
    pushf
    pop     %ax
    and     $0xF000, %ax
    cmp     $0xF000, %ax
    je      old_cpu
    // ... and bits 12 to 14 stay clear on an 80286 in real mode.
    mov     %cx, %ax
    or      $0x7000, %ax
    push    %ax
    popf
    pushf
    pop     %ax
    push    %cx
    popf
    test    $0x7000, %ax
    jnz     cpu_ok

old_cpu:
    // "<name> needs an 80386 or later processor." on standard output.
    mov     $program_name, %si
1:  lodsb
    test    %al, %al
    jz      2f
    mov     %al, %dl
    mov     $0x02, %ah
    int     $0x21
    jmp     1b
2:  mov     $cpu_message, %dx
    mov     $0x09, %ah
    int     $0x21
    mov     $0x4C02, %ax
    int     $0x21

cpu_message:
    .ascii  " needs an 80386 or later processor.\r\n$"

    .arch i386
cpu_ok:
    mov     %cs, %ax
    mov     %ax, %ds
    mov     %ax, %es
    cli
    mov     %ax, %ss
    // The high half of ESP must be clear: the compiler addresses through it.
    movl    $__stack_top, %esp
    sti
    // The start-up code was loaded where BSS begins: move it to its place
    // above the stack first, from the end, as the two may overlap.
    mov     $__startup_end, %cx
    sub     $__startup_start, %cx
    jcxz    1f
    mov     $__startup_load, %si
    add     %cx, %si
    dec     %si
    mov     $__startup_end - 1, %di
    std
    rep movsb
1:  cld
    // Every global starts at zero.
    mov     $__bss_start, %di
    mov     $__bss_end, %cx
    sub     %di, %cx
    xor     %al, %al
    rep stosb
    calll   start_program

    .section .note.GNU-stack, "", @progbits
