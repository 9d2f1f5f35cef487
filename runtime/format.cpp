// A small printf against one character sink: exactly what the programs' texts use.
#include "rt.h"

namespace {

void pad(sink_fn sink, int32_t count)
{
    while (count-- > 0)
        sink(' ');
}

// Writes the decimal digits of value into the end of buf; returns the first.
char* decimal(char* end, int32_t value)
{
    // Unsigned arithmetic, so that the most negative value is printed too.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    char* p = end;
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--p = '-';
    return p;
}

} // namespace

void format(sink_fn sink, const char* fmt, va_list args)
{
    while (*fmt != '\0') {
        if (*fmt != '%') {
            sink(*fmt++);
            continue;
        }
        const char* start = fmt++;
        bool left = false;
        if (*fmt == '-') {
            left = true;
            ++fmt;
        }
        int32_t width = 0;
        while (*fmt >= '0' && *fmt <= '9' && width < 1000)
            width = width * 10 + (*fmt++ - '0');

        char digits[12];
        char one[1];
        const char* text;
        int32_t length;
        switch (*fmt) {
        case 's':
            text = va_arg(args, const char*);
            if (text == nullptr)
                text = "";
            length = text_length(text);
            break;
        case 'c':
            one[0] = static_cast<char>(va_arg(args, int));
            text = one;
            length = 1;
            break;
        case 'd':
            text = decimal(digits + sizeof digits, va_arg(args, int));
            length = static_cast<int32_t>(digits + sizeof digits - text);
            break;
        case '%':
            sink('%');
            ++fmt;
            continue;
        default:
            // Not a conversion we know: show it as it stands.
            while (start != fmt && *start != '\0')
                sink(*start++);
            continue;
        }
        ++fmt;
        if (!left)
            pad(sink, width - length);
        for (int32_t i = 0; i < length; ++i)
            sink(text[i]);
        if (left)
            pad(sink, width - length);
    }
}

void format_to(sink_fn sink, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    format(sink, fmt, args);
    va_end(args);
}
