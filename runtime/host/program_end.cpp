// The end of a whole program on the host, where main's return does not pass
// through the DOS start-up code: standard output is written out as DOS's
// exit_program would, and the text screen is written to the file that
// KRT_SCREEN names, in the layout of the DOS bench's screen dumps (mode,
// columns, cursor row and column, then 25 rows of character and attribute).
// Linked into krtrun_host and krttop_host only.
#include <stdio.h>
#include <stdlib.h>

#include "../rt.h"
#include "host.h"

namespace {

void dump_screen()
{
    const char* path = getenv("KRT_SCREEN");
    if (path == nullptr || *path == '\0')
        return;
    FILE* f = fopen(path, "wb");
    if (f == nullptr)
        return;
    const unsigned char head[] = {host::mode, static_cast<unsigned char>(host::columns), host::cursor_row,
                                  host::cursor_col};
    fwrite(head, 1, sizeof head, f);
    for (uint16_t cell : host::screen) {
        const unsigned char bytes[] = {static_cast<unsigned char>(cell), static_cast<unsigned char>(cell >> 8)};
        fwrite(bytes, 1, sizeof bytes, f);
    }
    fclose(f);
}

void at_end()
{
    out_flush();
    dump_screen();
}

[[maybe_unused]] const int registered = atexit(at_end);

} // namespace
