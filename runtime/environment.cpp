// Reading the DOS environment block in place, through far memory.
#include "environment.h"

namespace {

constexpr uint16_t env_segment_offset = 0x2C;

} // namespace

STARTUP_CODE far_ptr environment_start() { return far_ptr{0, far_word(far_ptr{env_segment_offset, psp_segment()})}; }

STARTUP_CODE uint16_t environment_size()
{
    far_ptr p = environment_start();
    // An empty list is a single NUL.
    if (far_byte(p) == 0)
        return 1;
    for (uint16_t off = 1; off < environment_limit; ++off) {
        p.off = off;
        if (far_byte(p) == 0 && far_byte(far_ptr{static_cast<uint16_t>(off - 1), p.seg}) == 0)
            return static_cast<uint16_t>(off + 1);
    }
    return environment_limit;
}

STARTUP_CODE far_ptr environment_find(const char* name_eq)
{
    const far_ptr start = environment_start();
    const uint16_t end = environment_size();
    // A block without an end is damaged: nothing in it is trusted.
    if (end >= environment_limit)
        return far_ptr{0, 0};
    uint16_t off = 0;
    while (off < end && far_byte(far_ptr{off, start.seg}) != 0) {
        uint16_t k = 0;
        while (name_eq[k] != '\0'
               && far_byte(far_ptr{static_cast<uint16_t>(off + k), start.seg}) == static_cast<uint8_t>(name_eq[k]))
            ++k;
        if (name_eq[k] == '\0')
            return far_ptr{static_cast<uint16_t>(off + k), start.seg};
        while (far_byte(far_ptr{off, start.seg}) != 0)
            ++off;
        ++off;
    }
    return far_ptr{0, 0};
}
