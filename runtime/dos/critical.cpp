// INT 24h, the critical-error handler: ours fails the call, so that a
// write-protected or failing disk comes back to the step that met it as an
// error, instead of DOS's "Abort, Retry, Ignore, Fail?" waiting at the
// console for someone who may not be there.
#include "../platform.h"
#include "../rt.h"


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

// The vector as we found it: DOS's own, or the one the parent left; and the
// two calls that swap it with ours, in 16-bit code by hand, as they stay in
// memory while the game runs. Each keeps every register.
asm(".pushsection .bss.dos_critical_handler, \"aw\", @nobits\n"
    "dos_handler:\n"
    "    .skip 4\n"
    ".popsection");

// AH=35h: ES:BX = the vector now; AH=25h: DS:DX = ours.
[[gnu::naked]] void critical_errors_fail()
{
    asm("pushal\n\t"
        "pushw   %es\n\t"
        "mov     $0x3524, %ax\n\t"
        "int     $0x21\n\t"
        "mov     %bx, dos_handler\n\t"
        "mov     %es, dos_handler+2\n\t"
        "popw    %es\n\t"
        "mov     $fail_critical_error, %dx\n\t"
        "mov     $0x2524, %ax\n\t"
        "int     $0x21\n\t"
        "popal\n\t"
        "retl");
}

// AH=25h: DS:DX = the vector kept; none kept, none put back.
[[gnu::naked]] void critical_errors_dos()
{
    asm("pushal\n\t"
        "pushw   %ds\n\t"
        "lds     dos_handler, %dx\n\t"
        "mov     %ds, %ax\n\t"
        "test    %ax, %ax\n\t"
        "jz      1f\n\t"
        "mov     $0x2524, %ax\n\t"
        "int     $0x21\n"
        "1:\n\t"
        "popw    %ds\n\t"
        "popal\n\t"
        "retl");
}
