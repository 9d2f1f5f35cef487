// The PC text screen: BIOS (INT 10h) for mode and cursor, video memory for cells.
#include "../platform.h"
#include "../rt.h"

namespace {

// BIOS data area at 0040h.
constexpr uint16_t bios_data = 0x40;
constexpr uint16_t bda_mode = 0x49;
constexpr uint16_t bda_columns = 0x4A;
constexpr uint16_t bda_page_start = 0x4E;
constexpr uint16_t bda_active_page = 0x62;

uint8_t active_page() { return far_byte(far_ptr{bda_active_page, bios_data}); }

// Segment and offset of a cell on the active page.
far_ptr cell_address(uint8_t row, uint8_t col)
{
    const uint16_t segment = far_byte(far_ptr{bda_mode, bios_data}) == 7 ? 0xB000 : 0xB800;
    const uint16_t columns = far_word(far_ptr{bda_columns, bios_data});
    const uint16_t start = far_word(far_ptr{bda_page_start, bios_data});
    return far_ptr{static_cast<uint16_t>(start + (row * columns + col) * 2), segment};
}

// INT 10h with AX and BX (and DX) in; some BIOSes destroy BP while scrolling,
// so it is saved around every call.
uint16_t int10(uint16_t ax, uint16_t bx, uint16_t* dx)
{
    uint16_t d = dx != nullptr ? *dx : 0;
    asm volatile("push %%ebp\n\tint $0x10\n\tpop %%ebp" : "+a"(ax), "+b"(bx), "+d"(d) : : "ecx", "esi", "edi", "memory");
    if (dx != nullptr)
        *dx = d;
    return ax;
}

} // namespace

uint8_t video_mode() { return static_cast<uint8_t>(int10(0x0F00, 0, nullptr) & 0x7F); }

uint8_t video_columns() { return static_cast<uint8_t>(int10(0x0F00, 0, nullptr) >> 8); }

void video_set_text_mode() { int10(0x0003, 0, nullptr); }

void cursor_get(uint8_t* row, uint8_t* col)
{
    // AH=03h: DH = row, DL = column of the page in BH.
    uint16_t dx = 0;
    int10(0x0300, static_cast<uint16_t>(active_page() << 8), &dx);
    *row = static_cast<uint8_t>(dx >> 8);
    *col = static_cast<uint8_t>(dx);
}

void cursor_set(uint8_t row, uint8_t col)
{
    uint16_t dx = static_cast<uint16_t>(row << 8 | col);
    int10(0x0200, static_cast<uint16_t>(active_page() << 8), &dx);
}

uint16_t cell_get(uint8_t row, uint8_t col) { return far_word(cell_address(row, col)); }

void cell_put(uint8_t row, uint8_t col, uint16_t cell)
{
    const far_ptr p = cell_address(row, col);
    asm volatile("mov %w0, %%fs\n\tmovw %w2, %%fs:(%w1)" : : "r"(p.seg), "b"(p.off), "r"(cell) : "memory");
}
