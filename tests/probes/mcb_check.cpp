// MCBCHECK [file]: walks DOS's memory control block chain and writes it to
// file, a line per block (segment, signature, owner, size in paragraphs, the
// name DOS keeps in the block), then "chain=ok blocks=N" or
// "chain=broken at SSSS". Exit status 0 for a whole chain, 1 for a broken
// one, 2 when file cannot be written. A whole chain is 'M' blocks, each
// followed by the next at segment + size + 1, up to one 'Z'.
#include "../../bench/programs/extras.h"
#include "../../runtime/rt.h"
#include "../../bench/programs/probe.h"

extern "C" const char program_name[] = "MCBCHECK";

namespace {

constexpr uint16_t most_blocks = 1000;
void name_of(uint16_t segment)
{
    // DOS 4 and later keep the owner's program name in bytes 8 to 15.
    for (uint16_t i = 8; i < 16; ++i) {
        const uint8_t c = far_byte(far_ptr{i, segment});
        if (c == 0)
            break;
        report(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Without a file, C:\CHAIN.TXT: a program started with an empty tail
    // (the stand-in game's run=) can show the chain while it runs.
    if (!report_open(argc < 2 ? "C:\\CHAIN.TXT" : argv[1]))
        return 2;
    uint16_t segment = first_memory_block();
    bool whole = false;
    uint16_t blocks = 0;
    for (; blocks < most_blocks; ++blocks) {
        const memory_block b = memory_block_at(segment);
        if (b.signature != 'M' && b.signature != 'Z')
            break;
        hex_word(report, b.segment);
        format_to(report, " %c ", b.signature);
        hex_word(report, b.owner);
        report(' ');
        hex_word(report, b.size);
        report(' ');
        name_of(segment);
        format_to(report, "\r\n");
        if (b.signature == 'Z') {
            whole = true;
            ++blocks;
            break;
        }
        const uint32_t next = static_cast<uint32_t>(segment) + b.size + 1;
        if (next > 0xFFFF)
            break;
        segment = static_cast<uint16_t>(next);
    }
    if (whole) {
        format_to(report, "chain=ok blocks=%d\r\n", blocks);
    } else {
        format_to(report, "chain=broken at ");
        hex_word(report, segment);
        format_to(report, "\r\n");
    }
    report_close();
    return whole ? 0 : 1;
}
