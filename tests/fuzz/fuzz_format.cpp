// The formatter against a plain model of it: format strings built from the
// input (literals, %s %t %c %d with widths of up to five digits, and
// conversions it does not know), with arguments that match them.
#include <string.h>

#include <algorithm>
#include <string>

#include "../../runtime/rt.h"
#include "fuzz_input.h"

extern "C" const char program_name[] = "FUZZ";

namespace {

std::string sunk;
void sink(char c) { sunk.push_back(c); }

std::string right_aligned(const std::string& text, uint32_t width)
{
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// A text field: exactly width columns, cut, filled, controls as '?'; the
// whole text so without a width.
std::string field(std::string text, uint32_t width)
{
    if (width != 0)
        text = text.substr(0, width);
    for (char& c : text)
        if (static_cast<uint8_t>(c) < ' ')
            c = '?';
    return width == 0 ? text : text + std::string(width - text.size(), ' ');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in{data, size};
    std::string fmt;
    std::string expected;
    // Every argument is passed in a 64-bit slot, so %d and %c read the low
    // half of one and %s the whole: the System V varargs layout.
    intptr_t args[16] = {};
    std::string strings[16];
    int used = 0;
    while (!in.empty() && fmt.size() < 400) {
        const uint8_t op = in.byte();
        if (op < 0xA0 || used == 16) {
            const char c = static_cast<char>(in.byte());
            if (c == '\0' || c == '%')
                continue;
            fmt += c;
            expected += c;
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
            fmt += head + "d";
            expected += head + "d";
            continue;
        }
        const uint32_t width = width_text.empty() ? 0 : static_cast<uint32_t>(atoi(width_text.c_str()));
        switch (in.byte() % 6) {
        case 0:
        case 1: {
            strings[used] = in.bytes(in.byte() % 48);
            strings[used].erase(std::find(strings[used].begin(), strings[used].end(), '\0'), strings[used].end());
            const bool text_field = op & 1;
            args[used] = reinterpret_cast<intptr_t>(strings[used].c_str());
            fmt += head + (text_field ? "t" : "s");
            expected += text_field ? field(strings[used], width) : right_aligned(strings[used], width);
            ++used;
            break;
        }
        case 2: {
            const char c = static_cast<char>(in.byte() | 1); // never NUL
            args[used++] = c;
            fmt += head + "c";
            expected += right_aligned(std::string(1, c), width);
            break;
        }
        case 3:
        case 4: {
            const int32_t v = in.int32();
            args[used++] = v;
            fmt += head + "d";
            expected += right_aligned(std::to_string(v), width);
            break;
        }
        default: {
            // A letter that is no conversion, or a second '%': shown as it stands.
            const char c = "xlq-%"[in.byte() % 5];
            fmt += head + c;
            expected += head + c;
            if (c == '%') {
                // The second '%' starts over: give it a letter that is none.
                fmt += "x";
                expected += "x";
            }
            break;
        }
        }
    }
    // A '%' at the very end is shown as it stands.
    if (in.size == 0 && size % 7 == 3) {
        fmt += "%1";
        expected += "%1";
    }
    sunk.clear();
    format_to(sink, fmt.c_str(), args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7], args[8],
              args[9], args[10], args[11], args[12], args[13], args[14], args[15]);
    FUZZ_CHECK(sunk == expected);
    return 0;
}
