// KEYFILE file: types every key in file for the next programs, however many:
// one word a key, the character in the low byte and the scan code in the
// high one, as INT 16h gives them. The BIOS buffer holds 15 keys; for more it
// is moved into a block of DOS memory handed to DOS (owner 0008h), which stays
// after this program; the BIOS data area points at it (0040:0080 and 0082,
// the buffer's start and end; 001A and 001C, its head and tail). The block
// must lie within 64 KiB of segment 0040h, which the BIOS addresses from.
#include "extras.h"
#include "../../runtime/rt.h"

extern "C" const char program_name[] = "KEYFILE";

namespace {

constexpr uint16_t most_keys = 1024;
// The BIOS's own buffer: 16 words, one kept free.
constexpr uint16_t bios_buffer_keys = 15;
uint16_t keys[most_keys];

void poke_word(far_ptr p, uint16_t value)
{
    far_poke(p, static_cast<uint8_t>(value));
    far_poke(far_ptr{static_cast<uint16_t>(p.off + 1), p.seg}, static_cast<uint8_t>(value >> 8));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 1;
    const int16_t h = file_open_ro(argv[1]);
    if (h < 0)
        return 2;
    const int16_t got = file_read(h, keys, sizeof keys);
    file_close(h);
    if (got < 0)
        return 2;
    const uint16_t count = static_cast<uint16_t>(got) / 2;
    // One word more than the keys: a full buffer keeps one slot free.
    uint16_t bytes = static_cast<uint16_t>(2 * (count + 2));
    // The BIOS's own buffer (0040:001E to 003E) where the keys fit: a DOS
    // whose programs start high may have no memory within the BIOS's reach.
    uint16_t start = 0x1E;
    if (count <= bios_buffer_keys) {
        bytes = 2 * (bios_buffer_keys + 1);
    } else {
        const uint16_t segment = allocate_paragraphs(static_cast<uint16_t>((bytes + 15) / 16));
        if (segment == 0 || segment < 0x40 || segment - 0x40 + (bytes + 15) / 16 >= 0x1000)
            return 3;
        far_poke(far_ptr{1, static_cast<uint16_t>(segment - 1)}, 0x08);
        far_poke(far_ptr{2, static_cast<uint16_t>(segment - 1)}, 0x00);
        start = static_cast<uint16_t>((segment - 0x40) * 16);
    }
    for (uint16_t i = 0; i < count; ++i)
        poke_word(far_ptr{static_cast<uint16_t>(start + 2 * i), 0x40}, keys[i]);
    asm volatile("cli");
    poke_word(far_ptr{0x80, 0x40}, start);
    poke_word(far_ptr{0x82, 0x40}, static_cast<uint16_t>(start + bytes));
    poke_word(far_ptr{0x1A, 0x40}, start);
    poke_word(far_ptr{0x1C, 0x40}, static_cast<uint16_t>(start + 2 * count));
    asm volatile("sti");
    return 0;
}
