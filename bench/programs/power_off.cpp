// POWEROFF [code]: ends the machine from DOS, for an emulator that has an
// isa-debug-exit device at port F4h (QEMU then ends with status code*2+1).
// DOS's buffers go out to the disks first (INT 21h AH=0Dh), so that the
// images hold all the batch wrote.
#include "extras.h"
#include "../../runtime/rt.h"

extern "C" const char program_name[] = "POWEROFF";

int main(int argc, char** argv)
{
    uint8_t code = 0;
    if (argc >= 2)
        for (const char* p = argv[1]; *p >= '0' && *p <= '9'; ++p)
            code = static_cast<uint8_t>(code * 10 + (*p - '0'));
    disk_reset();
    asm volatile("outb %b0, $0xF4" : : "a"(code));
    // Without the device the machine goes on: say so by the status.
    return 1;
}
