// From the start-up code to main: memory, arguments, exit status.
#include "../cmdline.h"
#include "../rt.h"
#include "dos.h"

int main(int argc, char** argv);

extern "C" char __stack_top[];

namespace {

// The command tail in our own PSP: a length byte at 80h, the text from 81h.
constexpr uint16_t psp_tail = 0x80;

// INT 21h AH=4Ah: keep only code, data and stack; the rest goes back to DOS
// for the program we start. The segment base is the PSP, so offsets count
// from the PSP's first byte.
void shrink_memory()
{
    const uint16_t paragraphs = static_cast<uint16_t>((near(__stack_top) + 15u) >> 4);
    dos_regs r{0x4A00, paragraphs, 0, 0, 0, 0};
    int21(r);
}

} // namespace

extern "C" [[noreturn]] void start_program()
{
    shrink_memory();
    // The arguments live on the stack: it is reserved anyway, data is not.
    const auto* tail = reinterpret_cast<const volatile uint8_t*>(psp_tail);
    char text[128];
    uint16_t length = tail[0] > 127 ? 127 : tail[0];
    for (uint16_t i = 0; i < length; ++i)
        text[i] = static_cast<char>(tail[1 + i]);
    char store[128 + 64 + 2];
    char* argv[66];
    static char no_path[] = "";
    argv[0] = no_path;
    const int16_t argc = split_arguments(text, length, store, sizeof store, argv + 1, 64);
    exit_program(static_cast<int16_t>(main(argc + 1, argv)));
}
