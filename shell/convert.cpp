// Turning the game record into the current score entry.
#include "../common/score.h"
#include "../runtime/rt.h"
#include "shell.h"

namespace {

// Each text as its whole field, zero bytes behind it, so that it is copied
// in one move; the last of each table stands for any other number.
constexpr char countries[][sizeof score_str::country] = {"Libya", "Vietnam", "East Germany", "Unknown"};
constexpr char levels[][sizeof score_str::level] = {"Very Easy", "Easy", "Medium", "Hard", "Very Hard", "Unknown"};

static_assert(sizeof "East Germany" == sizeof score_str::country, "the longest country fills its field");
static_assert(sizeof "Very Easy" == sizeof score_str::level, "the longest level fills its field");

template <uint16_t N, uint16_t W>
const char* text_for(const char (&table)[N][W], uint8_t number)
{
    return table[number < N - 1 ? number : N - 1];
}

} // namespace

void convert_current()
{
    score_str& e = score[0];
    // Up to the first NUL, at most 30 bytes; every byte behind it is zero
    // already, as the whole entry is.
    for (uint16_t i = 0; i < cfg_name_length && cfg[cfg_name + i] != 0; ++i)
        e.name[i] = static_cast<char>(cfg[cfg_name + i]);
    e.medals = cfg[cfg_medals];
    const uint8_t country = cfg[cfg_country];
    e.lvl = cfg[cfg_level];
    e.score = static_cast<int16_t>(cfg[cfg_score] | cfg[cfg_score + 1] << 8);
    __builtin_memcpy(e.country, text_for(countries, country), sizeof e.country);
    __builtin_memcpy(e.level, text_for(levels, e.lvl), sizeof e.level);
}
