// DOS handle file services (INT 21h).
#include "../platform.h"
#include "../rt.h"
#include "dos.h"

namespace {

constexpr uint16_t error_file_not_found = 2;

int16_t open_handle(const char* path, uint8_t access)
{
    // AH=3Dh: AL = access mode; CF set on error, AX = DOS error code.
    dos_regs r{static_cast<uint16_t>(0x3D00 | access), 0, 0, near(path), 0, 0};
    return int21(r) ? static_cast<int16_t>(-static_cast<int16_t>(r.ax)) : static_cast<int16_t>(r.ax);
}

// A device such as CON or NUL is no place for a record.
int16_t refuse_device(int16_t handle)
{
    if (handle >= 0 && handle_is_device(handle)) {
        file_close(handle);
        return -1;
    }
    return handle < 0 ? -1 : handle;
}

} // namespace

int16_t file_open_rw(const char* path)
{
    int16_t h = open_handle(path, 2);
    if (h == -static_cast<int16_t>(error_file_not_found)) {
        // AH=5Bh creates a new file and fails if one exists, so nothing is
        // ever truncated. CX = 0: an ordinary file.
        dos_regs r{0x5B00, 0, 0, near(path), 0, 0};
        h = int21(r) ? -1 : static_cast<int16_t>(r.ax);
    }
    return refuse_device(h);
}

int16_t file_open_ro(const char* path) { return refuse_device(open_handle(path, 0)); }

int16_t file_read(int16_t handle, void* buf, uint16_t n)
{
    dos_regs r{0x3F00, static_cast<uint16_t>(handle), n, near(buf), 0, 0};
    return int21(r) ? -1 : static_cast<int16_t>(r.ax);
}

int16_t file_write(int16_t handle, const void* buf, uint16_t n)
{
    dos_regs r{0x4000, static_cast<uint16_t>(handle), n, near(buf), 0, 0};
    return int21(r) ? -1 : static_cast<int16_t>(r.ax);
}

int16_t file_rewind(int16_t handle)
{
    // AX=4200h: CX:DX = offset from the start.
    dos_regs r{0x4200, static_cast<uint16_t>(handle), 0, 0, 0, 0};
    return int21(r) ? -1 : 0;
}

int16_t file_close(int16_t handle)
{
    dos_regs r{0x3E00, static_cast<uint16_t>(handle), 0, 0, 0, 0};
    return int21(r) ? -1 : 0;
}

int16_t file_delete(const char* path)
{
    dos_regs r{0x4100, 0, 0, near(path), 0, 0};
    return int21(r) ? -1 : 0;
}

bool handle_is_device(int16_t handle)
{
    // AX=4400h: DX bit 7 set for a character device.
    dos_regs r{0x4400, static_cast<uint16_t>(handle), 0, 0, 0, 0};
    return !int21(r) && (r.dx & 0x80) != 0;
}

bool file_exists(const char* path)
{
    // AX=4300h: CX = attributes; bit 4 a directory, bit 3 a volume label.
    dos_regs r{0x4300, 0, 0, near(path), 0, 0};
    return !int21(r) && (r.cx & 0x18) == 0;
}
