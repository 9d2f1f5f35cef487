// Standard output in text mode, buffered only when it is redirected.
#include "platform.h"
#include "rt.h"

namespace {

constexpr int16_t stdout_handle = 1;
constexpr uint16_t buffer_size = 512;

char buffer[buffer_size];
uint16_t used;
// 0 until the first write asks DOS, then 1 for a device, 2 for a file.
uint8_t kind;

bool is_device()
{
    if (kind == 0)
        kind = handle_is_device(stdout_handle) ? 1 : 2;
    return kind == 1;
}

void put_raw(char c)
{
    buffer[used++] = c;
    if (used == buffer_size || is_device())
        out_flush();
}

void put_sink(char c) { out_char(c); }

} // namespace

void out_flush()
{
    if (used != 0)
        file_write(stdout_handle, buffer, used);
    used = 0;
}

void out_char(char c)
{
    if (c == '\n')
        put_raw('\r');
    put_raw(c);
}

void out_str(const char* s)
{
    while (*s != '\0')
        out_char(*s++);
}

void out_printf(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    format(put_sink, fmt, args);
    va_end(args);
}
