// Our one memory block: its size at start, before a program runs and after.
#include "../platform.h"
#include "../rt.h"
#include "dos.h"

extern "C" char __resident_top[];
extern "C" char __outbuf_top[];
extern "C" char __memory_top[];

namespace {

// INT 21h AH=4Ah: resizes the block at ES (our PSP: the segment base) to
// end at this offset; false when DOS cannot.
bool resize_to(const char* top)
{
    bool carry;
    int21_bx(0x4A00, static_cast<uint16_t>((near(top) + 15u) >> 4), carry);
    return !carry;
}

} // namespace

STARTUP_CODE void keep_own_memory() { resize_to(__memory_top); }

void release_startup_memory() { resize_to(__resident_top); }

bool reclaim_output_buffer() { return resize_to(__outbuf_top); }
