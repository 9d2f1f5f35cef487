// Reading DOS's interrupt vectors and memory chain for the bench's helpers.
#include "probe.h"

far_ptr get_vector(uint8_t n)
{
    // AH=35h: ES:BX = the vector. ES must come back as it was.
    uint16_t ax = static_cast<uint16_t>(0x3500 | n);
    uint16_t seg;
    uint16_t off;
    asm volatile("push %%es\n\t"
                 "int $0x21\n\t"
                 "mov %%es, %w0\n\t"
                 "pop %%es"
                 : "=&r"(seg), "=b"(off), "+a"(ax));
    return far_ptr{off, seg};
}

void hex_word(sink_fn sink, uint16_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4)
        sink(digits[(value >> shift) & 15]);
}

void hex_vector(sink_fn sink, far_ptr p)
{
    hex_word(sink, p.seg);
    sink(':');
    hex_word(sink, p.off);
}

uint16_t first_memory_block()
{
    // AH=52h: ES:BX = DOS's list of lists; the word before it is the
    // segment of the first memory control block.
    uint16_t ax = 0x5200;
    uint16_t seg;
    uint16_t off;
    asm volatile("push %%es\n\t"
                 "int $0x21\n\t"
                 "mov %%es, %w0\n\t"
                 "pop %%es"
                 : "=&r"(seg), "=b"(off), "+a"(ax));
    return far_word(far_ptr{static_cast<uint16_t>(off - 2), seg});
}

memory_block memory_block_at(uint16_t segment)
{
    return memory_block{segment, far_byte(far_ptr{0, segment}), far_word(far_ptr{1, segment}),
                        far_word(far_ptr{3, segment})};
}
