// The formatter's variadic entry, for both platforms' formatters.
#include "rt.h"

void format_to(sink_fn sink, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    format(sink, fmt, args);
    va_end(args);
}
