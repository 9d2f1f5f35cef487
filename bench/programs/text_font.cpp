// TEXT8 MODE ROWS: text mode MODE (hex: 01 for 40 columns, 03 for 80) with
// 43 or 50 rows, the 8x8 font on 350 or 400 scan lines, as a player's own
// setup may leave the screen. The stand-in game's rows= keeps to 80 columns.
#include "extras.h"
#include "../../runtime/dos/dos.h"
#include "../../runtime/rt.h"

extern "C" const char program_name[] = "TEXT8";

int main(int argc, char** argv)
{
    if (argc < 3)
        return 1;
    const uint8_t mode = static_cast<uint8_t>(argv[1][1] >= 'A' ? argv[1][1] - 'A' + 10 : argv[1][1] - '0');
    const bool rows43 = argv[2][0] == '4';
    int10(static_cast<uint16_t>(0x1200 | (rows43 ? 0x01 : 0x02)), 0x30, 0, 0);
    int10(mode, 0, 0, 0);
    int10(0x1112, 0, 0, 0);
    return 0;
}
