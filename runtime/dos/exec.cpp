// INT 21h AX=4B00h: load and execute a program, and wait for it.
#include "../platform.h"
#include "../rt.h"
#include "dos.h"

namespace {

struct [[gnu::packed]] exec_block {
    uint16_t environment;
    uint16_t tail_off, tail_seg;
    uint16_t fcb1_off, fcb1_seg;
    uint16_t fcb2_off, fcb2_seg;
};
static_assert(sizeof(exec_block) == 14);

// DOS 2 loses SS:SP in EXEC, and a 32-bit child may leave the high half of
// ESP changed: both are kept here and restored in full, CS-relative.
uint32_t saved_esp;
uint16_t saved_ss;

} // namespace

int32_t exec_program(const char* path, const uint8_t* tail, uint16_t environment, int16_t* error)
{
    uint16_t ds;
    asm volatile("mov %%ds, %0" : "=r"(ds));
    // The parent's FCBs at PSP:5Ch and PSP:6Ch, as COMMAND.COM parsed them;
    // the segment base is the PSP.
    const exec_block block{environment, near(tail), ds, 0x5C, ds, 0x6C, ds};
    uint16_t ax = 0x4B00;
    uint16_t bx = near(&block);
    uint16_t dx = near(path);
    bool carry;
    asm volatile("push %%ebp\n\t"
                 "pushw %%ds\n\t"
                 "pushw %%es\n\t"
                 "mov %%ss, %%cs:%c[ss]\n\t"
                 "mov %%esp, %%cs:%c[sp]\n\t"
                 "int $0x21\n\t"
                 "cli\n\t"
                 "mov %%cs:%c[ss], %%ss\n\t"
                 "mov %%cs:%c[sp], %%esp\n\t"
                 "sti\n\t"
                 "popw %%es\n\t"
                 "popw %%ds\n\t"
                 "pop %%ebp"
                 : "=@ccc"(carry), "+a"(ax), "+b"(bx), "+d"(dx)
                 : [ss] "i"(&saved_ss), [sp] "i"(&saved_esp)
                 : "ecx", "esi", "edi", "memory");
    if (carry) {
        *error = static_cast<int16_t>(ax);
        return -1;
    }
    // AH=4Dh: AL = exit code, AH = how the program ended.
    return int21(0x4D00, 0, 0, 0, carry);
}
