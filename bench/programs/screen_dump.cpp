// SCRDUMP file: writes the text screen to file for the tests: video mode,
// columns, cursor row and column, then 25 rows of cells (character, attribute).
#include "extras.h"
#include "../../runtime/platform.h"
#include "../../runtime/rt.h"

extern "C" const char program_name[] = "SCRDUMP";

int main(int argc, char** argv)
{
    if (argc < 2)
        return 1;
    const int16_t h = file_create(argv[1]);
    if (h < 0)
        return 2;
    uint8_t head[4];
    head[0] = video_mode();
    head[1] = video_columns();
    const uint16_t cursor = cursor_position();
    head[2] = static_cast<uint8_t>(cursor >> 8);
    head[3] = static_cast<uint8_t>(cursor);
    file_write(h, head, sizeof head);
    write_screen_rows(h, 25, head[1]);
    file_close(h);
    return 0;
}
