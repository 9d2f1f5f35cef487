// CRITERR file [dos] ah...: puts in the programs' critical-error handler,
// calls it as DOS would (INT 24h) once for each AH given (hexadecimal: the
// allowed answers in bits 3 to 5, the kind of error in the others) and
// writes the answer in AL; then puts DOS's handler back. With dos, calls the
// handler the prompt left instead. file gets "before=", "ours=" and "after="
// (the INT 24h vector at each step, SSSS:OOOO), "psp=" (our own segment)
// and one "AH=xx AL=yy" line per call.
#include "extras.h"
#include "../../runtime/platform.h"
#include "../../runtime/rt.h"
#include "probe.h"

extern "C" const char program_name[] = "CRITERR";

namespace {

int16_t out = -1;

void put(char c)
{
    file_write(out, &c, 1);
}

uint8_t hex(const char* s)
{
    uint8_t n = 0;
    for (; *s != '\0'; ++s) {
        const char c = *s >= 'a' ? static_cast<char>(*s - 32) : *s;
        n = static_cast<uint8_t>(n << 4 | (c >= 'A' ? c - 'A' + 10 : c - '0'));
    }
    return n;
}

void hex_byte(uint8_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    put(digits[value >> 4]);
    put(digits[value & 15]);
}

void log_vector(const char* label)
{
    format_to(put, "%s=", label);
    hex_vector(put, get_vector(0x24));
    format_to(put, "\r\n");
}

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
    if (argc < 2 || (out = file_create(argv[1])) < 0)
        return 2;
    log_vector("before");
    const bool dos = argc > 2 && text_equal(argv[2], "dos");
    if (!dos)
        critical_errors_fail();
    log_vector("ours");
    format_to(put, "psp=");
    hex_word(put, psp_segment());
    format_to(put, "\r\n");
    for (int a = dos ? 3 : 2; a < argc; ++a) {
        const uint8_t ah = hex(argv[a]);
        const uint8_t al = raise_critical_error(ah);
        format_to(put, "AH=");
        hex_byte(ah);
        format_to(put, " AL=");
        hex_byte(al);
        format_to(put, "\r\n");
    }
    critical_errors_dos();
    log_vector("after");
    file_close(out);
    return 0;
}
