// DOS version, PSP, far memory, keyboard and the end of the process.
#include <stddef.h>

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

// AH=07h: AL = the key, no echo, no Ctrl-C check. By hand, as it stays in
// memory while the game runs.
[[gnu::naked]] uint8_t key_from_console()
{
    asm("mov     $0x07, %ah\n\t"
        "int     $0x21\n\t"
        "retl");
}

// AH=4Ch: AL = the exit status.
[[gnu::naked]] void terminate(int16_t)
{
    asm("mov     $0x4C, %ah\n\t"
        "int     $0x21");
}

STARTUP_CODE void current_directory(uint8_t drive, char* home)
{
    // AH=19h: AL = the current drive, 0 for A:. AH=47h: the directory of
    // drive DL (0 the current one), without drive and leading backslash,
    // into DS:SI.
    bool carry;
    const auto current = static_cast<uint8_t>(int21(0x1900, 0, 0, 0, carry));
    home[0] = static_cast<char>('A' + (drive != 0 ? drive - 1 : current));
    home[1] = ':';
    home[2] = '\\';
    uint16_t ax = 0x4700;
    asm volatile("int $0x21" : "=@ccc"(carry), "+a"(ax) : "d"(drive), "S"(near(home + 3)) : "memory");
    if (carry)
        home[0] = '\0';
}

// By hand, as it runs after the game. AH=0Eh: DL = the drive to make
// current (0 for A:); AH=3Bh: DS:DX = the directory to make its drive's.
static_assert(offsetof(program_start, lost_home) == 0 && offsetof(program_start, lost_also) == 1);
static_assert(offsetof(program_start, home) == 2 && offsetof(program_start, also) == 70);
[[gnu::naked]] void return_home(program_start&)
{
    asm("push    %ebx\n\t"
        "mov     %ax, %bx\n\t"
        "movw    $0, (%bx)\n\t"
        "cmpb    $0, 2(%bx)\n\t"
        "je      1f\n\t"
        "mov     2(%bx), %dl\n\t"
        "sub     $0x41, %dl\n\t"
        "mov     $0x0E, %ah\n\t"
        "int     $0x21\n\t"
        "lea     2(%bx), %dx\n\t"
        "mov     $0x3B, %ah\n\t"
        "int     $0x21\n\t"
        "setc    (%bx)\n"
        "1:\n\t"
        "cmpb    $0, 70(%bx)\n\t"
        "je      2f\n\t"
        "lea     70(%bx), %dx\n\t"
        "mov     $0x3B, %ah\n\t"
        "int     $0x21\n\t"
        "setc    1(%bx)\n"
        "2:\n\t"
        "pop     %ebx\n\t"
        "retl");
}
