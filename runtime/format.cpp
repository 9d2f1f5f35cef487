// A small printf against one character sink: exactly what the programs'
// texts use, and no more, so that it stays small in memory. Built for the
// host; DOS has it by hand in runtime/dos/format.S, compared with this one
// by the bench (FORMAT.EXE).
#include "rt.h"

namespace {

sink_fn out;

void blanks(uint16_t n)
{
    while (n-- != 0)
        out(' ');
}

} // namespace

void format(sink_fn sink, const char* fmt, va_list args)
{
    out = sink;
    for (char c; (c = *fmt++) != '\0';) {
        if (c != '%') {
            sink(c);
            continue;
        }
        const char* const rest = fmt;
        uint16_t width = 0;
        for (uint8_t digit; (digit = static_cast<uint8_t>(*fmt - '0')) < 10 && width < 1000; ++fmt)
            width = static_cast<uint16_t>(width * 10 + digit);
        // Every conversion becomes a NUL-terminated text, then is laid out.
        char buf[12];
        char* text = buf + sizeof buf - 1;
        *text = '\0';
        const char conversion = *fmt++;
        if (conversion == 's' || conversion == 't') {
            text = va_arg(args, char*);
        } else if (conversion == 'd') {
            const int32_t value = va_arg(args, int32_t);
            // Unsigned arithmetic, so that the most negative value is printed too.
            uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
            do {
                *--text = static_cast<char>('0' + magnitude % 10);
                magnitude /= 10;
            } while (magnitude != 0);
            if (value < 0)
                *--text = '-';
        } else if (conversion == 'c') {
            *--text = static_cast<char>(va_arg(args, int));
        } else {
            // Not a conversion we know: it stands as it is.
            sink('%');
            fmt = rest;
            continue;
        }
        // A control character of a %t text, which would move the cursor or
        // end the line, shows as '?'.
        const bool shown = conversion == 't';
        uint16_t length = 0;
        if (shown && width != 0) {
            // A text field of exactly width columns: cut, filled with blanks.
            for (; length < width && text[length] != '\0'; ++length)
                sink(static_cast<uint8_t>(text[length]) < ' ' ? '?' : text[length]);
            blanks(width - length);
            continue;
        }
        while (text[length] != '\0')
            ++length;
        if (width > length)
            blanks(width - length);
        for (; *text != '\0'; ++text)
            sink(shown && static_cast<uint8_t>(*text) < ' ' ? '?' : *text);
    }
}
