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
STARTUP_DATA const char record_type[] = "CFG";

// The name in upper case, as DOS compares names.
STARTUP_CODE void upper_case(char* name)
{
    for (; *name != '\0'; ++name)
        if (*name >= 'a' && *name <= 'z')
            *name = static_cast<char>(*name - 32);
}

// The last part of a name as DOS stores it in a directory: the name cut to
// 8 characters and the type to 3, blanks dropped. DOS packs a name so before
// it looks for it, so "KRT .SCO" opens KRT.SCO. Packed twice, as DOSes
// differ: blanks dropped before the cut ("KRT.EX E" opens KRT.EXE where every
// blank is dropped) and after it ("KRT     X.SCO" is KRT and blanks, cut to
// 8, on a DOS that pads with blanks). The type is taken behind the first
// dot, as DOS takes it, and behind the last one too, where a DOS refuses or
// cuts the dots between.
struct packed_name {
    char name[9];
    char type[4];
    char last_type[4];
};

// Appends c to the field of size bytes (NUL included) unless it is full.
STARTUP_CODE void put(char* field, uint16_t size, char c)
{
    const uint16_t n = text_length(field);
    if (n + 1 < size) {
        field[n] = c;
        field[n + 1] = '\0';
    }
}

STARTUP_CODE void drop_blanks(char* field)
{
    char* to = field;
    for (const char* p = field; *p != '\0'; ++p)
        if (*p != ' ')
            *to++ = *p;
    *to = '\0';
}

STARTUP_CODE void pack(const char* name, bool cut_first, packed_name& out)
{
    const char* base = name;
    for (const char* p = name; *p != '\0'; ++p)
        if (*p == '\\' || *p == '/' || *p == ':')
            base = p + 1;
    out = packed_name{};
    bool in_type = false;
    for (const char* p = base; *p != '\0'; ++p) {
        if (*p == '.') {
            in_type = true;
            out.last_type[0] = '\0';
        } else if (*p != ' ' || cut_first) {
            if (in_type) {
                put(out.type, sizeof out.type, *p);
                put(out.last_type, sizeof out.last_type, *p);
            } else {
                put(out.name, sizeof out.name, *p);
            }
        }
    }
    drop_blanks(out.name);
    drop_blanks(out.type);
    drop_blanks(out.last_type);
}

// Whether a packed part can be DOS's for the given one in upper case. DOS
// folds a character above 127 by its code page's table, which may make it a
// letter (on code page 437, \xA2, an o with an accent, is O): such a
// character may stand for any.
STARTUP_CODE bool may_be(const char* part, const char* given)
{
    for (; *given != '\0'; ++part, ++given)
        if (*part != *given && static_cast<uint8_t>(*part) < 0x80)
            return false;
    return *part == '\0';
}

// Whether a name in upper case is no file (a drive or a directory named
// with its backslash, such as the root, or dots and blanks alone), or its
// last part, as DOS may store it, is the list or of a refused type.
STARTUP_CODE bool refused_file(const char* name)
{
    for (uint8_t cut_first = 0; cut_first < 2; ++cut_first) {
        packed_name packed;
        pack(name, cut_first != 0, packed);
        if (packed.name[0] == '\0' && packed.type[0] == '\0')
            return true;
        if (may_be(packed.name, list_name) && may_be(packed.type, list_type))
            return true;
        for (const char* type : refused_types)
            if (may_be(packed.type, type) || may_be(packed.last_type, type))
                return true;
    }
    return false;
}

// Whether a name in upper case, as DOS may store it, is KRT.CFG.
STARTUP_CODE bool record_file(const char* name)
{
    for (uint8_t cut_first = 0; cut_first < 2; ++cut_first) {
        packed_name packed;
        pack(name, cut_first != 0, packed);
        if (may_be(packed.name, list_name) && may_be(packed.type, record_type))
            return true;
    }
    return false;
}

} // namespace

STARTUP_CODE bool slot_may_be_record(const char* name)
{
    char slot[name_max];
    text_copy(slot, name, name_max);
    upper_case(slot);
    return record_file(slot);
}

STARTUP_CODE bool slot_name_allowed(const char* name)
{
    char slot[name_max];
    for (uint16_t n = 0; name[n] != '\0'; ++n) {
        const char c = name[n];
        // On a FAT drive DOS takes '*' and '?' as wildcards even in an open;
        // a control character, DEL or a ':' but a drive's has no place in a
        // name, yet a DOS makes an entry of it that the player cannot see or
        // that a disk check calls bad.
        if (c == '*' || c == '?' || static_cast<uint8_t>(c) < ' ' || c == '\x7F' || (c == ':' && n != 1))
            return false;
        // Every directory on the way must be one: DOS finds no path through
        // a file, but an emulated FAT drive opens the file itself for FILE\X.
        if ((c == '\\' || c == '/') && n != 0 && n < name_max) {
            text_copy(slot, name, static_cast<uint16_t>(n + 1));
            if (file_exists(slot))
                return false;
        }
    }
    // As typed and as DOS resolves it: a DOS may resolve a type with a blank
    // by cutting it ("KRT.EX E" as KRT.EX) and yet drop the blank when it
    // opens the name; a resident program or a redirector may keep the call
    // from DOS, and then there is no resolved name.
    text_copy(slot, name, name_max);
    upper_case(slot);
    if (refused_file(slot))
        return false;
    if (!file_canonical(name, slot))
        return true;
    upper_case(slot);
    return !refused_file(slot);
}
