// Turning the game record into the current score entry.
#include "../common/score.h"
#include "../runtime/rt.h"
#include "shell.h"

// Every text once, end to end: "Easy" and "Hard" are the tails of the
// "Very" ones, and both tables share "Unknown". Offsets of one byte keep
// what stays in memory while the game runs small; the last of each table
// stands for any other number. On DOS convert_current is written by hand
// (shell/convert.S) and reads these.
extern "C" {
extern const char convert_texts[];
extern const uint8_t convert_countries[4];
extern const uint8_t convert_levels[6];
constexpr char convert_texts[] = "Very Easy\0Medium\0Very Hard\0Unknown\0Libya\0Vietnam\0East Germany";
}

namespace {

// Where word starts in convert_texts, ending with it at a NUL; past the end
// when it is not there.
constexpr uint8_t at(const char* word)
{
    for (uint16_t i = 0; i < sizeof convert_texts; ++i) {
        uint16_t n = 0;
        while (word[n] != '\0' && convert_texts[i + n] == word[n])
            ++n;
        if (word[n] == '\0' && convert_texts[i + n] == '\0')
            return static_cast<uint8_t>(i);
    }
    return sizeof convert_texts;
}

static_assert(sizeof convert_texts < 256, "offsets fit a byte");
static_assert(sizeof "East Germany" == sizeof score_str::country, "the longest country fills its field");
static_assert(sizeof "Very Easy" == sizeof score_str::level, "the longest level fills its field");

} // namespace

extern "C" {
constexpr uint8_t convert_countries[4] = {at("Libya"), at("Vietnam"), at("East Germany"), at("Unknown")};
constexpr uint8_t convert_levels[6] = {at("Very Easy"), at("Easy"),      at("Medium"),
                                       at("Hard"),      at("Very Hard"), at("Unknown")};
}

namespace {

template <uint16_t N>
constexpr bool all_found(const uint8_t (&table)[N])
{
    for (uint16_t i = 0; i < N; ++i)
        if (table[i] >= sizeof convert_texts)
            return false;
    return true;
}
static_assert(all_found(convert_countries) && all_found(convert_levels), "each text is there");

#ifndef KRT_DOS
// Copies the text up to its NUL: the field behind it is zero already.
template <uint16_t N>
void put_text(char* field, const uint8_t (&table)[N], uint8_t number)
{
    for (const char* t = convert_texts + table[number < N - 1 ? number : N - 1]; *t != '\0'; ++t)
        *field++ = *t;
}
#endif

} // namespace

#ifndef KRT_DOS
void convert_current()
{
    score_str& e = score[0];
    // Up to the first NUL, at most 30 bytes; every byte behind it is zero
    // already, as the whole entry is.
    for (uint16_t i = 0; i < cfg_name_length && cfg[cfg_name + i] != 0; ++i)
        e.name[i] = static_cast<char>(cfg[cfg_name + i]);
    e.medals = cfg[cfg_medals];
    e.lvl = cfg[cfg_level];
    e.score = static_cast<int16_t>(cfg[cfg_score] | cfg[cfg_score + 1] << 8);
    put_text(e.country, convert_countries, cfg[cfg_country]);
    put_text(e.level, convert_levels, e.lvl);
}
#endif
