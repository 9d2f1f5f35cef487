// Our one memory block: its size at start, before a program runs and after.
#include "../platform.h"
#include "../rt.h"
#include "dos.h"

// INT 21h AH=4Ah resizes the block at ES (our PSP: the segment base) to BX
// paragraphs; the sizes come from the linker script. The two resizes around
// the game stay in memory while it runs, so all three are 16-bit code by
// hand, sharing one call. Each keeps EBX and gives true (AL = 1) when DOS
// could.
asm(".pushsection .text.resize_block, \"ax\"\n"
    "resize_block:\n"
    "    push    %ebx\n"
    "    mov     %ax, %bx\n"
    "    mov     $0x4A00, %ax\n"
    "    int     $0x21\n"
    "    pop     %ebx\n"
    "    setnc   %al\n"
    "    retl\n"
    ".popsection");

STARTUP_CODE [[gnu::naked]] void keep_own_memory()
{
    asm("mov     $__memory_paragraphs, %ax\n\t"
        "jmp     resize_block");
}

[[gnu::naked]] void release_startup_memory()
{
    asm("mov     $__resident_paragraphs, %ax\n\t"
        "jmp     resize_block");
}

[[gnu::naked]] bool reclaim_output_buffer()
{
    asm("mov     $__outbuf_paragraphs, %ax\n\t"
        "jmp     resize_block");
}
