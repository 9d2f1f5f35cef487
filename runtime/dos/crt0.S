// Start-up: the processor check in 8086 code, then segments, stack and BSS.
// DOS enters with CS = DS = ES = the PSP's segment (the MZ header asks for a
// code and stack segment of FFF0h relative to the load segment, which is the
// PSP), IP = 100h and SP at the top of our memory.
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
    mov     $cpu_message, %di
    // "<name>" and the text at DI ('$'-terminated) on standard output, and
    // exit status 2: the program cannot run here.
cannot_run:
    mov     $program_name, %si
1:  lodsb
    test    %al, %al
    jz      2f
    mov     %al, %dl
    mov     $0x02, %ah
    int     $0x21
    jmp     1b
2:  mov     %di, %dx
    mov     $0x09, %ah
    int     $0x21
    mov     $0x4C02, %ax
    int     $0x21
    // DOS 1 has no AH=4Ch and comes back; INT 20h ends the program there.
    int     $0x20

cpu_message:
    .ascii  " needs an 80386 or later processor.\r\n$"

    .arch i386
cpu_ok:
    mov     %cs, %ax
    mov     %ax, %ds
    mov     %ax, %es
    // DOS entered with the stack at the top of our memory, clear of the
    // image as loaded; the start-up code was loaded where BSS begins and may
    // reach into the stack's own place. So interrupts, which push onto the
    // stack, stay off until it has moved to its place above the stack, from
    // the end, as the two may overlap.
    cli
    mov     %ax, %ss
    // The high half of ESP must be clear: the compiler addresses through it.
    movl    $__stack_top, %esp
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
    sti
    // Every global starts at zero.
    mov     $__bss_start, %di
    mov     $__bss_end, %cx
    sub     %di, %cx
    xor     %al, %al
    rep stosb
    // On to start_program from there.
    jmp     check_dos_version

    // Below DOS 3.0 there is no program path behind the environment and no
    // INT 21h AH=5Bh to create a file only when it is new, so a run would
    // lose the game: refuse before any file is touched. Start-up code.
    .section .startup.text.check_dos_version, "ax"
check_dos_version:
    // AH=30h: AL = the major version (0 on DOS 1).
    mov     $0x30, %ah
    int     $0x21
    cmp     $3, %al
    jb      1f
    calll   standard_handles_open
    jmp     start_program
1:  mov     $dos_message, %di
    jmp     cannot_run

dos_message:
    .ascii  " needs DOS 3.0 or later.\r\n$"

    .section .note.GNU-stack, "", @progbits
