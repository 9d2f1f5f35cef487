// SCRROWS file: writes the whole text screen to file, however many rows it
// has: video mode, columns, rows (the BIOS's count), cursor row and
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
    const uint8_t rows = video_rows();
    const uint16_t cursor = cursor_position();
    const uint16_t shape = far_word(far_ptr{0x60, 0x40});
    uint8_t head[8] = {video_mode(),
                       video_columns(),
                       rows,
                       static_cast<uint8_t>(cursor >> 8),
                       static_cast<uint8_t>(cursor),
                       far_byte(far_ptr{0x62, 0x40}),
                       static_cast<uint8_t>(shape >> 8),
                       static_cast<uint8_t>(shape)};
    file_write(h, head, sizeof head);
    write_screen_rows(h, rows, head[1]);
    file_close(h);
    return 0;
}
