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

// void keep_own_memory(): everything beyond code, data, stack and the
// start-up part goes back, at start.
STARTUP_FUNCTION keep_own_memory
    mov     $__memory_paragraphs, %ax
    jmp     resize_block

// void release_startup_memory(): the output buffer and the start-up part
// go back too, before a program is loaded.
FUNCTION release_startup_memory
    mov     $__resident_paragraphs, %ax
    jmp     resize_block

// bool reclaim_output_buffer(): the output buffer's memory back after it.
FUNCTION reclaim_output_buffer
    mov     $__outbuf_paragraphs, %ax
    jmp     resize_block
