// The formatter against every conversion the programs' texts use.
#include <gtest/gtest.h>

#include <string>

#include "../../runtime/rt.h"

namespace {

std::string sunk;
void sink(char c) { sunk.push_back(c); }

template <typename... Args>
std::string formatted(const char* fmt, Args... args)
{
    sunk.clear();
    format_to(sink, fmt, args...);
    return sunk;
}

TEST(Format, Conversions)
{
    struct Case {
        std::string got, want;
    };
    const Case cases[] = {
        {formatted("plain text"), "plain text"},
        {formatted("%s!", "abc"), "abc!"},
        {formatted("[%6s]", "ab"), "[    ab]"},
        {formatted("[%2s]", "abcdef"), "[abcdef]"}, // a text is not cut
        {formatted("%c%c", 'y', 'Z'), "yZ"},
        {formatted("%d", 0), "0"},
        {formatted("%5d|", 7), "    7|"},
        {formatted("%5d|", -1), "   -1|"},
        {formatted("%5d|", 32767), "32767|"},
        {formatted("%5d|", -32768), "-32768|"},
        {formatted("%2d.", 10), "10."},
        {formatted("%d", -2147483647 - 1), "-2147483648"},
        // Percent signs in an argument are text, not conversions.
        {formatted("<%s>", "50% off %d"), "<50% off %d>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(Format, TextFieldsHaveExactlyTheirWidth)
{
    EXPECT_EQ(formatted("[%6t]", "ab"), "[ab    ]");
    EXPECT_EQ(formatted("[%3t]", "abcdef"), "[abc]");
    EXPECT_EQ(formatted("[%3t]", ""), "[   ]");
    // Without a width: the whole text, its control characters so too.
    EXPECT_EQ(formatted("[%t]",
                        "a\tb\x03"
                        "c"),
              "[a?b?c]");
    EXPECT_EQ(formatted("[%0t]", "abc"), "[abc]");
    // A control character would move the cursor or end the line.
    EXPECT_EQ(formatted("[%6t]", "a\r\nb\x1A"), "[a??b? ]");
    EXPECT_EQ(formatted("[%s]", "a\tb"), "[a\tb]");
}

TEST(Format, UnknownConversionIsShownAsItStands)
{
    EXPECT_EQ(formatted("%x %-5s %q!", "z"), "%x %-5s %q!");
    EXPECT_EQ(formatted("100%"), "100%");
    EXPECT_EQ(formatted("trailing %1"), "trailing %1");
}

} // namespace
