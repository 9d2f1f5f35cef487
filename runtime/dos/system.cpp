// DOS version, PSP, far memory, keyboard and the end of the process.
#include "../platform.h"
#include "../rt.h"
#include "dos.h"

STARTUP_CODE uint8_t dos_major_version()
{
    // AH=30h: AL = major version (DOS 1 leaves it 0).
    bool carry;
    return static_cast<uint8_t>(int21(0x3000, 0, 0, 0, carry));
}

STARTUP_CODE uint16_t psp_segment()
{
    bool carry;
    return int21_bx(0x5100, 0, carry);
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
    bool carry;
    return static_cast<uint8_t>(int21(0x0700, 0, 0, 0, carry));
}

void terminate(int16_t status)
{
    bool carry;
    int21(static_cast<uint16_t>(0x4C00 | (status & 0xFF)), 0, 0, 0, carry);
    __builtin_unreachable();
}
