// The ranking as the rule states it, for the fuzzer and, through
// rank_rule_lib.cpp, the Python model: the list as a vector of 58-byte
// entries, best first, the new one inserted where the rule puts it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <string>
#include <vector>

namespace rank_rule {

constexpr size_t entry_size = 58;
constexpr size_t list_max = 10;
constexpr int not_entered = 11;

inline int16_t score(const std::string& e)
{
    return static_cast<int16_t>(static_cast<uint8_t>(e[56]) | static_cast<uint8_t>(e[57]) << 8);
}
inline uint8_t medals(const std::string& e) { return static_cast<uint8_t>(e[54]); }
inline uint8_t lvl(const std::string& e) { return static_cast<uint8_t>(e[55]); }

// The name field up to and including its NUL (the whole field without one).
inline std::string name_of(const std::string& e)
{
    const size_t nul = e.find('\0');
    return e.substr(0, nul < 31 ? nul + 1 : 31);
}

// Ranks current (its score above zero) into list: returns the position, 1
// to 10, or 11 when it was not entered. The list is taken as loaded, in any
// order. Entries with a higher score stay above; then, among those tied
// with it, an entry of another name stays above when it has more medals or
// a higher level number. The entry reached after those goes below the new
// one, unless it is tied and has the same name: then nothing is entered.
inline int rank(std::vector<std::string>& list, const std::string& current)
{
    const int16_t s = score(current);
    auto above = std::find_if(list.begin(), list.end(), [&](const std::string& e) { return score(e) <= s; });
    auto place = std::find_if(above, list.end(), [&](const std::string& e) {
        return score(e) != s || name_of(e) == name_of(current)
            || !(medals(e) > medals(current) || lvl(e) > lvl(current));
    });
    const int position = static_cast<int>(place - list.begin()) + 1;
    if (place != list.end() && score(*place) == s && name_of(*place) == name_of(current))
        return not_entered;
    if (position > static_cast<int>(list_max))
        return not_entered;
    list.insert(place, current);
    if (list.size() > list_max)
        list.pop_back();
    return position;
}

} // namespace rank_rule
