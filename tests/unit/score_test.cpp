// The list row both programs print, and the load of the list.
#include <gtest/gtest.h>

#include <string>

#include "../../common/score.h"
#include "host_fixture.h"

namespace {

// Checks the printed form of a list row and the counting of entries loaded from a file. row
// gathers in sunk what print_score_row hands to sink one character at a time, and ends the row
// with "|" so that trailing blanks count in the comparison. The list and its counters are globals,
// so the tests fill or clear them before use.
std::string sunk;
void sink(char c) { sunk.push_back(c); }

std::string row(int16_t i)
{
    // Without this the row would be appended to the one before.
    sunk.clear();
    print_score_row(sink, i, score[i], "|");
    return sunk;
}

void set_entry(int16_t i, const char* name, const char* country, const char* level, int16_t value)
{
    score_str& e = score[i];
    // strncpy adds no closing zero when a text fills its field.
    memset(&e, 0, sizeof e);
    strncpy(e.name, name, sizeof e.name);
    strncpy(e.country, country, sizeof e.country);
    strncpy(e.level, level, sizeof e.level);
    e.score = value;
}

TEST(ScoreRow, Columns)
{
    set_entry(1, "Anna", "Libya", "Easy", 7);
    EXPECT_EQ(row(1), " 1. Anna                           Libya         Easy            7 |");
    set_entry(10, std::string(30, 'N').c_str(), "East Germany", "Very Hard", 32767);
    const std::string r = row(10);
    // The columns take 4 + 31 + 14 + 12 + 6 = 67 characters, and the "|" is one more.
    EXPECT_EQ(r.size(), 67u + 1);
    EXPECT_EQ(r.substr(0, 4), "10. ");
    EXPECT_EQ(r.substr(4, 31), std::string(30, 'N') + " ");
    EXPECT_EQ(r.substr(35, 14), "East Germany  ");
    EXPECT_EQ(r.substr(49, 12), "Very Hard   ");
    EXPECT_EQ(r.substr(61, 7), "32767 |");
}

TEST(ScoreRow, DamagedFieldsShowAtMostTheirWidth)
{
    score_str& e = score[3];
    // Leaves no closing zero in any field, so only the column widths can stop the printing. The
    // score is set afterwards because this overwrites it too.
    memset(&e, 'X', sizeof e);
    e.score = -5;
    const std::string r = row(3);
    EXPECT_EQ(r,
              " 3. " + std::string(30, 'X') + " " + std::string(12, 'X') + "  " + std::string(9, 'X') + "      -5 |");
}

TEST(ScoreRow, ControlCharactersShowAsQuestionMarks)
{
    // A CR or LF in a damaged field would move the cursor or end the line.
    set_entry(2, "A\nB\rC", "\x1A\x07x", "\tL", 1);
    EXPECT_EQ(row(2), " 2. A?B?C                          ??x           ?L              1 |");
}

TEST(ReadScores, CountsWholeEntriesOnly)
{
    ScratchDir dir;
    ttsize = 58;
    struct {
        size_t length;
        // Length divided by 58, rounded down and held at 10: 115 bytes are one short of two
        // entries and count as 1.
        int16_t count;
    } cases[] = {{0, 0}, {57, 0}, {58, 1}, {100, 1}, {115, 1}, {580, 10}, {700, 10}};
    for (auto c : cases) {
        // Nonzero bytes, so a partial entry left in the list would show in its score.
        write_file("krt.sco", std::string(c.length, '\x01'));
        memset(score, 0, sizeof score);
        shandle = file_open_ro("krt.sco");
        read_scores();
        file_close(shandle);
        EXPECT_EQ(num_scores, c.count) << c.length;
        EXPECT_EQ(num_bytes, static_cast<int16_t>(c.length < 580 ? c.length : 580));
        // Nothing of a partial entry stays behind the counted ones.
        for (int16_t i = 1 + num_scores; i <= list_size + 1; ++i)
            EXPECT_EQ(score[i].score, 0) << c.length << " entry " << i;
    }
}

TEST(ReadScores, FailedReadIsAnEmptyList)
{
    ttsize = 58;
    // An invalid handle makes the read fail; num_bytes keeps the -1 while the count becomes 0.
    shandle = -1;
    read_scores();
    EXPECT_EQ(num_bytes, -1);
    EXPECT_EQ(num_scores, 0);
}

} // namespace
