// INT 21h, the one way into DOS. Only runtime/dos includes this.
#pragma once

#include <stdint.h>

struct dos_regs {
    uint16_t ax, bx, cx, dx, si, di;
};

// Calls INT 21h with r, leaves DOS's registers in r; true when CF came back set.
inline bool int21(dos_regs& r)
{
    bool carry;
    asm volatile("int $0x21"
                 : "=@ccc"(carry), "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si), "+D"(r.di)
                 :
                 : "memory");
    return carry;
}

// A near pointer as the 16-bit offset DOS takes in DX, SI or DI.
inline uint16_t near(const void* p) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)); }
