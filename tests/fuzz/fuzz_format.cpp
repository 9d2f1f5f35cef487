// The formatter against a plain model of it, on cases built from the input
// (format_case.h).
#include "../../runtime/rt.h"
#include "format_case.h"

extern "C" const char program_name[] = "FUZZ";

namespace {

std::string sunk;
void sink(char c) { sunk.push_back(c); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FormatCase c;
    format_case(FuzzInput{data, size}, size, c);
    sunk.clear();
    const intptr_t* a = c.args;
    format_to(sink, c.fmt.c_str(), a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12],
              a[13], a[14], a[15]);
    FUZZ_CHECK(sunk == c.expected);
    return 0;
}
