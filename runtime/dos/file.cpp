// DOS handle file services (INT 21h).
#include "../platform.h"
#include "../rt.h"
#include "dos.h"

namespace {

constexpr uint16_t error_file_not_found = 2;

// A device such as CON or NUL is no place for a record.
int16_t refuse_device(int16_t handle)
{
    if (handle_is_device(handle)) {
        file_close(handle);
        return -1;
    }
    return handle;
}

// AX = count or handle, or -1 when DOS set the carry flag.
int16_t checked(uint16_t ax, bool carry) { return carry ? -1 : static_cast<int16_t>(ax); }

} // namespace

int16_t file_open_rw(const char* path)
{
    // AX=3D02h opens for reading and writing; only when the file is not
    // there, AH=5Bh creates it (CX = 0, an ordinary file). 5Bh fails if the
    // file exists, so nothing is ever truncated.
    bool carry;
    uint16_t ax = int21(0x3D02, 0, 0, near(path), carry);
    if (carry && ax == error_file_not_found)
        ax = int21(0x5B00, 0, 0, near(path), carry);
    return carry ? -1 : refuse_device(static_cast<int16_t>(ax));
}

int16_t file_open_ro(const char* path)
{
    bool carry;
    const uint16_t ax = int21(0x3D00, 0, 0, near(path), carry);
    return carry ? -1 : refuse_device(static_cast<int16_t>(ax));
}

int16_t file_read(int16_t handle, void* buf, uint16_t n)
{
    bool carry;
    const uint16_t ax = int21(0x3F00, static_cast<uint16_t>(handle), n, near(buf), carry);
    return checked(ax, carry);
}

int16_t file_write(int16_t handle, const void* buf, uint16_t n)
{
    bool carry;
    const uint16_t ax = int21(0x4000, static_cast<uint16_t>(handle), n, near(buf), carry);
    return checked(ax, carry);
}

int16_t file_rewind(int16_t handle)
{
    // AX=4200h: CX:DX = offset from the start.
    bool carry;
    int21(0x4200, static_cast<uint16_t>(handle), 0, 0, carry);
    return carry ? -1 : 0;
}

int16_t file_close(int16_t handle)
{
    bool carry;
    int21(0x3E00, static_cast<uint16_t>(handle), 0, 0, carry);
    return carry ? -1 : 0;
}

int16_t file_delete(const char* path)
{
    bool carry;
    int21(0x4100, 0, 0, near(path), carry);
    return carry ? -1 : 0;
}

bool handle_is_device(int16_t handle)
{
    // AX=4400h: DX bit 7 set for a character device.
    bool carry;
    uint16_t info;
    int21(0x4400, static_cast<uint16_t>(handle), 0, 0, carry, &info);
    return !carry && (info & 0x80) != 0;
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
