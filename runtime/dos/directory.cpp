// The current directory of a drive, noted before a program runs; the way
// back to it after the program is in directory.S, by hand.
#include <stddef.h>

#include "../platform.h"
#include "../rt.h"
#include "dos.h"

// return_home in directory.S reads and sets program_start by these offsets.
static_assert(offsetof(program_start, lost_home) == 0 && offsetof(program_start, lost_also) == 1);
static_assert(offsetof(program_start, home) == 2 && offsetof(program_start, also) == 70);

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
