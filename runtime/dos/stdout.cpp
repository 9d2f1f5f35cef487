// Formatted standard output, straight into the buffer of stdout.S.
#include "../rt.h"

// stdout.S's end of a call.
extern "C" void stdout_done();

void out_printf(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    format(out_put, fmt, args);
    va_end(args);
    stdout_done();
}
