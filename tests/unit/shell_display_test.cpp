// The shell's list: header and closing line feed on standard output, rows
// on the screen with the new entry in high intensity.
#include <gtest/gtest.h>

#include <string>

#include "../../runtime/host/host.h"
#include "../../shell/shell.h"
#include "host_fixture.h"
#include "shell_fixture.h"

namespace {

// The tests fill the global list, call show_topten with the new entry's position, and check two
// outputs: StdoutCapture holds the header and closing line feed, while host::screen holds the
// rows. A screen cell carries its character in the low byte and its attribute in the high byte,
// which row_text and attr_at take apart. The fixture clears the screen to attribute 0x17 first, so
// a highlighted row stands out as 0x1F.
const char header[] = "\r\n    Name                           Country       Level       Score\r\n\r\n";

std::string row_text(int row)
{
    std::string s;
    for (int c = 0; c < 80; ++c)
        s.push_back(static_cast<char>(host::screen[row * 80 + c]));
    // On a blank row find_last_not_of gives npos, and adding 1 wraps it to 0, so the result is
    // empty.
    return s.substr(0, s.find_last_not_of(' ') + 1);
}
uint8_t attr_at(int row) { return static_cast<uint8_t>(host::screen[row * 80] >> 8); }

void fill(int16_t count)
{
    memset(score, 0, sizeof score);
    for (int16_t i = 1; i <= count; ++i)
        score[i] = make_entry("Pilot", static_cast<int16_t>(1000 - i));
    num_scores = count;
}

struct ShellDisplay : ::testing::Test {
    void SetUp() override
    {
        host::mode = 3;
        host::clear_screen(0x17);
        con_init();
    }
};

TEST_F(ShellDisplay, NewBestLineThenRowsWithOnlyTheNewEntryHighlighted)
{
    StdoutCapture out;
    fill(3);
    show_topten(1);
    EXPECT_EQ(out.text(), std::string(header) + "\r\n");
    EXPECT_EQ(row_text(1), "New Top Score!!");
    EXPECT_EQ(attr_at(1), 0x1F);
    EXPECT_EQ(row_text(2), " 1. Pilot                          Libya         Easy          999");
    EXPECT_EQ(attr_at(2), 0x1F);
    EXPECT_EQ(attr_at(3), 0x17);
    EXPECT_EQ(attr_at(4), 0x17);
    EXPECT_EQ(row_text(5), "");
}

TEST_F(ShellDisplay, HighlightFollowsThePosition)
{
    struct {
        // Position 11 of 10 and position 0 match no row, so nothing may be highlighted.
        int16_t count, position;
    } cases[] = {{6, 4}, {10, 11}, {3, 0}, {10, 10}};
    for (auto c : cases) {
        // Each case needs a cleared screen: rows left by the ten-entry case would fail the
        // blank-row check after three entries.
        SetUp();
        StdoutCapture out;
        fill(c.count);
        show_topten(c.position);
        for (int16_t i = 1; i <= c.count; ++i) {
            // No new-best line: rows start on row 0.
            EXPECT_EQ(attr_at(i - 1), i == c.position ? 0x1F : 0x17) << c.position << " row " << i;
        }
        EXPECT_EQ(row_text(c.count), "");
    }
}

TEST_F(ShellDisplay, NoEntriesNoOutput)
{
    StdoutCapture out;
    fill(0);
    show_topten(0);
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(row_text(0), "");
}

} // namespace
