// CRITERR file [dos] ah...: puts in the programs' critical-error handler,
// calls it as DOS would (INT 24h) once for each AH given (hexadecimal: the
// allowed answers in bits 3 to 5, the kind of error in the others) and
// writes the answer in AL; then puts DOS's handler back. With dos, calls the
// handler the prompt left instead. file gets "before=", "ours=" and "after="
// (the INT 24h vector at each step, SSSS:OOOO), "psp=" (our own segment)
// and one "AH=xx AL=yy" line per call.
#include "../../bench/programs/extras.h"
#include "../../runtime/platform.h"
#include "../../runtime/rt.h"
#include "../../bench/programs/probe.h"

extern "C" const char program_name[] = "CRITERR";

namespace {

// As DOS calls it: AH what happened and which answers are allowed, AL the
// drive, DI the error code, BP:SI the device header. The answer is in AL.
uint8_t raise_critical_error(uint8_t ah)
{
    uint16_t ax = static_cast<uint16_t>(ah << 8);
    asm volatile("push %%ebp\n\t"
                 "xor %%bp, %%bp\n\t"
                 "int $0x24\n\t"
                 "pop %%ebp"
                 : "+a"(ax)
                 : "D"(0), "S"(0)
                 : "ebx", "ecx", "edx", "memory");
    return static_cast<uint8_t>(ax);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || !report_open(argv[1]))
        return 2;
    report_vector("before", 0x24);
    const bool dos = argc > 2 && text_equal(argv[2], "dos");
    if (!dos)
        critical_errors_fail();
    report_vector("ours", 0x24);
    format_to(report, "psp=");
    hex_word(report, psp_segment());
    format_to(report, "\r\n");
    for (int a = dos ? 3 : 2; a < argc; ++a) {
        const uint8_t ah = parse_hex(argv[a]);
        const uint8_t al = raise_critical_error(ah);
        format_to(report, "AH=");
        hex_byte(report, ah);
        format_to(report, " AL=");
        hex_byte(report, al);
        format_to(report, "\r\n");
    }
    critical_errors_dos();
    report_vector("after", 0x24);
    report_close();
    return 0;
}
