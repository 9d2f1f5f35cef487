// STRAT n [hole=P] [leave=P] [program [words...]]: sets DOS's allocation strategy to n
// (INT 21h AX=5801h: 0 first fit, 1 best fit, 2 last fit). With hole=P it
// first leaves a free block of P paragraphs behind a block of its own that
// stays allocated, so that the next allocations find a hole low in memory.
// With leave=P it takes the largest free block but P paragraphs, which stay
// free above what it took, so that a program runs short of memory.
// With a program it starts it, then puts first fit back and frees what it
// took; its exit status is the program's, or 255 when it was not started.
// Without one the strategy stays for the programs that follow.
#include "../../bench/programs/extras.h"
#include "../../runtime/cmdline.h"
#include "../../runtime/dos/dos.h"
#include "../../runtime/platform.h"
#include "../../runtime/rt.h"

extern "C" const char program_name[] = "STRAT";

namespace {

uint16_t number(const char* s)
{
    uint16_t n = 0;
    while (*s >= '0' && *s <= '9')
        n = static_cast<uint16_t>(n * 10 + (*s++ - '0'));
    return n;
}

void free_block(uint16_t segment)
{
    asm volatile("pushw %%es\n\tmov %w0, %%es\n\tmov $0x49, %%ah\n\tint $0x21\n\tpopw %%es"
                 : "+a"(segment)
                 :
                 : "cc", "memory");
}

void set_strategy(uint16_t n)
{
    bool carry;
    int21(0x5801, n, 0, 0, carry);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 255;
    int a = 2;
    uint16_t pin = 0;
    const char* value;
    if (a < argc && word_value(argv[a], "hole=", &value)) {
        const uint16_t hole = allocate_paragraphs(number(value));
        pin = allocate_paragraphs(1);
        if (hole != 0)
            free_block(hole);
        ++a;
    }
    uint16_t eaten = 0;
    if (a < argc && word_value(argv[a], "leave=", &value)) {
        // One paragraph more for the free block's own MCB.
        const uint16_t leave = number(value), largest = largest_free_paragraphs();
        if (largest > leave + 1)
            eaten = allocate_paragraphs(static_cast<uint16_t>(largest - leave - 1));
        ++a;
    }
    set_strategy(number(argv[1]));
    if (a >= argc)
        return 0;
    uint8_t tail[tail_max + 2];
    build_tail(argv + a + 1, tail);
    const int32_t result = exec_program(argv[a], tail, 0);
    set_strategy(0);
    if (pin != 0)
        free_block(pin);
    if (eaten != 0)
        free_block(eaten);
    return result < 0 ? 255 : static_cast<int>(result & 0xFF);
}
