// INT 21h and INT 10h, the ways into DOS and the BIOS, and what the DOS
// start-up shares with the memory services. Only DOS code includes this.
#pragma once

#include <stdint.h>

#include "../rt.h"

// Calls INT 21h with AX, BX, CX and DX; returns AX as DOS leaves it, with
// carry set when DOS reports an error (AX is then the DOS error code) and
// DX as DOS leaves it. Inline, so that each call loads only what it passes.
[[gnu::always_inline]] inline uint16_t int21(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, bool& carry,
                                             uint16_t* dx_out = nullptr)
{
    asm volatile("int $0x21" : "=@ccc"(carry), "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx) : : "memory");
    if (dx_out != nullptr)
        *dx_out = dx;
    return ax;
}

// The same for calls whose result lies in BX.
[[gnu::always_inline]] inline uint16_t int21_bx(uint16_t ax, uint16_t bx, bool& carry)
{
    asm volatile("int $0x21" : "=@ccc"(carry), "+a"(ax), "+b"(bx) : : "ecx", "edx", "memory");
    return bx;
}

// Calls INT 10h with AX, BX, CX and DX; returns AX, and DX when asked.
// Some BIOSes destroy BP while scrolling: it is saved around every call.
[[gnu::always_inline]] inline uint16_t int10(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx,
                                             uint16_t* dx_out = nullptr)
{
    asm volatile("push %%ebp\n\tint $0x10\n\tpop %%ebp"
                 : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx)
                 :
                 : "esi", "edi", "memory");
    if (dx_out != nullptr)
        *dx_out = dx;
    return ax;
}

// Writes one byte, or one little-endian word, of conventional memory (the
// readers, far_byte and far_word, are in rt.h). FS carries the segment, as
// for the readers. Inline, as the start-up code's few writes are.
[[gnu::always_inline]] inline void far_byte_put(far_ptr p, uint8_t v)
{
    asm volatile("mov %w0, %%fs\n\tmovb %b2, %%fs:(%w1)" : : "r"(p.seg), "b"(p.off), "q"(v) : "memory");
}

[[gnu::always_inline]] inline void far_word_put(far_ptr p, uint16_t v)
{
    asm volatile("mov %w0, %%fs\n\tmovw %w2, %%fs:(%w1)" : : "r"(p.seg), "b"(p.off), "r"(v) : "memory");
}

// DOS's list of lists (INT 21h AH=52h: ES:BX): the first memory control
// block's segment at its -2, the first file table's pointer at 04h.
[[gnu::always_inline]] inline far_ptr list_of_lists()
{
    uint16_t seg, off;
    asm volatile("pushw %%es\n\tmov $0x52, %%ah\n\tint $0x21\n\tmov %%es, %0\n\tpopw %%es"
                 : "=r"(seg), "=b"(off)
                 :
                 : "eax", "memory");
    return far_ptr{off, seg};
}

// Gives back to DOS everything beyond code, data, stack and the start-up
// part, at start (runtime/dos/memory.S).
extern "C" void keep_own_memory();

// A near pointer as the 16-bit offset DOS takes in DX, SI or DI.
inline uint16_t near(const void* p) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)); }
