// DIRDO [word...]: what a game may do to directories before it ends, for the
// stand-in game's run= (which passes no arguments: the words are then read
// from C:\DIRDO.TXT, blank-separated). Each word is carried out in order:
//   ren=OLD,NEW  renames OLD, a file or directory, to NEW (INT 21h AH=56h)
//   rd=DIR       removes the empty directory DIR (AH=3Ah)
//   md=DIR       makes the directory DIR (AH=39h)
//   cd=DIR       makes DIR the current directory of its drive (AH=3Bh)
//   drive=L      makes L the current drive (AH=0Eh)
//   del=FILE     deletes FILE (AH=41h)
//   make=FILE    creates FILE, empty (AH=3Ch, then closed)
//   label=X:\NAME writes NAME as the volume label of X: (AH=3Ch, attribute 08h)
// The exit status is the number of words DOS refused.
#include "../../bench/programs/extras.h"
#include "../../runtime/dos/dos.h"
#include "../../runtime/rt.h"

extern "C" const char program_name[] = "DIRDO";

namespace {

bool rename_path(const char* from, const char* to)
{
    bool carry;
    uint16_t ax = 0x5600;
    asm volatile("pushw %%es\n\tpushw %%ds\n\tpopw %%es\n\tint $0x21\n\tpopw %%es"
                 : "=@ccc"(carry), "+a"(ax)
                 : "d"(near(from)), "D"(near(to))
                 : "memory");
    return !carry;
}

bool carry_out(const char* word)
{
    const char* v;
    bool carry = true;
    if (word_value(word, "ren=", &v)) {
        char from[80];
        uint16_t n = 0;
        while (v[n] != ',' && v[n] != '\0' && n + 1u < sizeof from) {
            from[n] = v[n];
            ++n;
        }
        from[n] = '\0';
        return v[n] == ',' && rename_path(from, v + n + 1);
    }
    if (word_value(word, "make=", &v) || word_value(word, "label=", &v)) {
        const uint16_t attr = word_value(word, "label=", &v) ? 0x08 : 0;
        const uint16_t h = int21(0x3C00, 0, attr, near(v), carry);
        if (!carry)
            int21(0x3E00, h, 0, 0, carry);
        return !carry;
    }
    if (word_value(word, "del=", &v))
        int21(0x4100, 0, 0, near(v), carry);
    else if (word_value(word, "rd=", &v))
        int21(0x3A00, 0, 0, near(v), carry);
    else if (word_value(word, "md=", &v))
        int21(0x3900, 0, 0, near(v), carry);
    else if (word_value(word, "cd=", &v))
        int21(0x3B00, 0, 0, near(v), carry);
    else if (word_value(word, "drive=", &v))
        return (int21(0x0E00, 0, 0, static_cast<uint16_t>((*v | 0x20) - 'a'), carry), true);
    return !carry;
}

} // namespace

int main(int argc, char** argv)
{
    int refused = 0;
    if (argc > 1) {
        for (int a = 1; a < argc; ++a)
            refused += !carry_out(argv[a]);
        return refused;
    }
    static char text[512];
    const int16_t h = file_open_ro("C:\\DIRDO.TXT");
    if (h < 0)
        return 100;
    const int16_t got = file_read(h, text, sizeof text - 1);
    file_close(h);
    if (got < 0)
        return 100;
    text[got] = '\0';
    for (char* p = text; *p != '\0';) {
        while (*p == ' ' || *p == '\r' || *p == '\n')
            ++p;
        char* word = p;
        while (*p != '\0' && *p != ' ' && *p != '\r' && *p != '\n')
            ++p;
        if (*p != '\0')
            *p++ = '\0';
        if (*word != '\0')
            refused += !carry_out(word);
    }
    return refused;
}
