// Splitting the shell's command line and joining the game's command tail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../runtime/cmdline.h"
#include "../../runtime/environment.h"
#include "../../runtime/host/host.h"

namespace {

// Runs split_arguments on the line with its length passed separately, then copies the words into
// strings because argv may point into the local store. argv has 66 slots for a limit of 64, and
// the slot behind the last word must be null.
std::vector<std::string> split(const std::string& line)
{
    char store[256];
    char* argv[66];
    const int16_t n = split_arguments(line.data(), static_cast<uint16_t>(line.size()), store, sizeof store, argv, 64);
    std::vector<std::string> out(argv, argv + n);
    EXPECT_EQ(argv[n], nullptr);
    return out;
}

// Takes args by value so that data() gives writable pointers, which stay valid because no string
// changes before build_tail reads them.
std::string tail_of(std::vector<std::string> args)
{
    std::vector<char*> ptrs;
    for (std::string& a : args)
        ptrs.push_back(a.data());
    ptrs.push_back(nullptr);
    // Length byte, at most 126 characters and the closing CR: 128 bytes in all.
    uint8_t tail[128];
    build_tail(ptrs.data(), tail);
    EXPECT_LE(tail[0], 126);
    EXPECT_EQ(tail[1 + tail[0]], '\r');
    return std::string(reinterpret_cast<char*>(tail + 1), tail[0]);
}

using Words = std::vector<std::string>;

TEST(SplitArguments, BlanksTabsAndQuotes)
{
    EXPECT_EQ(split(""), Words{});
    EXPECT_EQ(split("   \t "), Words{});
    EXPECT_EQ(split(" alpha  \"beta gamma\""), (Words{"alpha", "beta gamma"}));
    EXPECT_EQ(split("\ta\t\tb "), (Words{"a", "b"}));
    // Quotes inside a word only protect the blank: x, "y z" and w stay one argument.
    EXPECT_EQ(split(" x\"y z\"w"), (Words{"xy zw"}));
    EXPECT_EQ(split(" say \\\"hi\\\""), (Words{"say", "\"hi\""}));
    EXPECT_EQ(split(" \"\" b"), (Words{"", "b"}));
    // A backslash escapes only a quote; before anything else it is an ordinary character, even at
    // the end of a word.
    EXPECT_EQ(split(" c:\\games\\ \\x"), (Words{"c:\\games\\", "\\x"}));
    EXPECT_EQ(split(" \"open quote runs to the end"), (Words{"open quote runs to the end"}));
}

TEST(SplitArguments, MostArgumentsFit)
{
    // 63 one-letter words and their blanks: 126 characters.
    std::string line;
    for (int i = 0; i < 63; ++i)
        line += " x";
    EXPECT_EQ(split(line).size(), 63u);
}

TEST(BuildTail, RejoinedWithSingleBlanksUpTo126)
{
    EXPECT_EQ(tail_of({}), "");
    EXPECT_EQ(tail_of({"alpha", "beta", "gamma"}), " alpha beta gamma");
    EXPECT_EQ(tail_of({"beta gamma"}), " beta gamma");

    const std::string a125(125, 'a');
    EXPECT_EQ(tail_of({a125}), " " + a125); // 126: fits
    EXPECT_EQ(tail_of({a125 + "a"}), "");   // 127: left out
    // Each argument costs its length plus one blank: 61 + 65 = 126 fills the tail exactly.
    EXPECT_EQ(tail_of({std::string(60, 'a'), std::string(64, 'b'), "c"}),
              " " + std::string(60, 'a') + " " + std::string(64, 'b')); // c would make 128
    // Once one is left out, so is every argument behind it, short or not.
    EXPECT_EQ(tail_of({std::string(100, 'a'), std::string(30, 'b'), "c"}), " " + std::string(100, 'a'));
}

// The candidates for a PATH value, read in place in an environment block.
std::vector<std::string> candidates(const std::string& path_value)
{
    // The lengths are given because the literals contain NULs: 4 + 5 = 9, then 4 + 13 + 1 = 18.
    // The first NUL of the second literal ends the PATH string, the next ends the strings, and the
    // count word and program path follow.
    const std::string block = std::string("A=1\0PATH=", 9) + path_value + std::string("\0\0\1\0C:\\KRTRUN.EXE\0", 18);
    host::set_environment_block(reinterpret_cast<const uint8_t*>(block.data()), block.size());
    std::vector<std::string> out;
    uint16_t pos = 0;
    char buf[128];
    // pos carries the place in the value from one call to the next, so it must start at 0.
    while (next_path_candidate(environment_find("PATH="), &pos, "krt.exe", buf, sizeof buf))
        out.push_back(buf);
    return out;
}

TEST(PathCandidates, EntriesDrivesAndRoots)
{
    EXPECT_EQ(candidates(""), Words{});
    EXPECT_EQ(candidates("C:\\DOS"), Words{"C:\\DOS\\krt.exe"});
    EXPECT_EQ(candidates("C:\\DOS\\;D:\\GAMES"), (Words{"C:\\DOS\\krt.exe", "D:\\GAMES\\krt.exe"}));
    EXPECT_EQ(candidates("A;;B"), (Words{"A\\krt.exe", "\\krt.exe", "B\\krt.exe"}));
    EXPECT_EQ(candidates("D:;E:\\"), (Words{"D:\\krt.exe", "E:\\krt.exe"}));
    // A trailing semicolon leaves an empty last entry, which still yields a candidate, while a
    // wholly empty value yields none.
    EXPECT_EQ(candidates("C:\\X;"), (Words{"C:\\X\\krt.exe", "\\krt.exe"}));
    EXPECT_EQ(candidates(";"), (Words{"\\krt.exe", "\\krt.exe"}));
    EXPECT_EQ(candidates("C:..;c:/tools/"), (Words{"C:..\\krt.exe", "c:/tools/krt.exe"}));
}

TEST(PathCandidates, EntryTooLongIsSkipped)
{
    // 130 characters cannot fit the 128-byte buf; the search must go on to the next entry.
    const std::string longer = std::string(130, 'L') + ";C:\\OK";
    EXPECT_EQ(candidates(longer), Words{"C:\\OK\\krt.exe"});
}

TEST(PathCandidates, WholeValueHoweverLong)
{
    // DOS's own shell searches all of a long PATH: so does the shell.
    std::string value;
    // Each entry is 3 + 60 + 1 = 64 characters, so 47 of them put C:\GAME at offset 3008.
    while (value.size() < 3000)
        value += "C:\\" + std::string(60, 'D') + ";";
    value += "C:\\GAME";
    const Words got = candidates(value);
    // Stops the test here on an empty list, since back() would then be undefined.
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), "C:\\GAME\\krt.exe");
}

} // namespace
