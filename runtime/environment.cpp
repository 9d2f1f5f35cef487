// Reading the DOS environment block in place, through far memory.
#include "environment.h"

namespace {

constexpr uint16_t env_segment_offset = 0x2C;
constexpr uint16_t env_limit = 0x8000;

} // namespace

STARTUP_CODE far_ptr environment_start()
{
    return far_ptr{0, far_word(far_ptr{env_segment_offset, psp_segment()})};
}

STARTUP_CODE uint16_t environment_size()
{
    far_ptr p = environment_start();
    // An empty list is a single NUL.
    if (far_byte(p) == 0)
        return 1;
    for (uint16_t off = 1; off < env_limit; ++off) {
        p.off = off;
        if (far_byte(p) == 0 && far_byte(far_ptr{static_cast<uint16_t>(off - 1), p.seg}) == 0)
            return static_cast<uint16_t>(off + 1);
    }
    return env_limit;
}

STARTUP_CODE bool environment_value(const char* name_eq, char* out, uint16_t size)
{
    const far_ptr start = environment_start();
    const uint16_t end = environment_size();
    uint16_t off = 0;
    while (off < end && far_byte(far_ptr{off, start.seg}) != 0) {
        uint16_t k = 0;
        while (name_eq[k] != '\0' && far_byte(far_ptr{static_cast<uint16_t>(off + k), start.seg}) == static_cast<uint8_t>(name_eq[k]))
            ++k;
        off = static_cast<uint16_t>(off + k);
        if (name_eq[k] == '\0') {
            uint16_t n = 0;
            uint16_t last_sep = 0;
            bool cut = false;
            for (char c; (c = static_cast<char>(far_byte(far_ptr{off, start.seg}))) != '\0'; ++off) {
                if (n + 1 >= size) {
                    cut = true;
                    break;
                }
                if (c == ';')
                    last_sep = n;
                out[n++] = c;
            }
            if (cut)
                n = last_sep;
            if (size != 0)
                out[n] = '\0';
            return true;
        }
        while (off < end && far_byte(far_ptr{off, start.seg}) != 0)
            ++off;
        ++off;
    }
    return false;
}
