// The slot names the shell refuses before it touches any file: a slot is
// read, deleted and written by its name, so a name that reaches another file
// would destroy it.
#include "../runtime/rt.h"
#include "shell.h"

namespace {

constexpr uint16_t name_max = 128;

// Program and driver types: a pilot's record written over one of them would
// leave it unable to run. And the list's own name, in any directory: reached
// through another drive letter or path it is the list all the same.
STARTUP_DATA const char refused_types[][4] = {"EXE", "COM", "BAT", "SYS"};
STARTUP_DATA const char list_name[] = "KRT";
STARTUP_DATA const char list_type[] = "SCO";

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

// True when text begins with the n characters of part and then, unless
// follow is 0, with follow: DOS cuts a type to three characters, so what
// stands behind them does not count, but a name must end where the list's
// does.
STARTUP_CODE bool begins(const char* text, const char* part, uint16_t n, char follow)
{
    for (uint16_t k = 0; k < n; ++k)
        if (text[k] != part[k])
            return false;
    return follow == '\0' || text[n] == follow;
}

// Whether a resolved name is no file (a drive or a directory named with its
// backslash, such as the root), or its last part is the list or of a
// refused type.
STARTUP_CODE bool refused_file(const char* resolved)
{
    const char* base = resolved;
    const char* ext = nullptr;
    for (const char* p = resolved; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':') {
            base = p + 1;
            ext = nullptr;
        } else if (*p == '.') {
            ext = p + 1;
        }
    }
    if (*base == '\0')
        return true;
    if (ext == nullptr)
        return false;
    if (begins(base, list_name, 3, '.') && begins(ext, list_type, 3, '\0'))
        return true;
    for (const char* type : refused_types)
        if (begins(ext, type, 3, '\0'))
            return true;
    return false;
}

} // namespace

STARTUP_CODE bool slot_name_allowed(const char* name)
{
    char slot[name_max];
    for (uint16_t n = 0; name[n] != '\0'; ++n) {
        const char c = name[n];
        // On a FAT drive DOS takes '*' and '?' as wildcards even in an open;
        // a control character or a ':' but a drive's has no place in a name,
        // yet an emulated drive makes a file of it that the player cannot see.
        if (c == '*' || c == '?' || static_cast<uint8_t>(c) < ' ' || (c == ':' && n != 1))
            return false;
        // Every directory on the way must be one: DOS finds no path through
        // a file, but an emulated FAT drive opens the file itself for FILE\X.
        if ((c == '\\' || c == '/') && n != 0 && n < name_max) {
            text_copy(slot, name, static_cast<uint16_t>(n + 1));
            if (file_exists(slot))
                return false;
        }
    }
    resolve(name, slot);
    return !refused_file(slot);
}
