// Ranking the current entry into the list, and the write-back.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../../common/location.h"
#include "../../shell/shell.h"
#include "host_fixture.h"
#include "oracle_table.h"
#include "shell_fixture.h"

namespace {

struct Listed {
    const char* name;
    int16_t score;
    uint8_t medals = 0;
    uint8_t lvl = 0;
};

// Lays the list out as a score file, loads it, ranks current, and returns
// the position; the file afterwards is left in krt.sco.
int16_t rank(const std::vector<Listed>& list, const Listed& current, const std::string& extra = "")
{
    std::string file;
    for (const Listed& l : list)
        file += entry_bytes(make_entry(l.name, l.score, l.medals, l.lvl));
    // extra follows the last entry as raw bytes, which lets a test end the file in the middle of
    // an entry.
    write_file("krt.sco", file + extra);
    // The list is global, so what an earlier case left must not take part in this one.
    memset(score, 0, sizeof score);
    num_scores = 0;
    // The size of one entry in the file, so ten of them make 580 bytes.
    ttsize = 58;
    strcpy(score_file, "krt.sco");
    get_topten();
    // The current entry has slot 0 to itself. The list must be loaded by now, since add_current
    // ranks this slot against it.
    score[0] = make_entry(current.name, current.score, current.medals, current.lvl);
    return add_current();
}

std::vector<std::string> names_in_file()
{
    const std::string file = read_file("krt.sco");
    std::vector<std::string> names;
    // Only whole entries count: in a file of 600 bytes an eleventh would need 638. The name stands
    // first in its entry and ends at its NUL, so the offset alone finds it.
    for (size_t off = 0; off + 58 <= file.size() && names.size() < 10; off += 58)
        names.push_back(file.c_str() + off);
    return names;
}

// An entry of the ranking table: name/score[/medals/level number].
Listed parse_listed(const std::string& text, std::vector<std::string>& names)
{
    size_t parts[3] = {};
    int found = 0;
    for (size_t k = 0; k < text.size() && found < 3; ++k)
        if (text[k] == '/')
            parts[found++] = k;
    names.push_back(text.substr(0, parts[0]));
    Listed l{nullptr, static_cast<int16_t>(std::stoi(text.substr(parts[0] + 1)))};
    if (found == 3) {
        l.medals = static_cast<uint8_t>(std::stoi(text.substr(parts[1] + 1)));
        l.lvl = static_cast<uint8_t>(std::stoi(text.substr(parts[2] + 1)));
    }
    return l;
}

std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

TEST(AddCurrent, TiesAndPlaces)
{
    const auto rows = read_oracle_table("ranking_cases.tsv", 5);
    ASSERT_FALSE(rows.empty());
    for (const std::vector<std::string>& row : rows) {
        // Listed points into names, so the pointers are taken once all are read.
        std::vector<std::string> names;
        std::vector<Listed> list;
        for (const std::string& w : words(row[1]))
            list.push_back(parse_listed(w, names));
        Listed current = parse_listed(row[2], names);
        for (size_t k = 0; k < list.size(); ++k)
            list[k].name = names[k].c_str();
        current.name = names.back().c_str();
        ScratchDir dir;
        EXPECT_EQ(rank(list, current), std::stoi(row[3])) << row[0];
        const std::vector<std::string> expected = words(row[4]);
        EXPECT_EQ(names_in_file(), expected) << row[0];
        EXPECT_EQ(num_scores, static_cast<int16_t>(expected.size())) << row[0];
    }
}

std::vector<Listed> full_list()
{
    static const char* names[] = {"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9", "P10"};
    std::vector<Listed> list;
    // The scores run from 1000 down to 910 in steps of 10, which leaves gaps for a new score to
    // fall into.
    for (int i = 0; i < 10; ++i)
        list.push_back({names[i], static_cast<int16_t>(1000 - 10 * i), 0, 0});
    return list;
}

TEST(AddCurrent, FullList)
{
    ScratchDir dir;
    // Below all ten: not entered, the same 580 bytes written again.
    EXPECT_EQ(rank(full_list(), {"LOW", 5}), 11);
    EXPECT_EQ(read_file("krt.sco").size(), 580u);
    EXPECT_EQ(names_in_file().back(), "P10");
    // Position 11 is also the slot the refused entry ends up in, outside the ten that are written.
    EXPECT_STREQ(score[11].name, "LOW");

    // A new best: the old tenth goes to the overflow slot and is not written.
    EXPECT_EQ(rank(full_list(), {"BEST", 5000}), 1);
    // The insertion pushes one entry out, so the count stays at ten.
    EXPECT_EQ(num_scores, 10);
    const std::vector<std::string> names = names_in_file();
    EXPECT_EQ(names.front(), "BEST");
    EXPECT_EQ(names.back(), "P9");
    EXPECT_STREQ(score[11].name, "P10");
    EXPECT_EQ(read_file("krt.sco").size(), 580u);
}

TEST(AddCurrent, FileIsNeverShortened)
{
    ScratchDir dir;
    // 600 bytes: ten entries and 20 bytes that stay as they were.
    const std::string tail20(20, '\x7E');
    // 955 falls between P5 at 960 and P6 at 950, which gives place 6.
    EXPECT_EQ(rank(full_list(), {"MID", 955}, tail20), 6);
    const std::string after = read_file("krt.sco");
    EXPECT_EQ(after.size(), 600u);
    EXPECT_EQ(after.substr(580), tail20);

    // 100 bytes: one entry counts, the other 42 stay behind the written two.
    const std::string rest42(42, '\x55');
    EXPECT_EQ(rank({{"A", 900}}, {"B", 100}, rest42), 2);
    const std::string small = read_file("krt.sco");
    // Two entries take 2 * 58 = 116 bytes, so the second covers the 42 stray bytes and the file
    // grows by 16.
    EXPECT_EQ(small.size(), 116u);
    EXPECT_EQ(names_in_file(), (std::vector<std::string>{"A", "B"}));
}

TEST(AddCurrent, StrayScoreByteOfAPartialEntryDoesNotRank)
{
    ScratchDir dir;
    // 115 bytes: the partial second entry reaches the low byte of its score.
    std::string partial(57, '\0');
    // Were the partial entry counted, its score would read 0x007F = 127, above B's 100, and B
    // would come third instead of second.
    partial[56] = 0x7F;
    EXPECT_EQ(rank({{"A", 900}}, {"B", 100}, partial), 2);
    EXPECT_EQ(names_in_file(), (std::vector<std::string>{"A", "B"}));
}

TEST(GetTopten, CreatesAMissingFileAndFailsWithCode3)
{
    ScratchDir dir;
    strcpy(score_file, "krt.sco");
    ttsize = 58;
    get_topten();
    // get_topten leaves the file open, and no add_current follows here, so the test closes it.
    file_close(shandle);
    EXPECT_TRUE(file_present("krt.sco"));
    EXPECT_EQ(read_file("krt.sco"), "");
    // num_scores is not cleared beforehand, so after an earlier test in the same process the zero
    // must come from get_topten.
    EXPECT_EQ(num_scores, 0);

    strcpy(filename, "KRTRUN");
    // The directory does not exist, so the file can be neither opened nor created. The message
    // names KRT.SCO without this path.
    strcpy(score_file, "missing/dir/krt.sco");
    StdoutCapture out;
    EXPECT_EQ(run_to_exit([] { get_topten(); }), 3);
    EXPECT_EQ(out.text(), "\r\n\r\nKRTRUN: Error opening/creating file KRT.SCO scores file.\r\n");
}

} // namespace
