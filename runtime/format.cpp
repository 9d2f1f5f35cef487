// A small printf against one character sink: exactly what the programs' texts use.
#include "rt.h"

void format(sink_fn sink, const char* fmt, va_list args)
{
    for (char c; (c = *fmt++) != '\0';) {
        if (c != '%') {
            sink(c);
            continue;
        }
        const char* const rest = fmt;
        const bool left = *fmt == '-';
        fmt += left;
        int16_t width = 0;
        while (*fmt >= '0' && *fmt <= '9' && width < 1000)
            width = static_cast<int16_t>(width * 10 + (*fmt++ - '0'));
        // A precision takes at most that many characters of a text.
        int16_t most = 0x7FFF;
        if (*fmt == '.') {
            most = 0;
            while (*++fmt >= '0' && *fmt <= '9' && most < 1000)
                most = static_cast<int16_t>(most * 10 + (*fmt - '0'));
        }

        // Every conversion becomes a NUL-terminated text, then is padded.
        char buf[12];
        const char* text = buf;
        buf[1] = '\0';
        const char conversion = *fmt++;
        switch (conversion) {
        case 's':
        case 't':
            text = va_arg(args, const char*);
            if (text == nullptr)
                text = "";
            break;
        case 'c':
            buf[0] = static_cast<char>(va_arg(args, int));
            break;
        case 'd': {
            const int32_t value = va_arg(args, int32_t);
            // Unsigned arithmetic, so that the most negative value is printed too.
            uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
            char* p = buf + sizeof buf - 1;
            *p = '\0';
            do {
                *--p = static_cast<char>('0' + magnitude % 10);
                magnitude /= 10;
            } while (magnitude != 0);
            if (value < 0)
                *--p = '-';
            text = p;
            break;
        }
        case '%':
            buf[0] = '%';
            break;
        default:
            // Not a conversion we know: show it as it stands.
            sink('%');
            fmt = rest;
            continue;
        }
        int16_t length = 0;
        while (length < most && text[length] != '\0')
            ++length;
        int16_t pad = static_cast<int16_t>(width - length);
        while (!left && pad-- > 0)
            sink(' ');
        // %t: a text whose control characters, which would move the cursor
        // or end the line, show as '?'.
        for (; length-- > 0; ++text)
            sink(conversion == 't' && static_cast<uint8_t>(*text) < ' ' ? '?' : *text);
        while (left && pad-- > 0)
            sink(' ');
    }
}

void format_to(sink_fn sink, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    format(sink, fmt, args);
    va_end(args);
}
