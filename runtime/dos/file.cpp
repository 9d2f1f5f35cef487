// DOS handle file services (INT 21h) that only the start or the viewer
// needs. Those the shell uses after the game are in file.S, by hand.
#include "../platform.h"
#include "../rt.h"
#include "dos.h"

int16_t file_open_ro(const char* path)
{
    bool carry;
    const uint16_t ax = int21(0x3D00, 0, 0, near(path), carry);
    if (carry)
        return -1;
    const auto handle = static_cast<int16_t>(ax);
    if (handle_is_device(handle)) {
        file_close(handle);
        return -1;
    }
    return handle;
}

// Only the restore deletes, before the game.
STARTUP_CODE int16_t file_delete(const char* path)
{
    bool carry;
    int21(0x4100, 0, 0, near(path), carry);
    return carry ? -1 : 0;
}

STARTUP_CODE int32_t file_size(int16_t handle)
{
    // AX=4202h: to CX:DX from the end; DX:AX the new offset, the length.
    bool carry;
    uint16_t high;
    const uint16_t low = int21(0x4202, static_cast<uint16_t>(handle), 0, 0, carry, &high);
    return carry ? -1 : static_cast<int32_t>(static_cast<uint32_t>(high) << 16 | low);
}

STARTUP_CODE bool file_canonical(const char* path, char* out)
{
    // AH=60h: DS:SI the name, ES:DI a 128-byte buffer (ES is DS here).
    uint16_t ax = 0x6000;
    bool carry;
    out[0] = '\0';
    asm volatile("int $0x21" : "=@ccc"(carry), "+a"(ax) : "S"(near(path)), "D"(near(out)) : "memory");
    // DOS before 3.0 does not know the call and changes nothing.
    return !carry && out[0] != '\0';
}

STARTUP_CODE bool file_exists(const char* path)
{
    // AX=4300h: CX = attributes; bit 4 a directory, bit 3 a volume label.
    uint16_t cx = 0;
    bool carry;
    asm volatile("int $0x21" : "=@ccc"(carry), "+c"(cx) : "a"(0x4300), "d"(near(path)) : "memory");
    return !carry && (cx & 0x18) == 0;
}
