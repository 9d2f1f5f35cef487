// INT 24h, the critical-error handler: ours fails the call, so that a
// write-protected or failing disk comes back to the step that met it as an
// error, instead of DOS's "Abort, Retry, Ignore, Fail?" waiting at the
// console for someone who may not be there.
#include "../platform.h"
#include "../rt.h"
#include "dos.h"

extern "C" void fail_critical_error();

// DOS calls it with AH bit 3 set when Fail is allowed and bit 5 when Ignore
// is; an answer that is not allowed becomes Abort, which would end us
// without a word. Fail where DOS allows it, else Ignore, else Fail.
asm(".pushsection .text.fail_critical_error, \"ax\"\n"
    "fail_critical_error:\n"
    "    mov     $3, %al\n"
    "    test    $0x08, %ah\n"
    "    jnz     1f\n"
    "    test    $0x20, %ah\n"
    "    jz      1f\n"
    "    mov     $0, %al\n"
    "1:  iretw\n"
    ".popsection");

namespace {

// The vector as we found it: DOS's own, or the one the parent left.
uint16_t dos_handler_off;
uint16_t dos_handler_seg;

// INT 21h AH=25h: sets the vector of interrupt AL to DS:DX.
void set_vector(uint16_t seg, uint16_t off)
{
    uint16_t ax = 0x2524;
    asm volatile("pushw %%ds\n\t"
                 "mov %w1, %%ds\n\t"
                 "int $0x21\n\t"
                 "popw %%ds"
                 : "+a"(ax)
                 : "r"(seg), "d"(off)
                 : "memory");
}

} // namespace

void critical_errors_fail()
{
    // AH=35h: ES:BX = the vector now.
    uint16_t ax = 0x3524;
    uint16_t seg;
    uint16_t off;
    asm volatile("pushw %%es\n\t"
                 "int $0x21\n\t"
                 "mov %%es, %w0\n\t"
                 "popw %%es"
                 : "=&r"(seg), "=b"(off), "+a"(ax));
    dos_handler_seg = seg;
    dos_handler_off = off;
    uint16_t cs;
    asm("mov %%cs, %w0" : "=r"(cs));
    set_vector(cs, near(reinterpret_cast<const void*>(&fail_critical_error)));
}

void critical_errors_dos()
{
    if (dos_handler_seg != 0)
        set_vector(dos_handler_seg, dos_handler_off);
}
