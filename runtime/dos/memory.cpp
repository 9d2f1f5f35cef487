// Our one memory block: its size at start, before a program runs and after.
#include "../platform.h"
#include "../rt.h"
#include "dos.h"

extern "C" char __memory_top[];

namespace {

// INT 21h AH=4Ah: resizes the block at ES (our PSP: the segment base) to
// end at this offset; false when DOS cannot.
STARTUP_CODE bool resize_to(const char* top)
{
    bool carry;
    int21_bx(0x4A00, static_cast<uint16_t>((near(top) + 15u) >> 4), carry);
    return !carry;
}

} // namespace

STARTUP_CODE void keep_own_memory() { resize_to(__memory_top); }

// The two resizes around the game stay in memory while it runs, so they are
// written in 16-bit code by hand; the sizes in paragraphs come from the
// linker script. Each keeps EBX and gives true (AL = 1) when DOS could.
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
