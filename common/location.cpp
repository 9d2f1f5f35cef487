// Splitting the program path into directory and base name.
#include "location.h"

char score_file[65];
char filename[9];

namespace {

constexpr uint16_t env_segment_offset = 0x2C;
// DOS keeps environments below 32 KiB; a block without an end is damaged.
constexpr uint16_t env_limit = 0x8000;
constexpr uint16_t path_limit = 128;
constexpr uint16_t sco_name_length = 7; // "krt.sco"

} // namespace

STARTUP_CODE far_ptr getpath()
{
    if (dos_major_version() < 3)
        return far_ptr{0, 0};
    const uint16_t env = far_word(far_ptr{env_segment_offset, psp_segment()});
    // No strings at all: the closing NUL comes first and the count follows it.
    if (far_byte(far_ptr{0, env}) == 0)
        return far_ptr{3, env};
    uint16_t i = 0;
    while (i < env_limit) {
        if (far_byte(far_ptr{i, env}) != 0) {
            ++i;
            continue;
        }
        if (far_byte(far_ptr{static_cast<uint16_t>(i + 1), env}) == 0)
            return far_ptr{static_cast<uint16_t>(i + 4), env};
        i = static_cast<uint16_t>(i + 2);
    }
    return far_ptr{0, 0};
}

STARTUP_CODE void get_path()
{
    char path[path_limit + 1];
    uint16_t length = 0;
    const far_ptr p = getpath();
    if (p.seg != 0 || p.off != 0) {
        for (far_ptr q = p; length <= path_limit; ++q.off) {
            path[length] = static_cast<char>(far_byte(q));
            if (path[length] == '\0')
                break;
            ++length;
        }
    }
    // Without a usable path: the current directory and our own name.
    if (length == 0 || length > path_limit) {
        score_file[0] = '\0';
        text_copy(filename, program_name, sizeof filename);
        return;
    }
    path[length] = '\0';

    // The cut is at the first '.', even one in a directory name.
    uint16_t cut = 0;
    while (path[cut] != '\0' && path[cut] != '.')
        ++cut;
    path[cut] = '\0';
    uint16_t base = cut;
    while (base > 0 && path[base - 1] != '\\')
        --base;

    text_copy(filename, path + base, sizeof filename);
    if (filename[0] == '\0')
        text_copy(filename, program_name, sizeof filename);
    // A directory that cannot take "krt.sco" within 64 characters gives way
    // to the current directory.
    if (base + sco_name_length > static_cast<uint16_t>(sizeof score_file - 1))
        base = 0;
    path[base] = '\0';
    text_copy(score_file, path, sizeof score_file);
}
