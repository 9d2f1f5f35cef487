// Our one memory block: its size at start, before a program runs and after.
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
spare_environment:
    .skip 2

// void keep_own_memory(): everything beyond code, data, stack and the
// start-up part goes back, at start. And our environment block is looked
// at: nothing reads it once the game is found, and DOS makes the game's
// copy from it in EXEC, which may put the copy in its place. That is sound
// only where the copy cannot begin below it and be split off over what is
// still to be copied: where the block in front of it is in use. And the
// block must be ours, not one we were given to share.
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
// it may (INT 21h AH=49h frees the block at ES).
FUNCTION release_startup_memory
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
