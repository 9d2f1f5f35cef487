// What a careless or hostile game leaves behind when it ends, for the
// stand-in game's command words (see standin_leftovers.h).
#include "standin_leftovers.h"

#include "extras.h"
#include "probe.h"
#include "../../runtime/dos/dos.h"
#include "../../runtime/platform.h"
#include "../../runtime/rt.h"

// Pass-through handlers for hook=: each jumps on to the vector it replaced,
// as a resident program's hook does when the call is none of its business.
// They must lie within the paragraphs the game keeps resident.
extern "C" {
far_ptr leftover_old[4];
void leftover_hook_21();
void leftover_hook_10();
void leftover_hook_28();
void leftover_hook_24();
}
asm(".pushsection .text.leftover_hooks, \"ax\"\n"
    "leftover_hook_21:\n"
    "    ljmpw   *%cs:leftover_old\n"
    "leftover_hook_10:\n"
    "    ljmpw   *%cs:leftover_old+4\n"
    "leftover_hook_28:\n"
    "    ljmpw   *%cs:leftover_old+8\n"
    "leftover_hook_24:\n"
    "    ljmpw   *%cs:leftover_old+12\n"
    ".popsection");

namespace {

struct hookable {
    uint8_t vector;
    void (*handler)();
};
const hookable hookables[] = {
    {0x21, leftover_hook_21}, {0x10, leftover_hook_10}, {0x28, leftover_hook_28}, {0x24, leftover_hook_24}};

uint16_t number(const char* s, const char** end = nullptr)
{
    uint16_t n = 0;
    while (*s >= '0' && *s <= '9')
        n = static_cast<uint16_t>(n * 10 + (*s++ - '0'));
    if (end != nullptr)
        *end = s;
    return n;
}

uint8_t hex(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c - '0');
    return static_cast<uint8_t>((c | 0x20) - 'a' + 10);
}

// A text screen of 43 rows (350 scan lines) or 50 (400): the 8x8 font in
// colour text mode, as a game's "high resolution text" option sets it.
void text_rows(uint16_t rows)
{
    int10(0x1200 | (rows == 43 ? 0x01 : 0x02), 0x30, 0, 0);
    int10(0x0003, 0, 0, 0);
    int10(0x1112, 0, 0, 0);
}

// The scan codes of the letter keys, A to Z.
const uint8_t letter_scan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                 0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Keys the game never read, in the BIOS buffer: ~ Enter, #hh a key by its
// scan code alone, ^X a control key, anything else itself.
void leave_keys(const char* s)
{
    for (; *s != '\0'; ++s) {
        if (*s == '#' && s[1] != '\0' && s[2] != '\0') {
            stuff_key(static_cast<uint8_t>(hex(s[1]) << 4 | hex(s[2])), 0);
            s += 2;
        } else if (*s == '^' && (s[1] | 0x20) >= 'a' && (s[1] | 0x20) <= 'z') {
            const uint8_t letter = static_cast<uint8_t>((s[1] | 0x20) - 'a');
            stuff_key(letter_scan[letter], static_cast<uint8_t>(letter + 1));
            ++s;
        } else {
            stuff_key(*s == '~' ? 0x1C : 0x02, *s == '~' ? '\r' : static_cast<uint8_t>(*s));
        }
    }
}

// hook=21,10,...: takes over those vectors (hexadecimal) for good.
void hook_vectors(const char* s)
{
    while (s[0] != '\0' && s[1] != '\0') {
        const uint8_t n = static_cast<uint8_t>(hex(s[0]) << 4 | hex(s[1]));
        for (uint16_t i = 0; i < sizeof hookables / sizeof hookables[0]; ++i) {
            if (hookables[i].vector != n)
                continue;
            leftover_old[i] = get_vector(n);
            bool carry;
            int21(static_cast<uint16_t>(0x2500 | n), 0, 0, near(reinterpret_cast<const void*>(hookables[i].handler)),
                  carry);
        }
        s += 2;
        if (*s != ',')
            break;
        ++s;
    }
}

} // namespace

uint16_t hold_files(uint16_t n)
{
    // Each open of a device takes an entry of DOS's file table, as a file does.
    static const char device[] = "NUL";
    bool carry;
    int21(0x6700, 255, 0, 0, carry);
    uint16_t opened = 0;
    for (; opened < n; ++opened) {
        int21(0x3D00, 0, 0, near(device), carry);
        if (carry)
            break;
    }
    return opened;
}

int32_t run_program(const char* path)
{
    static const uint8_t tail[2] = {0, '\r'};
    return exec_program(path, tail, 0);
}

void leave_state(const char* word)
{
    const char* v;
    bool carry;
    if (word_value(word, "cd=", &v)) {
        int21(0x3B00, 0, 0, near(v), carry);
    } else if (word_value(word, "drive=", &v)) {
        int21(0x0E00, 0, 0, static_cast<uint16_t>((*v | 0x20) - 'a'), carry);
    } else if (word_value(word, "mode=", &v)) {
        bios_set_mode(static_cast<uint8_t>(number(v)));
    } else if (word_value(word, "rows=", &v)) {
        text_rows(number(v));
    } else if (word_value(word, "font=", &v)) {
        // AX=1111h 8x14, 1112h 8x8, 1114h 8x16: the mode stays, the rows follow the font.
        const uint16_t height = number(v);
        int10(height == 8 ? 0x1112 : height == 14 ? 0x1111 : 0x1114, 0, 0, 0);
    } else if (word_value(word, "rowsbyte=", &v)) {
        far_poke(far_ptr{0x84, 0x40}, static_cast<uint8_t>(number(v) - 1));
    } else if (word_value(word, "page=", &v)) {
        int10(static_cast<uint16_t>(0x0500 | number(v)), 0, 0, 0);
    } else if (word_value(word, "cursor=", &v)) {
        if (*v == 'o') {
            int10(0x0100, 0, 0x2000, 0);
        } else {
            const char* end;
            const uint16_t row = number(v, &end);
            const uint16_t col = *end == ',' ? number(end + 1) : 0;
            cursor_move(static_cast<uint16_t>(row << 8 | col));
        }
    } else if (word_value(word, "keys=", &v)) {
        leave_keys(v);
    } else if (word_value(word, "hook=", &v)) {
        hook_vectors(v);
    }
}

void end_by(const char* how, uint8_t code)
{
    if (how[0] == 'i' && how[3] == '2' && how[4] == '0') {
        // INT 20h: CS must be the PSP, as it is for a program built like this.
        asm volatile("int $0x20");
    } else if (how[0] == 'a') {
        // INT 21h AH=00h: the same, through INT 21h.
        asm volatile("int $0x21" : : "a"(0));
    } else if (how[0] == 'i' && how[3] == '2' && how[4] == '3') {
        // What Ctrl-C does: DOS's own Ctrl-C handler ends the program.
        asm volatile("int $0x23");
    }
    terminate(code);
}
