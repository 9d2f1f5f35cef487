// The one way a program ends: standard output first, then the process.
#include "platform.h"
#include "rt.h"

void exit_program(int16_t status)
{
    out_flush();
    terminate(status);
}
