// SPY21: stays resident and watches INT 21h for the calls that start and
// end programs (AH=4Bh, 4Ch, 31h), noting for each the caller's code
// segment (a PSP, for programs built like ours) and the critical-error
// vector (INT 24h) in force at that moment. It shows what a program keeps
// in the vector while it runs, which no program run at the prompt can see.
//   SPY21            installs it (once a session)
//   SPY21 dump FILE  writes what it noted so far to FILE, one line a call:
//                    "AH=xx AL=yy CS=SSSS 24=SSSS:OOOO"
// The log is found through vector 66h, a user vector that points at it.
#include "../../runtime/dos/extras.h"
#include "../../runtime/rt.h"
#include "probe.h"

extern "C" const char program_name[] = "SPY21";

namespace {

constexpr uint8_t log_vector = 0x66;
constexpr uint16_t most_calls = 64;

} // namespace

// What the resident hook writes, CS-relative: a signature, the count, then
// per call AX, the caller's CS and the INT 24h vector (offset, segment).
extern "C" {
struct spy_log {
    char magic[4];
    uint16_t count;
    uint16_t calls[most_calls][4];
};
spy_log spy_table = {{'S', 'P', 'Y', '1'}, 0, {}};
uint16_t spy_next[2];
void spy_hook();
}

// Entered as INT 21h with the caller's registers; chains to DOS's handler
// with all of them as they came.
asm(".pushsection .text.spy_hook, \"ax\"\n"
    "spy_hook:\n"
    "    cmpb    $0x4B, %ah\n"
    "    je      1f\n"
    "    cmpb    $0x4C, %ah\n"
    "    je      1f\n"
    "    cmpb    $0x31, %ah\n"
    "    jne     3f\n"
    "1:  pushw   %bp\n"
    "    pushw   %ds\n"
    "    pushw   %bx\n"
    "    pushw   %si\n"
    "    movw    %sp, %bp\n"
    "    movw    %cs:spy_table+4, %si\n"
    "    cmpw    $64, %si\n"
    "    jae     2f\n"
    "    shlw    $3, %si\n"
    "    movw    %ax, %cs:spy_table+6(%si)\n"
    // The caller's CS, behind its IP in the interrupt frame.
    "    movw    10(%bp), %bx\n"
    "    movw    %bx, %cs:spy_table+8(%si)\n"
    "    xorw    %bx, %bx\n"
    "    movw    %bx, %ds\n"
    "    movw    0x90, %bx\n"
    "    movw    %bx, %cs:spy_table+10(%si)\n"
    "    movw    0x92, %bx\n"
    "    movw    %bx, %cs:spy_table+12(%si)\n"
    "    incw    %cs:spy_table+4\n"
    "2:  popw    %si\n"
    "    popw    %bx\n"
    "    popw    %ds\n"
    "    popw    %bp\n"
    "3:  ljmpw   *%cs:spy_next\n"
    ".popsection");

extern "C" char __memory_top[];

namespace {

int16_t out = -1;

void put(char c)
{
    file_write(out, &c, 1);
}

void hex_byte(uint8_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    put(digits[value >> 4]);
    put(digits[value & 15]);
}

// AH=25h: vector AL = DS:DX.
void set_vector(uint8_t n, uint16_t seg, uint16_t off)
{
    uint16_t ax = static_cast<uint16_t>(0x2500 | n);
    asm volatile("push %%ds\n\t"
                 "mov %w1, %%ds\n\t"
                 "int $0x21\n\t"
                 "pop %%ds"
                 : "+a"(ax)
                 : "r"(seg), "d"(off)
                 : "memory");
}

int dump(const char* name)
{
    const far_ptr log = get_vector(log_vector);
    if (far_byte(log) != 'S' || far_byte(far_ptr{static_cast<uint16_t>(log.off + 3), log.seg}) != '1')
        return 1;
    if ((out = file_create(name)) < 0)
        return 2;
    const uint16_t count = far_word(far_ptr{static_cast<uint16_t>(log.off + 4), log.seg});
    for (uint16_t i = 0; i < count && i < most_calls; ++i) {
        const auto word = [&](uint16_t k) {
            return far_word(far_ptr{static_cast<uint16_t>(log.off + 6 + i * 8 + k * 2), log.seg});
        };
        const uint16_t ax = word(0);
        format_to(put, "AH=");
        hex_byte(static_cast<uint8_t>(ax >> 8));
        format_to(put, " AL=");
        hex_byte(static_cast<uint8_t>(ax));
        format_to(put, " CS=");
        hex_word(put, word(1));
        format_to(put, " 24=");
        hex_vector(put, far_ptr{word(2), word(3)});
        format_to(put, "\r\n");
    }
    file_close(out);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && text_equal(argv[1], "dump"))
        return dump(argv[2]);
    const far_ptr dos = get_vector(0x21);
    spy_next[0] = dos.off;
    spy_next[1] = dos.seg;
    uint16_t cs;
    asm("mov %%cs, %w0" : "=r"(cs));
    set_vector(log_vector, cs, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(&spy_table)));
    set_vector(0x21, cs, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(&spy_hook)));
    // AH=31h: stay, keeping code, data and stack (the segment base is the PSP).
    const uint16_t keep = static_cast<uint16_t>((reinterpret_cast<uintptr_t>(__memory_top) + 15) >> 4);
    asm volatile("int $0x21" : : "a"(0x3100), "d"(keep) : "memory");
    return 0;
}
