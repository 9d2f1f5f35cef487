// From the start-up code to main: standard handles, memory, arguments,
// exit status.
#include "../cmdline.h"
#include "../rt.h"
#include "dos.h"

int main(int argc, char** argv);

STARTUP_DATA static const char nul_device[] = "NUL";

// A standard handle the parent left closed would be the number DOS gives
// the next file we open, and what we print would land in that file: each
// closed one is opened on NUL. DOS gives the lowest free number, so in
// order each open takes the handle just found closed. Called by crt0.S.
extern "C" STARTUP_CODE void standard_handles_open()
{
    for (uint16_t handle = 0; handle < 3; ++handle) {
        bool closed;
        // AX=4400h fails (error 6) on a handle that is not open.
        int21(0x4400, handle, 0, 0, closed);
        if (closed)
            int21(0x3D02, 0, 0, near(nul_device), closed);
    }
}

namespace {

// The command tail in our own PSP: a length byte at 80h, the text from 81h.
constexpr uint16_t psp_tail = 0x80;
constexpr uint16_t max_args = 64;

// argv[0] is not the program path, which nothing here needs; it is empty.
STARTUP_CODE int16_t read_arguments(char* store, uint16_t store_size, char** argv)
{
    const auto* tail = reinterpret_cast<const char*>(psp_tail + 1);
    const uint8_t length = *reinterpret_cast<const uint8_t*>(psp_tail);
    static char no_path[] = "";
    argv[0] = no_path;
    return static_cast<int16_t>(
        1 + split_arguments(tail, length > 127 ? 127 : length, store, store_size, argv + 1, max_args));
}

} // namespace

extern "C" [[noreturn]] void start_program()
{
    // Everything beyond code, data, stack and the start-up part goes back
    // to DOS at once; the rest follows before the game is loaded.
    keep_own_memory();
    // The arguments live on the stack: it is reserved anyway, data is not.
    char store[128 + max_args + 2];
    char* argv[max_args + 2];
    const int16_t argc = read_arguments(store, sizeof store, argv);
    exit_program(static_cast<int16_t>(main(argc, argv)));
}
