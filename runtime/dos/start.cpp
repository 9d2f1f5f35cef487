// From the start-up code to main: memory, arguments, exit status.
#include "../cmdline.h"
#include "../rt.h"
#include "dos.h"

int main(int argc, char** argv);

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
