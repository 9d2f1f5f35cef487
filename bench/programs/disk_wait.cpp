// DISKWAIT D: text: shows text on the screen through the BIOS, so that it
// stands there even while standard output is redirected, and waits for a
// key from the BIOS, while whoever watches the screen puts another floppy
// into drive D:. Then DOS is made to take the new disk as a new one: the
// words are joined by single blanks.
#include "extras.h"
#include "../../runtime/rt.h"
#include "probe.h"

extern "C" const char program_name[] = "DISKWAIT";

int main(int argc, char** argv)
{
    if (argc < 2 || argv[1][0] == '\0' || argv[1][1] != ':')
        return 1;
    const auto drive = static_cast<uint8_t>((argv[1][0] | 0x20) - 'a');
    for (int a = 2; a < argc; ++a) {
        if (a > 2)
            bios_print(" ");
        bios_print(argv[a]);
    }
    bios_key();
    bios_print("\r\n");
    // The BIOS keeps the data rate of the disk it met first in each floppy
    // drive (40:90h, a byte a drive) until the drive is calibrated again
    // (40:3Eh): a disk of another size would not read at it.
    far_poke(far_ptr{0x3E, 0x40}, 0);
    far_poke(far_ptr{0x90, 0x40}, 0);
    far_poke(far_ptr{0x91, 0x40}, 0);
    // DOS keeps the layout of the disk it met first, and a drive without a
    // change line tells it of no swap: FFh in the block's access flag (18h)
    // makes it read the new disk's layout at the next access.
    const far_ptr dpb = drive_parameter_block(drive);
    if (dpb.seg == 0)
        return 2;
    far_poke(far_ptr{static_cast<uint16_t>(dpb.off + 0x18), dpb.seg}, 0xFF);
    // What DOS holds of the old disk is forgotten (INT 21h AH=0Dh).
    disk_reset();
    return 0;
}
