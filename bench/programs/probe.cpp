// Reading DOS's interrupt vectors and memory chain for the bench's helpers,
// and the report file they write.
#include "probe.h"

#include "extras.h"

namespace {

// INT 21h with AX that returns a far pointer in ES:BX. ES must come back as
// it was.
far_ptr int21_es_bx(uint16_t ax)
{
    uint16_t seg;
    uint16_t off;
    asm volatile("pushw %%es\n\t"
                 "int $0x21\n\t"
                 "mov %%es, %w0\n\t"
                 "popw %%es"
                 : "=&r"(seg), "=b"(off), "+a"(ax));
    return far_ptr{off, seg};
}

int16_t report_handle = -1;

} // namespace

far_ptr get_vector(uint8_t n)
{
    // AH=35h: ES:BX = the vector.
    return int21_es_bx(static_cast<uint16_t>(0x3500 | n));
}

void hex_byte(sink_fn sink, uint8_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    sink(digits[value >> 4]);
    sink(digits[value & 15]);
}

void hex_word(sink_fn sink, uint16_t value)
{
    hex_byte(sink, static_cast<uint8_t>(value >> 8));
    hex_byte(sink, static_cast<uint8_t>(value));
}

void hex_vector(sink_fn sink, far_ptr p)
{
    hex_word(sink, p.seg);
    sink(':');
    hex_word(sink, p.off);
}

uint8_t parse_hex(const char* s)
{
    uint8_t n = 0;
    for (; *s != '\0'; ++s) {
        const char c = *s >= 'a' ? static_cast<char>(*s - 32) : *s;
        n = static_cast<uint8_t>(n << 4 | (c >= 'A' ? c - 'A' + 10 : c - '0'));
    }
    return n;
}

bool report_open(const char* path)
{
    report_handle = file_create(path);
    return report_handle >= 0;
}

void report(char c) { file_write(report_handle, &c, 1); }

void report_close() { file_close(report_handle); }

void report_vector(const char* label, uint8_t n)
{
    format_to(report, "%s=", label);
    hex_vector(report, get_vector(n));
    format_to(report, "\r\n");
}

uint16_t first_memory_block()
{
    // AH=52h: ES:BX = DOS's list of lists; the word before it is the
    // segment of the first memory control block.
    const far_ptr list = int21_es_bx(0x5200);
    return far_word(far_ptr{static_cast<uint16_t>(list.off - 2), list.seg});
}

far_ptr drive_parameter_block(uint8_t drive)
{
    // AH=52h: the first block is the far pointer at ES:BX; each block names
    // its drive at offset 0 and the next block at 19h, offset FFFFh ending
    // the chain (DOS 4 and later).
    const far_ptr list = int21_es_bx(0x5200);
    far_ptr dpb{far_word(list), far_word(far_ptr{static_cast<uint16_t>(list.off + 2), list.seg})};
    for (uint8_t n = 0; n < 32 && dpb.off != 0xFFFF; ++n) {
        if (far_byte(dpb) == drive)
            return dpb;
        dpb = far_ptr{far_word(far_ptr{static_cast<uint16_t>(dpb.off + 0x19), dpb.seg}),
                      far_word(far_ptr{static_cast<uint16_t>(dpb.off + 0x1B), dpb.seg})};
    }
    return far_ptr{0, 0};
}

memory_block memory_block_at(uint16_t segment)
{
    return memory_block{segment, far_byte(far_ptr{0, segment}), far_word(far_ptr{1, segment}),
                        far_word(far_ptr{3, segment})};
}
