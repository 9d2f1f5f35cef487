// The slot names the shell refuses before it touches any file: a slot is
// read, deleted and written by its name, so a name that reaches another file
// would destroy it.
#include "../common/location.h"
#include "../runtime/rt.h"
#include "shell.h"

namespace {

constexpr uint16_t name_max = 128;

// Program and driver types: a pilot's record written over one of them would
// leave it unable to run.
STARTUP_DATA const char refused_types[][4] = {"EXE", "COM", "BAT", "SYS"};

// The name as DOS resolves it, or, where DOS cannot, as given; in upper case
// and without the dots and blanks at its end, which DOS ignores.
STARTUP_CODE void resolve(const char* name, char* out)
{
    if (!file_canonical(name, out))
        text_copy(out, name, name_max);
    uint16_t n = 0;
    for (; out[n] != '\0'; ++n)
        if (out[n] >= 'a' && out[n] <= 'z')
            out[n] = static_cast<char>(out[n] - 32);
    while (n > 0 && (out[n - 1] == '.' || out[n - 1] == ' '))
        out[--n] = '\0';
}

// DOS cuts an extension to three characters, so only those count.
STARTUP_CODE bool refused_type(const char* resolved)
{
    const char* ext = nullptr;
    for (const char* p = resolved; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':')
            ext = nullptr;
        else if (*p == '.')
            ext = p + 1;
    }
    if (ext == nullptr)
        return false;
    for (const char* type : refused_types) {
        uint16_t k = 0;
        while (k < 3 && ext[k] == type[k])
            ++k;
        if (k == 3)
            return true;
    }
    return false;
}

} // namespace

STARTUP_CODE bool slot_name_allowed(const char* name)
{
    char slot[name_max];
    // On a FAT drive DOS takes '*' and '?' as wildcards even in an open. And
    // every directory on the way must be one: DOS finds no path through a
    // file, but an emulated FAT drive opens the file itself for FILE\X.
    for (uint16_t n = 0; name[n] != '\0'; ++n) {
        const char c = name[n];
        if (c == '*' || c == '?')
            return false;
        if ((c == '\\' || c == '/') && n != 0 && n < name_max) {
            text_copy(slot, name, static_cast<uint16_t>(n + 1));
            if (file_exists(slot))
                return false;
        }
    }
    char scores[name_max];
    resolve(name, slot);
    resolve(score_file, scores);
    return !text_equal(slot, scores) && !refused_type(slot);
}
