// Splitting the program path into directory and base name.
#include "location.h"

#include "../runtime/environment.h"

char score_file[65];
char filename[9];

namespace {

constexpr uint16_t path_limit = 128;
constexpr uint16_t sco_name_length = sizeof SCORE_NAME - 1;

// At a '.' at i: the backslash behind a directory of dots alone ("." or
// ".."), else i itself, the cut.
STARTUP_CODE uint16_t dots_component_end(const char* path, uint16_t i)
{
    if (i != 0 && path[i - 1] != '\\' && !(i == 2 && path[1] == ':'))
        return i;
    uint16_t end = i;
    while (path[end] == '.')
        ++end;
    return path[end] == '\\' ? end : i;
}

} // namespace

STARTUP_CODE far_ptr getpath()
{
    if (dos_major_version() < 3)
        return far_ptr{0, 0};
    const uint16_t strings = environment_size();
    if (strings >= environment_limit)
        return far_ptr{0, 0};
    // Behind the closing NUL: the count of strings that follow, then the path.
    far_ptr p = environment_start();
    p.off = static_cast<uint16_t>(p.off + strings + 2);
    return p;
}

STARTUP_CODE void get_path()
{
    char path[path_limit + 1];
    const far_ptr p = getpath();
    const uint16_t length = p.seg != 0 || p.off != 0 ? far_text_copy(path, p, sizeof path) : 0;
    // Without a usable path: the current directory and our own name.
    if (length == 0 || length > path_limit) {
        score_file[0] = '\0';
        text_copy(filename, program_name, sizeof filename);
        return;
    }

    // The cut is at the first '.', even one in a directory name; but not in
    // a "." or ".." of a relative path, which some DOSes record as typed.
    uint16_t cut = 0;
    for (; path[cut] != '\0'; ++cut) {
        if (path[cut] != '.')
            continue;
        const uint16_t end = dots_component_end(path, cut);
        if (end == cut)
            break;
        cut = end;
    }
    path[cut] = '\0';
    uint16_t base = cut;
    while (base > 0 && path[base - 1] != '\\')
        --base;

    text_copy(filename, path + base, sizeof filename);
    if (filename[0] == '\0')
        text_copy(filename, program_name, sizeof filename);
    // A directory that cannot take SCORE_NAME within 64 characters gives way
    // to the current directory.
    if (base + sco_name_length > static_cast<uint16_t>(sizeof score_file - 1))
        base = 0;
    path[base] = '\0';
    text_copy(score_file, path, sizeof score_file);
}
