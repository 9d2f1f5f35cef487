// DOS version, PSP and far memory; the keyboard and the end of the
// process are in system.S, by hand.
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

// FS carries the segment: the compiler assumes ES equals DS. Start-up code:
// nothing after the game reads far memory.
STARTUP_CODE uint8_t far_byte(far_ptr p)
{
    uint8_t v;
    asm volatile("mov %w1, %%fs\n\tmovb %%fs:(%w2), %0" : "=q"(v) : "r"(p.seg), "b"(p.off));
    return v;
}

STARTUP_CODE uint16_t far_word(far_ptr p)
{
    uint16_t v;
    asm volatile("mov %w1, %%fs\n\tmovw %%fs:(%w2), %0" : "=r"(v) : "r"(p.seg), "b"(p.off));
    return v;
}
