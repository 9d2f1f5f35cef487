// DOS version, PSP, far memory, keyboard and the end of the process.
#include "../platform.h"
#include "../rt.h"
#include "dos.h"

uint8_t dos_major_version()
{
    dos_regs r{0x3000, 0, 0, 0, 0, 0};
    int21(r);
    // DOS 1 leaves AL = 0.
    return static_cast<uint8_t>(r.ax);
}

uint16_t psp_segment()
{
    dos_regs r{0x5100, 0, 0, 0, 0, 0};
    int21(r);
    return r.bx;
}

// FS carries the segment: the compiler assumes ES equals DS.
uint8_t far_byte(far_ptr p)
{
    uint8_t v;
    asm volatile("mov %w1, %%fs\n\tmovb %%fs:(%w2), %0" : "=q"(v) : "r"(p.seg), "b"(p.off));
    return v;
}

uint16_t far_word(far_ptr p)
{
    uint16_t v;
    asm volatile("mov %w1, %%fs\n\tmovw %%fs:(%w2), %0" : "=r"(v) : "r"(p.seg), "b"(p.off));
    return v;
}

uint8_t key_from_console()
{
    dos_regs r{0x0700, 0, 0, 0, 0, 0};
    int21(r);
    return static_cast<uint8_t>(r.ax);
}

void terminate(int16_t status)
{
    dos_regs r{static_cast<uint16_t>(0x4C00 | (status & 0xFF)), 0, 0, 0, 0, 0};
    int21(r);
    __builtin_unreachable();
}
