// VECTORS file [nn ...]: writes the interrupt vectors nn (hexadecimal; 24,
// the critical-error handler, when none is given) to file, one "nn=SSSS:OOOO"
// line each. Run at the prompt before and after a program, it shows what the
// program left in the vectors.
#include "extras.h"
#include "../../runtime/rt.h"
#include "probe.h"

extern "C" const char program_name[] = "VECTORS";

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

void log_vector(const char* number)
{
    format_to(put, "%s=", number);
    hex_vector(put, get_vector(hex(number)));
    format_to(put, "\r\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || (out = file_create(argv[1])) < 0)
        return 2;
    if (argc == 2)
        log_vector("24");
    for (int a = 2; a < argc; ++a)
        log_vector(argv[a]);
    file_close(out);
    return 0;
}
