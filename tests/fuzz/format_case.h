// A case for the formatter built from fuzz input bytes: a format string of
// literals, %s %t %c %d with widths of up to five digits and conversions it
// does not know, the arguments that match it, and what a plain model of the
// formatter makes of them. The fuzz target checks the portable formatter
// with it; the bench has DOS's formatter, written by hand, format thousands.
#pragma once

#include <stdint.h>
#include <stdlib.h>

#include <algorithm>
#include <string>

#include "fuzz_input.h"

struct FormatCase {
    std::string fmt;
    std::string expected;
    // Every argument takes a slot of a pointer's size, so %d and %c read the
    // low part of one and %s the whole: varargs as both platforms pass them.
    intptr_t args[16] = {};
    std::string strings[16];
    // Each argument's kind: 'd', 'c', 's' or 't'.
    char kinds[16] = {};
    int used = 0;
};

namespace format_model {

inline std::string right_aligned(const std::string& text, uint32_t width)
{
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// A text field: exactly width columns, cut, filled, controls as '?'; the
// whole text so without a width.
inline std::string field(std::string text, uint32_t width)
{
    if (width != 0)
        text = text.substr(0, width);
    for (char& c : text)
        if (static_cast<uint8_t>(c) < ' ')
            c = '?';
    return width == 0 ? text : text + std::string(width - text.size(), ' ');
}

} // namespace format_model

// Builds into c (fresh, and not moved afterwards: its text arguments point
// into it) the case that in (input_size bytes in all) describes.
inline void format_case(FuzzInput in, size_t input_size, FormatCase& c)
{
    using namespace format_model;
    while (!in.empty() && c.fmt.size() < 400) {
        const uint8_t op = in.byte();
        if (op < 0xA0 || c.used == 16) {
            const char ch = static_cast<char>(in.byte());
            if (ch == '\0' || ch == '%')
                continue;
            c.fmt += ch;
            c.expected += ch;
            continue;
        }
        const uint8_t digits = (op >> 1) % 6; // 0 to 5
        std::string width_text;
        for (uint8_t k = 0; k < digits; ++k)
            width_text += static_cast<char>('0' + (k == 0 ? 1 + in.byte() % 9 : in.byte() % 10));
        const std::string head = "%" + width_text;
        if (digits == 5) {
            // The width stops growing at four digits: the fifth and the
            // letter behind it are plain text.
            c.fmt += head + "d";
            c.expected += head + "d";
            continue;
        }
        const uint32_t width = width_text.empty() ? 0 : static_cast<uint32_t>(atoi(width_text.c_str()));
        switch (in.byte() % 6) {
        case 0:
        case 1: {
            c.strings[c.used] = in.bytes(in.byte() % 48);
            std::string& text = c.strings[c.used];
            text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
            const bool text_field = op & 1;
            c.args[c.used] = reinterpret_cast<intptr_t>(text.c_str());
            c.fmt += head + (text_field ? "t" : "s");
            c.expected += text_field ? field(text, width) : right_aligned(text, width);
            c.kinds[c.used++] = text_field ? 't' : 's';
            break;
        }
        case 2: {
            const char ch = static_cast<char>(in.byte() | 1); // never NUL
            c.kinds[c.used] = 'c';
            c.args[c.used++] = ch;
            c.fmt += head + "c";
            c.expected += right_aligned(std::string(1, ch), width);
            break;
        }
        case 3:
        case 4: {
            const int32_t v = in.int32();
            c.kinds[c.used] = 'd';
            c.args[c.used++] = v;
            c.fmt += head + "d";
            c.expected += right_aligned(std::to_string(v), width);
            break;
        }
        default: {
            // A letter that is no conversion, or a second '%': shown as it stands.
            const char ch = "xlq-%"[in.byte() % 5];
            c.fmt += head + ch;
            c.expected += head + ch;
            if (ch == '%') {
                // The second '%' starts over: give it a letter that is none.
                c.fmt += "x";
                c.expected += "x";
            }
            break;
        }
        }
    }
    // A '%' at the very end is shown as it stands.
    if (in.size == 0 && input_size % 7 == 3) {
        c.fmt += "%1";
        c.expected += "%1";
    }
}
