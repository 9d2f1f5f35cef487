// DOS services for the test bench and the demo.
#include "extras.h"

#include "../../runtime/dos/dos.h"
#include "../../runtime/platform.h"

int16_t file_create(const char* path)
{
    bool carry;
    const uint16_t ax = int21(0x3C00, 0, 0, near(path), carry);
    // AX is the handle only when carry is clear; with carry set it is DOS's error code, so callers
    // just test for a negative result.
    return carry ? -1 : static_cast<int16_t>(ax);
}

uint16_t largest_free_paragraphs()
{
    // Asking for everything fails with BX = the largest block available.
    bool carry;
    // Carry is ignored because the refusal is the expected outcome: BX carries the answer.
    return int21_bx(0x4800, 0xFFFF, carry);
}

namespace {

// Segment and offset of a cell on the active page, from the BIOS data area.
far_ptr cell_address(uint8_t row, uint8_t col)
{
    // Mode 7 is monochrome text, whose video memory is at B000h; the colour text modes use B800h.
    const uint16_t segment = far_byte(far_ptr{0x49, 0x40}) == 7 ? 0xB000 : 0xB800;
    const uint16_t columns = far_word(far_ptr{0x4A, 0x40});
    const uint16_t start = far_word(far_ptr{0x4E, 0x40});
    // A cell takes two bytes: with 80 columns, row 2, column 5 lies (2 * 80 + 5) * 2 = 330 bytes
    // past the page's start.
    return far_ptr{static_cast<uint16_t>(start + (row * columns + col) * 2), segment};
}

} // namespace

uint16_t cell_get(uint8_t row, uint8_t col) { return far_word(cell_address(row, col)); }

void write_screen_rows(int16_t handle, uint8_t rows, uint8_t columns)
{
    // Room for 255 columns, the most a uint8_t can ask for, so that each row goes out in one
    // write.
    uint8_t row_cells[2 * 255];
    for (uint8_t row = 0; row < rows; ++row) {
        for (uint8_t col = 0; col < columns; ++col) {
            const uint16_t cell = cell_get(row, col);
            row_cells[2 * col] = static_cast<uint8_t>(cell);
            row_cells[2 * col + 1] = static_cast<uint8_t>(cell >> 8);
        }
        file_write(handle, row_cells, static_cast<uint16_t>(2 * columns));
    }
}

void cell_put(uint8_t row, uint8_t col, uint16_t cell)
{
    const far_ptr p = cell_address(row, col);
    far_poke(p, static_cast<uint8_t>(cell));
    far_poke(far_ptr{static_cast<uint16_t>(p.off + 1), p.seg}, static_cast<uint8_t>(cell >> 8));
}

uint16_t allocate_paragraphs(uint16_t paragraphs)
{
    bool carry;
    const uint16_t ax = int21(0x4800, paragraphs, 0, 0, carry);
    return carry ? 0 : ax;
}

void far_poke(far_ptr p, uint8_t value)
{
    // FS reaches the target segment, so DS and ES keep serving the program's own data.
    asm volatile("mov %w0, %%fs\n\tmovb %b2, %%fs:(%w1)" : : "r"(p.seg), "b"(p.off), "q"(value) : "memory");
}

bool stuff_key(uint8_t scan, uint8_t character)
{
    uint16_t ax = 0x0500;
    uint16_t cx = static_cast<uint16_t>(scan << 8 | character);
    asm volatile("int $0x16" : "+a"(ax), "+c"(cx));
    return static_cast<uint8_t>(ax) == 0;
}

uint16_t bios_key()
{
    uint16_t ax = 0;
    asm volatile("int $0x16" : "+a"(ax));
    return ax;
}

void bios_print(const char* text)
{
    const uint8_t page = far_byte(far_ptr{0x62, 0x40});
    for (; *text != '\0'; ++text)
        int10(static_cast<uint16_t>(0x0E00 | static_cast<uint8_t>(*text)), static_cast<uint16_t>(page << 8), 0, 0);
}

void bios_ask(const char* text)
{
    char c[2] = {0, 0};
    for (; *text != '\0'; ++text) {
        // c[1] stays NUL, making each character a string for bios_print.
        c[0] = *text == '_' ? ' ' : *text;
        bios_print(c);
    }
    bios_key();
    bios_print("\r\n");
}

void disk_reset()
{
    bool carry;
    int21(0x0D00, 0, 0, 0, carry);
}

void bios_set_mode(uint8_t mode) { int10(mode, 0, 0, 0); }

// AL = 0 blanks the whole window, from row 0, column 0 to row 24 (18h), column 79 (4Fh).
void bios_clear(uint8_t attribute) { int10(0x0600, static_cast<uint16_t>(attribute << 8), 0, 0x184F); }

// A word shorter than key fails at its NUL, before anything behind it is read. On a mismatch value
// is left untouched; on a match it points into word itself, at the NUL when nothing follows key.
bool word_value(const char* word, const char* key, const char** value)
{
    for (; *key != '\0'; ++key, ++word)
        if (*word != *key)
            return false;
    *value = word;
    return true;
}
