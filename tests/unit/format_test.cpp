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
    EXPECT_EQ(formatted("plain text"), "plain text");
    EXPECT_EQ(formatted("%s!", "abc"), "abc!");
    EXPECT_EQ(formatted("[%-6s]", "ab"), "[ab    ]");
    EXPECT_EQ(formatted("[%6s]", "ab"), "[    ab]");
    EXPECT_EQ(formatted("[%-2s]", "abcdef"), "[abcdef]"); // nothing is cut
    EXPECT_EQ(formatted("%c%c", 'y', 'Z'), "yZ");
    EXPECT_EQ(formatted("%d", 0), "0");
    EXPECT_EQ(formatted("%5d|", 7), "    7|");
    EXPECT_EQ(formatted("%5d|", -1), "   -1|");
    EXPECT_EQ(formatted("%5d|", 32767), "32767|");
    EXPECT_EQ(formatted("%5d|", -32768), "-32768|");
    EXPECT_EQ(formatted("%2d.", 10), "10.");
    EXPECT_EQ(formatted("%d", -2147483647 - 1), "-2147483648");
    EXPECT_EQ(formatted("100%%"), "100%");
    EXPECT_EQ(formatted("%s", static_cast<const char*>(nullptr)), "");
    // Percent signs in an argument are text, not conversions.
    EXPECT_EQ(formatted("<%s>", "50% off %d"), "<50% off %d>");
}

TEST(Format, UnknownConversionIsShownAsItStands)
{
    EXPECT_EQ(formatted("%x %-5q!"), "%x %-5q!");
    EXPECT_EQ(formatted("trailing %"), "trailing %");
}

} // namespace
