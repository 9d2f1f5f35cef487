// CLOSERUN handles program [words...]: closes the standard handles named by
// the digits of handles (0, 1 and 2 in any mix, say 01), then runs program
// with the words and ends with its exit code, as a launcher that leaves
// them closed does; 255 when it could not be started.
#include "../../runtime/cmdline.h"
#include "../../runtime/platform.h"
#include "../../runtime/rt.h"

extern "C" const char program_name[] = "CLOSERUN";

int main(int argc, char** argv)
{
    if (argc < 3) {
        out_str("usage: CLOSERUN handles program [words...]\n");
        return 255;
    }
    uint8_t tail[tail_max + 2];
    build_tail(argv + 3, tail);
    out_flush();
    for (const char* d = argv[1]; *d != '\0'; ++d)
        if (*d >= '0' && *d <= '2')
            file_close(static_cast<int16_t>(*d - '0'));
    const int32_t result = exec_program(argv[2], tail, 0);
    return result < 0 ? 255 : static_cast<int>(result & 0xFF);
}
