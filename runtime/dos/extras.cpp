// DOS services for the test bench and the demo.
#include "extras.h"

#include "../platform.h"
#include "dos.h"

int16_t file_create(const char* path)
{
    dos_regs r{0x3C00, 0, 0, near(path), 0, 0};
    return int21(r) ? -1 : static_cast<int16_t>(r.ax);
}

uint16_t largest_free_paragraphs()
{
    // Asking for everything fails with BX = the largest block available.
    dos_regs r{0x4800, 0xFFFF, 0, 0, 0, 0};
    int21(r);
    return r.bx;
}

bool stuff_key(uint8_t scan, uint8_t character)
{
    uint16_t ax = 0x0500;
    // INT 16h AH=05h takes the scan code in CH and the character in CL: 0x1C and 0x0D give CX =
    // 0x1C0D.
    uint16_t cx = static_cast<uint16_t>(scan << 8 | character);
    asm volatile("int $0x16" : "+a"(ax), "+c"(cx));
    // Only AL holds the answer, so AH is cut off before the test.
    return static_cast<uint8_t>(ax) == 0;
}

uint16_t bios_key()
{
    uint16_t ax = 0;
    asm volatile("int $0x16" : "+a"(ax));
    return ax;
}

void bios_set_mode(uint8_t mode)
{
    // Widening the byte leaves AH = 0, the set-mode call.
    uint16_t ax = mode;
    asm volatile("push %%ebp\n\tint $0x10\n\tpop %%ebp" : "+a"(ax) : : "ebx", "ecx", "edx", "esi", "edi", "memory");
}

void bios_clear(uint8_t attribute)
{
    // AL = 0 blanks the whole window instead of scrolling it by some rows.
    uint16_t ax = 0x0600;
    uint16_t bx = static_cast<uint16_t>(attribute << 8);
    uint16_t cx = 0;
    // DH = 24, DL = 79: the last cell of an 80 by 25 screen; rows below that keep their text.
    uint16_t dx = 0x184F;
    asm volatile("push %%ebp\n\tint $0x10\n\tpop %%ebp" : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx) : : "esi", "edi", "memory");
}
