// The ranking rule behind a C interface, for the Python model (ctypes).
#include "rank_rule.h"

#include <string.h>

// list: count entries of 58 bytes, and room for 10; current: one entry.
// Ranks current into list in place; returns the position and sets count.
extern "C" int rank_rule_rank(unsigned char* list, int* count, const unsigned char* current)
{
    using rank_rule::entry_size;
    std::vector<std::string> entries;
    for (int k = 0; k < *count; ++k)
        entries.emplace_back(reinterpret_cast<const char*>(list + k * entry_size), entry_size);
    const int position = rank_rule::rank(entries, std::string(reinterpret_cast<const char*>(current), entry_size));
    *count = static_cast<int>(entries.size());
    for (size_t k = 0; k < entries.size(); ++k)
        memcpy(list + k * entry_size, entries[k].data(), entry_size);
    return position;
}
