// DSKPROBE FILE WORD...: what DOS tells of the disk in a drive, for
// measuring how each DOS takes a floppy swapped behind its back. The words
// run in order, each reported on a line of FILE:
//   serial=D   INT 21h AX=6900h: the serial number and file system type
//   boot=D     INT 25h: the boot sector's extended record signature and
//              serial number, read from the disk in the drive now
//   find=PATH  INT 21h AH=4Eh: whether PATH is found (1 or 0)
//   dpb=D      INT 21h AH=32h: AL (0 when DOS gave the drive's block)
//   flag=D     FFh into the drive's block access flag (18h)
//   reset      INT 21h AH=0Dh
//   key=TEXT   TEXT ('_' for a blank) through the BIOS, then waits for a key
#include "extras.h"
#include "../../runtime/rt.h"
#include "probe.h"

extern "C" const char program_name[] = "DSKPROBE";

namespace {

extern "C" {
uint8_t sector[2048];
uint8_t boot_drive;
uint8_t boot_carry;
}
uint8_t info[32];
uint8_t area[64];

uint8_t drive_number(const char* v) { return static_cast<uint8_t>((*v | 0x20) - 'a'); }

void hex_bytes(const uint8_t* p, int n)
{
    for (int i = n - 1; i >= 0; --i)
        hex_byte(report, p[i]);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || !report_open(argv[1]))
        return 1;
    for (int a = 2; a < argc; ++a) {
        const char* w = argv[a];
        const char* v;
        if (word_value(w, "serial=", &v)) {
            uint16_t ax = 0x6900;
            uint8_t carry;
            asm volatile("int $0x21\n\tsetc %1"
                         : "+a"(ax), "=qm"(carry)
                         : "b"(static_cast<uint16_t>(drive_number(v) + 1)), "d"(info)
                         : "memory", "cc");
            if (carry) {
                format_to(report, "serial=fail %d\r\n", ax);
            } else {
                format_to(report, "serial=");
                hex_bytes(info + 2, 4);
                format_to(report, " type=");
                for (int i = 0; i < 8; ++i)
                    report(static_cast<char>(info[0x11 + i]));
                format_to(report, "\r\n");
            }
        } else if (word_value(w, "boot=", &v)) {
            // INT 25h keeps only the segment registers and leaves the flags
            // on the stack.
            boot_drive = drive_number(v);
            asm volatile("pushal\n\t"
                         "mov boot_drive, %%al\n\t"
                         "mov $sector, %%bx\n\t"
                         "mov $1, %%cx\n\t"
                         "xor %%dx, %%dx\n\t"
                         "int $0x25\n\t"
                         "setc boot_carry\n\t"
                         "popw %%dx\n\t"
                         "popal"
                         :
                         :
                         : "memory", "cc");
            const uint8_t carry = boot_carry;
            if (carry)
                format_to(report, "boot=fail\r\n");
            else {
                format_to(report, "boot=sig ");
                hex_byte(report, sector[0x26]);
                format_to(report, " serial ");
                hex_bytes(sector + 0x27, 4);
                format_to(report, "\r\n");
            }
        } else if (word_value(w, "find=", &v)) {
            uint16_t ax = 0x1A00;
            asm volatile("int $0x21" : "+a"(ax) : "d"(area) : "memory");
            ax = 0x4E00;
            uint8_t carry;
            asm volatile("int $0x21\n\tsetc %1" : "+a"(ax), "=qm"(carry) : "c"(7), "d"(v) : "memory", "cc");
            format_to(report, "find=%d\r\n", carry ? 0 : 1);
        } else if (word_value(w, "dpb=", &v)) {
            uint16_t ax = 0x3200;
            asm volatile("pushw %%ds\n\tint $0x21\n\tpopw %%ds"
                         : "+a"(ax)
                         : "d"(static_cast<uint16_t>(drive_number(v) + 1))
                         : "bx", "memory", "cc");
            format_to(report, "dpb=%d\r\n", ax & 0xFF);
        } else if (word_value(w, "flag=", &v)) {
            const far_ptr dpb = drive_parameter_block(drive_number(v));
            if (dpb.seg != 0)
                far_poke(far_ptr{static_cast<uint16_t>(dpb.off + 0x18), dpb.seg}, 0xFF);
            format_to(report, "flag=%d\r\n", dpb.seg != 0 ? 1 : 0);
        } else if (word_value(w, "reset", &v)) {
            disk_reset();
            format_to(report, "reset\r\n");
        } else if (word_value(w, "key=", &v)) {
            bios_ask(v);
            format_to(report, "key\r\n");
        }
    }
    report_close();
    return 0;
}
