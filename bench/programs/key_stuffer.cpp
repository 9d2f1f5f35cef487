// KEYS text: types text into the BIOS keyboard buffer for the next program.
// The DOS command line cannot carry every key, so: ~ is Enter, ^X a control
// key (^[ Esc, ^C Ctrl-C), #hh an extended key by scan code (#3B is F1),
// @hhcc a key by scan code and character (@48E0 is the grey Up arrow of an
// enhanced keyboard), \x the character x itself. Blanks between words count
// as typed blanks.
#include "extras.h"
#include "../../runtime/rt.h"

extern "C" const char program_name[] = "KEYS";

namespace {

uint8_t hex(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<uint8_t>(c - 'A' + 10);
    return 0;
}

uint8_t scan_for(uint8_t c)
{
    switch (c) {
    case '\r':
        return 0x1C;
    case 27:
        return 0x01;
    case 3:
        return 0x2E;
    case ' ':
        return 0x39;
    default:
        return 0x02; // any non-zero scan code will do for a plain key
    }
}

} // namespace

int main(int argc, char** argv)
{
    for (int a = 1; a < argc; ++a) {
        if (a > 1)
            stuff_key(scan_for(' '), ' ');
        for (const char* p = argv[a]; *p != '\0'; ++p) {
            uint8_t c = static_cast<uint8_t>(*p);
            uint8_t scan;
            if (c == '~') {
                c = '\r';
            } else if (c == '^' && p[1] != '\0') {
                c = static_cast<uint8_t>(*++p & 0x1F);
            } else if (c == '#' && p[1] != '\0' && p[2] != '\0') {
                scan = static_cast<uint8_t>(hex(p[1]) << 4 | hex(p[2]));
                p += 2;
                if (!stuff_key(scan, 0))
                    return 1;
                continue;
            } else if (c == '@' && p[1] != '\0' && p[2] != '\0' && p[3] != '\0' && p[4] != '\0') {
                scan = static_cast<uint8_t>(hex(p[1]) << 4 | hex(p[2]));
                c = static_cast<uint8_t>(hex(p[3]) << 4 | hex(p[4]));
                p += 4;
                if (!stuff_key(scan, c))
                    return 1;
                continue;
            } else if (c == '\\' && p[1] != '\0') {
                c = static_cast<uint8_t>(*++p);
            }
            scan = scan_for(c);
            if (!stuff_key(scan, c))
                return 1;
        }
    }
    return 0;
}
