// Turning the game record into the current entry.
#include <gtest/gtest.h>

#include <string>

#include "../../shell/shell.h"
#include "shell_fixture.h"

namespace {

// One game record and the entry it must become: name_field to level are laid into cfg, the later
// fields are expected in score[0].
struct ConvertCase {
    const char* what;
    std::string name_field; // bytes 12 to 41 and beyond
    // The score is signed with its low byte first: 0xF4, 0x01 is 0x01F4 = 500, and 0x00, 0x80 is
    // 0x8000 = -32768.
    uint8_t score_lo, score_hi, medals, country, level;
    std::string name;
    int16_t value;
    const char* country_text;
    const char* level_text;
};

TEST(ConvertCurrent, Fields)
{
    const ConvertCase cases[] = {
        {"plain", "Anna", 0xF4, 0x01, 3, 1, 1, "Anna", 500, "Vietnam", "Easy"},
        {"no NUL in 30 bytes", std::string(31, 'Z'), 1, 0, 0, 0, 0, std::string(30, 'Z'), 1, "Libya", "Very Easy"},
        {"empty", std::string(1, '\0') + "junk", 0, 0, 0, 2, 4, "", 0, "East Germany", "Very Hard"},
        {"stops at the first NUL", std::string("ab\0cdef", 7), 0xFF, 0xFF, 0, 3, 5, "ab", -1, "Unknown", "Unknown"},
        {"lowest score", "x", 0x00, 0x80, 0, 255, 255, "x", -32768, "Unknown", "Unknown"},
        {"highest score", "x", 0xFF, 0x7F, 0, 0, 2, "x", 32767, "Libya", "Medium"},
        {"case and blanks kept", " Mixed Case ", 0, 0, 0, 0, 3, " Mixed Case ", 0, "Libya", "Hard"},
    };
    for (const ConvertCase& c : cases) {
        // With a nonzero filler, a byte taken from a wrong offset shows, and no name ends by
        // chance.
        memset(cfg, 0xAA, cfg_size);
        // The 31 Z's reach byte 42, one past the name field, so copying more than 30 characters
        // would fail.
        for (size_t i = 0; i < c.name_field.size() && 12 + i < cfg_size; ++i)
            cfg[12 + i] = static_cast<uint8_t>(c.name_field[i]);
        if (c.name_field.size() < 30)
            cfg[12 + c.name_field.size()] = 0;
        cfg[44] = c.score_lo;
        cfg[45] = c.score_hi;
        cfg[48] = c.medals;
        cfg[51] = c.country;
        cfg[52] = c.level;
        // Starting from zeros, a nonzero byte found behind a text below was written by
        // convert_current, such as the junk of the empty case.
        memset(&score[0], 0, sizeof score[0]);
        convert_current();
        const score_str& e = score[0];
        EXPECT_EQ(std::string(e.name), c.name) << c.what;
        EXPECT_EQ(e.score, c.value) << c.what;
        EXPECT_EQ(e.medals, c.medals) << c.what;
        // lvl keeps the raw byte even where the text is Unknown, as for 5 and 255.
        EXPECT_EQ(e.lvl, c.level) << c.what;
        EXPECT_STREQ(e.country, c.country_text) << c.what;
        EXPECT_STREQ(e.level, c.level_text) << c.what;
        // Every byte behind each text is zero: the entry is fully defined.
        for (size_t i = strlen(e.name); i < sizeof e.name; ++i)
            ASSERT_EQ(e.name[i], 0) << c.what;
        for (size_t i = strlen(e.country); i < sizeof e.country; ++i)
            ASSERT_EQ(e.country[i], 0) << c.what;
        for (size_t i = strlen(e.level); i < sizeof e.level; ++i)
            ASSERT_EQ(e.level[i], 0) << c.what;
    }
}

} // namespace
