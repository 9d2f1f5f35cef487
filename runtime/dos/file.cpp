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

STARTUP_CODE uint8_t handle_drive(int16_t handle)
{
    // AX=4400h: DX bit 7 a device, bit 15 a network file, else bits 0-5
    // the drive, 0 for A:.
    bool carry;
    uint16_t info;
    int21(0x4400, static_cast<uint16_t>(handle), 0, 0, carry, &info);
    return carry || (info & 0x8080) != 0 ? 0 : static_cast<uint8_t>((info & 0x3F) + 1);
}

STARTUP_CODE void file_commit(int16_t handle)
{
    // AH=45h, then AH=3Eh on the copy: DOS before 3.3 has no AH=68h. The
    // close leaves the entry in DOS's buffers: AH=0Dh writes them out.
    bool carry;
    const uint16_t copy = int21(0x4500, static_cast<uint16_t>(handle), 0, 0, carry);
    if (!carry)
        int21_bx(0x3E00, copy, carry);
    int21(0x0D00, 0, 0, 0, carry);
    // DOS writes the entry again at every later close, the game's as it
    // ends among them, onto whatever disk is in the drive then, unless the
    // file's system file table entry says it was not written since (bit 6
    // of its device information word, at 05h). The entries are 3Bh bytes
    // from DOS 4.0 on; the tables chain from the list of lists (AH=52h)
    // at 04h, each with its next at 00h and its count at 04h.
    if (dos_major_version() < 4)
        return;
    const uint16_t psp = psp_segment();
    const far_ptr jft{far_word(far_ptr{0x34, psp}), far_word(far_ptr{0x36, psp})};
    uint16_t index = far_byte(far_ptr{static_cast<uint16_t>(jft.off + handle), jft.seg});
    const far_ptr lists = list_of_lists();
    far_ptr table{far_word(far_ptr{static_cast<uint16_t>(lists.off + 4), lists.seg}),
                  far_word(far_ptr{static_cast<uint16_t>(lists.off + 6), lists.seg})};
    while (table.off != 0xFFFF && index != 0xFF) {
        const uint16_t count = far_word(far_ptr{static_cast<uint16_t>(table.off + 4), table.seg});
        if (index < count) {
            const far_ptr info{static_cast<uint16_t>(table.off + 6 + index * 0x3B + 5), table.seg};
            far_byte_put(info, far_byte(info) | 0x40);
            return;
        }
        index -= count;
        table = far_ptr{far_word(table), far_word(far_ptr{static_cast<uint16_t>(table.off + 2), table.seg})};
    }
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
