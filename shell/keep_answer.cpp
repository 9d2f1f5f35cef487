// The one-key answer to the keep question.
#include "../runtime/rt.h"
#include "break_policy.h"
#include "shell.h"

uint8_t get_ch()
{
    // The end of redirected input answers nothing, which is not a yes.
    int16_t code = in_key();
    if (code < 0)
        code = 0;
    if (code >= 'A' && code <= 'Z')
        code += 32;
    // A Ctrl-C typed ahead behind a yes would be noticed at its echo: from
    // the yes on, Ctrl-C waits until the game is stored.
    if (code == 'y')
        break_hold();
    if (code >= 'a' && code <= 'z')
        out_char(static_cast<char>(code));
    else if (ends_run(code))
        exit_program(0);
    out_str("\n");
    return static_cast<uint8_t>(code);
}
