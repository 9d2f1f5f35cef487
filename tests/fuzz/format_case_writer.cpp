// format_case_writer SEED COUNT CASES MODEL: writes COUNT formatter cases,
// built as the fuzz target builds them from random inputs (format_case.h),
// for FORMAT.EXE to format in DOS. CASES holds, for each case, its format
// string and a NUL, the count of its arguments in a byte, and each argument
// as its kind and value: 'd' and 4 bytes little-endian, 'c' and a byte, 's'
// or 't' and a text with its NUL. MODEL gets what the model makes of each,
// followed by "|\r\n", as FORMAT writes it.
#include <stdio.h>
#include <stdlib.h>

#include <random>
#include <string>
#include <vector>

#include "format_case.h"

int main(int argc, char** argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: %s SEED COUNT CASES MODEL\n", argv[0]);
        return 2;
    }
    std::mt19937 random(static_cast<uint32_t>(strtoul(argv[1], nullptr, 10)));
    const long count = strtol(argv[2], nullptr, 10);
    FILE* cases = fopen(argv[3], "wb");
    FILE* model = fopen(argv[4], "wb");
    if (cases == nullptr || model == nullptr)
        return 1;
    for (long n = 0; n < count;) {
        // Inputs as long as the fuzz target's in script/test.
        std::vector<uint8_t> input(random() % 513);
        for (uint8_t& b : input)
            b = static_cast<uint8_t>(random());
        FormatCase c;
        format_case(FuzzInput{input.data(), input.size()}, input.size(), c);
        if (c.expected.size() > 400)
            continue;
        ++n;
        fwrite(c.fmt.c_str(), 1, c.fmt.size() + 1, cases);
        fputc(c.used, cases);
        for (int k = 0; k < c.used; ++k) {
            fputc(c.kinds[k], cases);
            if (c.kinds[k] == 'd') {
                const auto v = static_cast<uint32_t>(c.args[k]);
                for (int shift = 0; shift < 32; shift += 8)
                    fputc(static_cast<int>(v >> shift & 0xFF), cases);
            } else if (c.kinds[k] == 'c') {
                fputc(static_cast<int>(c.args[k] & 0xFF), cases);
            } else {
                fwrite(c.strings[k].c_str(), 1, c.strings[k].size() + 1, cases);
            }
        }
        fwrite(c.expected.data(), 1, c.expected.size(), model);
        fputs("|\r\n", model);
    }
    return fclose(cases) != 0 || fclose(model) != 0;
}
