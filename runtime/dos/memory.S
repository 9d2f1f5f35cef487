// Our one memory block: its size at start, before a program runs and after,
// and before a program runs its place, which placement.cpp chooses.
// INT 21h AH=4Ah resizes the block at ES (our PSP: the segment base) to BX
// paragraphs; the sizes come from the linker script. The two resizes around
// the game stay in memory while it runs, so all three are by hand, sharing
// one call; the convention is runtime/dos/abi.h's. Each keeps EBX and gives
// true (AL = 1) when DOS could.
#include "abi.h"

// AX = the paragraphs to keep.
    .section .text.resize_block, "ax"
resize_block:
    push    %ebx
    mov     %ax, %bx
    mov     $0x4A00, %ax
    int     $0x21
    pop     %ebx
    setnc   %al
    retl

// The segment of our environment block where it may go back to DOS
// before a program is loaded, else 0.
    .section .bss.spare_environment, "aw", @nobits
    .globl  spare_environment
spare_environment:
    .skip 2

// void keep_own_memory(): everything beyond code, data, stack and the
// start-up part goes back, at start. And our environment block is looked
// at: nothing reads it once the game is found, and DOS makes the game's
// copy from it in EXEC, which may put the copy in its place. That is sound
// only where the copy cannot begin below it and be split off over what is
// still to be copied: where the block in front of it is in use. And the
// block must be ours, not one we were given to share. Where it adjoins our
// block, placement.cpp takes it into the region the block may move within.
STARTUP_FUNCTION keep_own_memory
    push    %ebx
    mov     0x2C, %dx
    // AH=52h: ES:BX = DOS's list of lists, the first memory control block's
    // segment at its -2. CX = the owner of the block before, none at first.
    mov     $0x52, %ah
    int     $0x21
    mov     %es:-2(%bx), %ax
    mov     $1, %cx
1:  mov     %ax, %es
    inc     %ax
    cmp     %dx, %ax
    je      2f
    mov     %es:1, %cx
    add     %es:3, %ax
    cmpb    $0x4D, %es:0
    je      1b
    jmp     3f
2:  jcxz    3f
    mov     %ds, %cx
    cmp     %es:1, %cx
    jne     3f
    mov     %dx, spare_environment
3:  push    %ds
    pop     %es
    pop     %ebx
    mov     $__memory_paragraphs, %ax
    jmp     resize_block

// void release_startup_memory(): the output buffer and the start-up part
// go back too, before a program is loaded, and the environment block where
// it may; placement.cpp first says where the resident part stays, and it is
// moved there when that is not where it is.
STARTUP_FUNCTION release_startup_memory
    pushal
    mov     $__resident_paragraphs, %eax
    calll   plan_placement
    mov     placement, %ax
    test    %ax, %ax
    jnz     1f
    popal
    jmp     give_back
1:  mov     placement + 2, %cx
    movl    placement + 4, %ebx
    movl    placement + 8, %edx
    mov     %ds, %si
    cmp     %si, %ax
    jb      move_block
    // Up, or staying: the copy from the top down overwrites this code, but
    // not our PSP, so the mover runs from the PSP's command tail, read long
    // ago.
    push    %cx
    mov     $move_block, %si
    mov     $0x80, %di
    mov     $move_block_end - move_block, %cx
    rep movsb
    pop     %cx
    mov     $0x80, %si
    jmp     *%si

// The mover, which runs where it stands or from a copy, with placement.cpp's
// plan in registers: AX = the new segment, CX = the bytes to move (PSP,
// code, data and stack), DL = the signature of the MCB to write in front of
// the new place (our resident size, the old MCB's name), or 0; BX = where
// the environment strings wait (0: nowhere), the high word of EBX where
// they go, and the high word of EDX their length. It carries on in the new
// place, in give_back, with the registers release_startup_memory was
// called with. Interrupts stay off while the stack is on the move.
move_block:
    cli
    mov     %ds, %bp
    mov     %ax, %es
    xor     %si, %si
    xor     %di, %di
    cmp     %bp, %ax
    jbe     1f
    mov     %cx, %si
    dec     %si
    mov     %si, %di
    std
1:  rep movsb
    cld
    mov     %ax, %ss
    mov     %ax, %ds
    sti
    test    %dl, %dl
    jz      2f
    dec     %ax
    mov     %ax, %es
    inc     %ax
    movb    %dl, %es:0
    mov     %ax, %es:1
    movw    $__resident_paragraphs, %es:3
    dec     %bp
    mov     %bp, %ds
    mov     $8, %si
    mov     %si, %di
    movsl
    movsl
2:  test    %bx, %bx
    jz      3f
    mov     %bx, %ds
    shr     $16, %ebx
    mov     %bx, %es
    shr     $16, %edx
    mov     %dx, %cx
    xor     %si, %si
    xor     %di, %di
    rep movsb
3:  mov     %ax, %ds
    mov     %ax, %es
    popal
    pushw   %es
    pushw   $give_back
    lretw
move_block_end:
    // link.ld holds it to the 128 bytes of the command tail.
    .globl  move_block, move_block_end

// Frees the environment block where it may go (INT 21h AH=49h frees the
// block at ES) and keeps only the resident part: resident, as the mover
// comes here in the new place.
    .section .text.release_startup_memory, "ax"
give_back:
    mov     spare_environment, %cx
    jcxz    1f
    mov     %cx, %es
    mov     $0x49, %ah
    int     $0x21
    push    %ds
    pop     %es
1:  mov     $__resident_paragraphs, %ax
    jmp     resize_block

// bool reclaim_output_buffer(): the output buffer's memory back after it.
FUNCTION reclaim_output_buffer
    mov     $__outbuf_paragraphs, %ax
    jmp     resize_block
