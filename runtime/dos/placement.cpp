// Where our block stays while a program runs. What we give back before
// the game must join free memory the game can use, not stay a hole beside
// us. Under last fit DOS loads us at the top of a free block, so the part
// we give back, above our resident part, would lie between us and what
// sits above; and an environment block of ours given back lies in front of
// us, where the game's copy, whose path may be longer, need not fit. So
// our block, the free blocks beside it and our environment block where it
// is among them become one region, and the resident part goes where DOS
// itself would put a block of its size there: at the bottom, or at the top
// under last fit. Start-up code: it runs once, just before the program is
// loaded (memory.S moves the block).
#include "../environment.h"
#include "../platform.h"
#include "../rt.h"
#include "dos.h"

extern "C" uint16_t spare_environment;

namespace {

constexpr uint16_t env_segment_offset = 0x2C;
constexpr uint16_t handle_table_segment = 0x36;
constexpr uint16_t most_blocks = 1000;

struct block {
    uint16_t mcb; // 0: none
    uint8_t sig;
    uint16_t owner;
    uint16_t size;
};

STARTUP_CODE block block_at(uint16_t mcb)
{
    if (mcb == 0)
        return block{0, 0, 0, 0};
    return block{mcb, far_byte(far_ptr{0, mcb}), far_word(far_ptr{1, mcb}), far_word(far_ptr{3, mcb})};
}

// The block behind b, or none after the last.
STARTUP_CODE uint16_t next_of(const block& b) { return b.sig == 'M' ? static_cast<uint16_t>(b.mcb + b.size + 1) : 0; }

STARTUP_CODE void put_mcb(uint16_t mcb, uint8_t sig, uint16_t owner, uint16_t size)
{
    far_byte_put(far_ptr{0, mcb}, sig);
    far_word_put(far_ptr{1, mcb}, owner);
    far_word_put(far_ptr{3, mcb}, size);
}

STARTUP_CODE uint16_t first_mcb()
{
    const far_ptr lists = list_of_lists();
    return far_word(far_ptr{static_cast<uint16_t>(lists.off - 2), lists.seg});
}

// The region our resident part may take: our block with the free blocks
// on either side of it, and the environment block when it is among them.
struct region {
    uint16_t lo;  // its first MCB
    uint16_t end; // the segment behind it
    uint8_t last; // the signature of its last block
    bool env;     // the environment block is in it
    bool whole;   // the chain could be walked
};

STARTUP_CODE region find_region(uint16_t ours, uint16_t env_mcb)
{
    region r{0, 0, 0, false, false};
    uint16_t run = 0;
    bool env_in_run = false, passed = false;
    uint16_t seg = first_mcb();
    for (uint16_t k = 0; k < most_blocks; ++k) {
        const block b = block_at(seg);
        if (b.sig != 'M' && b.sig != 'Z')
            return r;
        const bool part = seg == ours || b.owner == 0 || seg == env_mcb;
        if (!part) {
            if (passed) {
                r.end = seg;
                r.whole = true;
                return r;
            }
            run = 0;
            env_in_run = false;
        } else {
            if (run == 0)
                run = seg;
            env_in_run = env_in_run || seg == env_mcb;
            r.last = b.sig;
            if (seg == ours) {
                passed = true;
                r.lo = run;
            }
            r.env = passed && env_in_run;
        }
        if (b.sig == 'Z') {
            r.end = static_cast<uint16_t>(seg + b.size + 1);
            r.whole = passed;
            return r;
        }
        seg = next_of(b);
    }
    return r;
}

// Blocks of the PSP at from become the PSP's at to: DOS frees a program's
// blocks by their owner as it ends.
STARTUP_CODE void reown(uint16_t from, uint16_t to)
{
    uint16_t seg = first_mcb();
    for (uint16_t k = 0; k < most_blocks; ++k) {
        const block b = block_at(seg);
        if (b.sig != 'M' && b.sig != 'Z')
            return;
        if (b.owner == from)
            far_word_put(far_ptr{1, seg}, to);
        if (b.sig == 'Z')
            return;
        seg = next_of(b);
    }
}

// INT 21h AX=5800h and 5801h: DOS's allocation strategy.
STARTUP_CODE uint16_t strategy()
{
    bool carry;
    return int21(0x5800, 0, 0, 0, carry);
}

STARTUP_CODE void set_strategy(uint16_t s)
{
    bool carry;
    int21(0x5801, s, 0, 0, carry);
}

} // namespace

// What memory.S does with our block, filled in by plan_placement: the
// mover copies `bytes` of PSP, code, data and stack to `to`, writes the MCB
// in front of it when `sig` is not 0, copies `env_bytes` of environment
// strings from `env_from` to `env_to` when `env_from` is not 0, and goes on
// at `to`. `to` 0: nothing moves.
struct move_plan {
    uint16_t to, bytes;
    uint16_t env_from, env_to;
    uint16_t sig, env_bytes;
};
extern "C" {
STARTUP_DATA move_plan placement{0, 0, 0, 0, 0, 0};
}

// Plans the move and does all of it that can come before the copy.
extern "C" STARTUP_CODE void plan_placement(uint16_t resident)
{
    const uint16_t psp = psp_segment();
    const block k = block_at(static_cast<uint16_t>(psp - 1));
    const uint16_t env = far_word(far_ptr{env_segment_offset, psp});
    const block e = block_at(env != 0 ? static_cast<uint16_t>(env - 1) : 0);
    const uint16_t env_mcb = e.mcb != 0 && e.owner == psp ? e.mcb : 0;
    const bool last_fit = (strategy() & 0x3F) >= 2;
    region r = find_region(k.mcb, env_mcb);
    const uint16_t bytes = environment_size();
    const uint16_t paragraphs = r.env ? static_cast<uint16_t>((bytes + 15) / 16) : 0;
    uint16_t copy = 0;
    if (r.whole && r.env) {
        // The environment block becomes part of the region, so its strings
        // wait elsewhere, at the far end of free memory (allocated the other
        // way round from DOS's own), until the block has moved; then they go
        // where DOS will put the game's copy, no smaller than they are.
        const uint16_t was = strategy();
        set_strategy(last_fit ? 0 : 2);
        bool carry;
        copy = int21(0x4800, paragraphs, 0, 0, carry);
        set_strategy(was);
        if (carry)
            return;
        for (uint16_t i = 0; i < bytes; ++i)
            far_byte_put(far_ptr{i, copy}, far_byte(far_ptr{i, env}));
        r = find_region(k.mcb, env_mcb);
    }
    const uint16_t to = last_fit ? static_cast<uint16_t>(r.end - resident) : static_cast<uint16_t>(r.lo + 1);
    const uint16_t env_to =
        last_fit ? static_cast<uint16_t>(to - 1 - paragraphs) : static_cast<uint16_t>(to + resident + 1);
    // The mover runs from our PSP unless the block moves down over it; the
    // strings must not land there.
    const bool room = r.whole && r.end - r.lo - 1 >= resident + 2 + paragraphs
        && (to < psp || !r.env || env_to >= psp + 16 || env_to + paragraphs <= psp);
    if (!room || (r.env != (copy != 0)) || (to == psp && !r.env && r.lo == k.mcb)) {
        if (copy != 0) {
            bool carry;
            asm volatile("pushw %%es\n\tmov %w1, %%es\n\tmov $0x49, %%ah\n\tint $0x21\n\tpopw %%es"
                         : "=@ccc"(carry)
                         : "r"(copy)
                         : "eax", "memory");
        }
        return;
    }
    if (to != psp)
        reown(psp, to);
    placement = move_plan{to, static_cast<uint16_t>(to == psp ? 0 : resident * 16), copy, env_to, 0, bytes};
    if (r.env) {
        far_word_put(far_ptr{env_segment_offset, psp}, env_to);
        spare_environment = copy;
    }
    if (last_fit) {
        // What lies below becomes one free block; the mover writes ours
        // above it once the copy no longer needs the place.
        put_mcb(r.lo, 'M', 0, static_cast<uint16_t>(to - r.lo - 2));
        placement.sig = r.last;
    } else {
        put_mcb(r.lo, r.last, to, static_cast<uint16_t>(r.end - to));
        if (r.lo != k.mcb)
            for (uint16_t i = 8; i < 16; ++i)
                far_byte_put(far_ptr{i, r.lo}, far_byte(far_ptr{i, k.mcb}));
    }
    if (to == psp)
        return;
    // Our PSP's own segment in it, DOS's current PSP and the transfer area
    // (PSP:80h) follow the block.
    if (far_word(far_ptr{handle_table_segment, psp}) == psp)
        far_word_put(far_ptr{handle_table_segment, psp}, to);
    // DOS's current PSP last: it may keep the caller's stack in it.
    asm volatile("pushw %%ds\n\tmov %w0, %%ds\n\tmov $0x1A, %%ah\n\tmov $0x80, %%dx\n\tint $0x21\n\tpopw %%ds"
                 :
                 : "r"(to)
                 : "eax", "edx", "memory");
    bool carry;
    int21_bx(0x5000, to, carry);
}
