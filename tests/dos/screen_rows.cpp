// SCRROWS file: writes the whole text screen to file, however many rows it
// has: video mode, columns, rows (from the BIOS data area), cursor row and
// column, active page, cursor start and end lines, then every row of cells
// (character, attribute) of the active page. SCRDUMP keeps to 25 rows.
#include "extras.h"
#include "../../runtime/platform.h"
#include "../../runtime/rt.h"

extern "C" const char program_name[] = "SCRROWS";

int main(int argc, char** argv)
{
    if (argc < 2)
        return 1;
    const int16_t h = file_create(argv[1]);
    if (h < 0)
        return 2;
    // 0040:0084 holds the last row's number on an EGA or VGA; 0 before them.
    const uint8_t last_row = far_byte(far_ptr{0x84, 0x40});
    const uint8_t rows = last_row == 0 ? 25 : static_cast<uint8_t>(last_row + 1);
    const uint16_t cursor = cursor_position();
    const uint16_t shape = far_word(far_ptr{0x60, 0x40});
    uint8_t head[8] = {video_mode(), video_columns(), rows, static_cast<uint8_t>(cursor >> 8),
                       static_cast<uint8_t>(cursor), far_byte(far_ptr{0x62, 0x40}),
                       static_cast<uint8_t>(shape >> 8), static_cast<uint8_t>(shape)};
    file_write(h, head, sizeof head);
    uint8_t row_cells[2 * 255];
    for (uint8_t row = 0; row < rows; ++row) {
        for (uint8_t col = 0; col < head[1]; ++col) {
            const uint16_t cell = cell_get(row, col);
            row_cells[2 * col] = static_cast<uint8_t>(cell);
            row_cells[2 * col + 1] = static_cast<uint8_t>(cell >> 8);
        }
        file_write(h, row_cells, static_cast<uint16_t>(2 * head[1]));
    }
    file_close(h);
    return 0;
}
