// ENVRUN bytes program [words...]: starts program with an environment of
// exactly bytes bytes (its strings, their NULs and the closing NUL): ours,
// then filler variables. Ends with the program's exit code, or 255 when it
// could not be started. DOSBox's own shell keeps about 1 KiB of environment;
// this reaches the sizes the shell must cope with.
#include "../../runtime/cmdline.h"
#include "extras.h"
#include "../../runtime/environment.h"
#include "../../runtime/platform.h"
#include "../../runtime/rt.h"

extern "C" const char program_name[] = "ENVRUN";

namespace {

int32_t number(const char* s)
{
    int32_t n = 0;
    while (*s >= '0' && *s <= '9')
        n = n * 10 + (*s++ - '0');
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        out_str("usage: ENVRUN bytes program [words...]\n");
        return 255;
    }
    const int32_t want = number(argv[1]);
    const far_ptr ours = environment_start();
    const uint16_t ours_size = environment_size();
    if (want < ours_size || want > 32000) {
        out_printf("ENVRUN: cannot make %d bytes from %d\n", static_cast<int>(want), ours_size);
        return 255;
    }
    const uint16_t segment = allocate_paragraphs(static_cast<uint16_t>((want + 15) / 16 + 1));
    if (segment == 0) {
        out_str("ENVRUN: no memory\n");
        return 255;
    }
    // Our strings without the closing NUL, then fillers "Znnnn=xxx", each
    // at most 120 bytes with its NUL, the last one sized to make it exact.
    uint16_t at = 0;
    for (; at + 1 < ours_size; ++at)
        far_poke(far_ptr{at, segment}, far_byte(far_ptr{at, ours.seg}));
    uint16_t left = static_cast<uint16_t>(want - 1 - at);
    for (uint16_t k = 0; left > 0; ++k) {
        // A filler needs at least "Znnnn=" and a NUL: 7 bytes.
        uint16_t len = left > 120 ? 120 : left;
        if (left > 120 && left - 120 < 7)
            len = static_cast<uint16_t>(left - 7);
        if (len < 7) {
            out_str("ENVRUN: size not reachable\n");
            return 255;
        }
        const char name[] = {'Z',
                             static_cast<char>('0' + k / 1000 % 10),
                             static_cast<char>('0' + k / 100 % 10),
                             static_cast<char>('0' + k / 10 % 10),
                             static_cast<char>('0' + k % 10),
                             '='};
        for (uint16_t i = 0; i < len - 1; ++i)
            far_poke(far_ptr{at++, segment}, static_cast<uint8_t>(i < sizeof name ? name[i] : 'x'));
        far_poke(far_ptr{at++, segment}, 0);
        left = static_cast<uint16_t>(left - len);
    }
    far_poke(far_ptr{at++, segment}, 0);

    uint8_t tail[tail_max + 2];
    build_tail(argv + 3, tail);
    out_flush();
    const int32_t result = exec_program(argv[2], tail, segment);
    if (result < 0) {
        out_printf("ENVRUN: %s not started, DOS error %d\n", argv[2], -result);
        return 255;
    }
    return static_cast<int>(result & 0xFF);
}
