// Direct console output against the host's 80x25 screen buffer.
#include <gtest/gtest.h>

#include <string>

#include "../../runtime/host/host.h"
#include "../../runtime/rt.h"

namespace {

uint8_t attr_at(int row, int col) { return static_cast<uint8_t>(host::screen[row * 80 + col] >> 8); }
char char_at(int row, int col) { return static_cast<char>(host::screen[row * 80 + col]); }
std::string row_text(int row)
{
    std::string s;
    for (int c = 0; c < 80; ++c)
        s.push_back(char_at(row, c));
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

// Text onto the console one character at a time, as the programs write it.
void con_text(const char* s)
{
    while (*s != '\0')
        con_char(*s++);
}

struct Console : ::testing::Test {
    void start(uint8_t attribute, uint8_t row, uint8_t col)
    {
        host::mode = 3;
        host::clear_screen(attribute);
        host::cursor_row = row;
        host::cursor_col = col;
        con_init();
    }
};

TEST_F(Console, StartAttributeKeepsColoursAndDropsBlink)
{
    struct {
        uint8_t start, normal, high;
    } cases[] = {{0x07, 0x07, 0x0F}, {0x1F, 0x17, 0x1F}, {0x87, 0x07, 0x0F}, {0x9E, 0x16, 0x1E}};
    for (auto c : cases) {
        start(c.start, 3, 0);
        con_normal();
        con_text("n");
        con_high();
        con_text("h");
        EXPECT_EQ(attr_at(3, 0), c.normal) << int(c.start);
        EXPECT_EQ(attr_at(3, 1), c.high) << int(c.start);
    }
}

TEST_F(Console, AttributeIsReadUnderTheCursorOnly)
{
    start(0x07, 5, 10);
    host::screen[5 * 80 + 10] = 0x4E00 | 'x';
    con_init();
    con_text("a");
    EXPECT_EQ(attr_at(5, 10), 0x4E);
}

TEST_F(Console, GraphicsModeIsSwitchedToText)
{
    host::mode = 0x13;
    con_init();
    EXPECT_EQ(host::mode, 3);
}

TEST_F(Console, CarriageReturnLineFeedAndWrap)
{
    start(0x07, 2, 5);
    con_text("ab\r\ncd");
    EXPECT_EQ(row_text(2), "     ab");
    EXPECT_EQ(row_text(3), "cd");
    EXPECT_EQ(host::cursor_row, 3);
    EXPECT_EQ(host::cursor_col, 2);
    // A line feed alone keeps the column.
    con_text("\nx");
    EXPECT_EQ(char_at(4, 2), 'x');
    // Past the last column writing goes on at column 0 of the next row.
    start(0x07, 7, 78);
    con_text("123");
    EXPECT_EQ(char_at(7, 78), '1');
    EXPECT_EQ(char_at(7, 79), '2');
    EXPECT_EQ(char_at(8, 0), '3');
}

TEST_F(Console, LineFeedOnTheBottomRowScrollsWithTheCurrentAttribute)
{
    start(0x17, 0, 0);
    con_text("top\r\nsecond");
    host::cursor_row = 24;
    host::cursor_col = 0;
    con_normal();
    con_text("last");
    con_high();
    con_text("\r\n");
    EXPECT_EQ(row_text(0), "second");
    EXPECT_EQ(row_text(23), "last");
    EXPECT_EQ(row_text(24), "");
    for (int col = 0; col < 80; ++col)
        ASSERT_EQ(attr_at(24, col), 0x1F) << col;
    EXPECT_EQ(host::cursor_row, 24);
    EXPECT_EQ(host::cursor_col, 0);
    // Wrapping off the bottom row scrolls too.
    host::cursor_col = 79;
    con_text("ab");
    EXPECT_EQ(char_at(23, 79), 'a');
    EXPECT_EQ(char_at(24, 0), 'b');
}

TEST_F(Console, AfterAProgramTheScreenIsPutBack)
{
    // A mode of its own left behind: the start's mode again, the screen
    // cleared, the attribute the start's.
    start(0x1F, 10, 5);
    host::mode = 0x13;
    host::cursor_row = 12;
    con_resume();
    EXPECT_EQ(host::mode, 3);
    EXPECT_EQ(host::cursor_row, 0);
    con_char('x');
    EXPECT_EQ(attr_at(0, 0), 0x1F);

    // The same mode, the cursor left below the bottom row: put on it, the
    // screen kept.
    start(0x07, 3, 0);
    con_text("kept");
    host::cursor_row = 30;
    host::cursor_col = 7;
    con_resume();
    EXPECT_EQ(host::cursor_row, 24);
    EXPECT_EQ(host::cursor_col, 7);
    EXPECT_EQ(row_text(3), "kept");
}

} // namespace
