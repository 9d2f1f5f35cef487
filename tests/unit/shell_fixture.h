// Building score entries and game records for the shell's tests.
#pragma once

#include <stdint.h>
#include <string.h>

#include <string>

#include "../../common/score.h"

// Builds entries from cleared memory, so a name cut to one byte below its field stays terminated
// and entry_bytes, which copies the raw struct, sees no stray bytes.
inline score_str make_entry(const char* name, int16_t value, uint8_t medals = 0, uint8_t lvl = 0)
{
    score_str e;
    memset(&e, 0, sizeof e);
    strncpy(e.name, name, sizeof e.name - 1);
    strcpy(e.country, "Libya");
    strcpy(e.level, "Easy");
    e.medals = medals;
    e.lvl = lvl;
    e.score = value;
    return e;
}

inline std::string entry_bytes(const score_str& e) { return std::string(reinterpret_cast<const char*>(&e), sizeof e); }
