// Standard output in text mode, buffered only when it is redirected. Built
// for the host; DOS has the same rules by hand in runtime/dos/stdout.S, its
// buffer above the stack, in memory the game may have while it runs.
#include "output.h"
#include "platform.h"
#include "rt.h"

namespace {

constexpr int16_t stdout_handle = 1;
constexpr uint16_t buffer_size = 512;

char buffer[buffer_size];
// Without the buffer's memory (a program stayed resident above us) output
// goes out a byte at a time from here, which is ours for good.
char one_byte;
char* space = buffer;
uint16_t room = buffer_size;
uint16_t used;
// Set by a write that failed or fell short: nothing more is written.
bool dropped;

// Console or file, asked of DOS once, at the first write.
enum class target : uint8_t { unknown, file, console };
target kind;

// A console gets every call's text at once, so a prompt stands on the
// screen before input is read and keeps its place among direct writes.
void done()
{
    if (kind == target::unknown)
        kind = handle_is_device(stdout_handle) ? target::console : target::file;
    if (kind == target::console)
        out_flush();
}

} // namespace

void out_put(char c)
{
    if (c == '\n')
        out_put('\r');
    space[used++] = c;
    if (used == room)
        out_flush();
}

void out_buffer_lost()
{
    space = &one_byte;
    room = 1;
}

void out_reset()
{
    space = buffer;
    room = buffer_size;
    used = 0;
    dropped = false;
    kind = target::unknown;
}

void out_drop() { dropped = true; }

void out_flush()
{
    if (used != 0 && !dropped && file_write(stdout_handle, space, used) != static_cast<int16_t>(used))
        dropped = true;
    used = 0;
}

void out_char(char c)
{
    out_put(c);
    done();
}

void out_str(const char* s)
{
    while (*s != '\0')
        out_put(*s++);
    done();
}

void out_printf(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    format(out_put, fmt, args);
    va_end(args);
    done();
}
