// Reading the environment block in place: its size and a variable's value.
#include <gtest/gtest.h>

#include <string>

#include "../../runtime/environment.h"
#include "../../runtime/host/host.h"

namespace {

template <size_t N>
std::string bytes(const char (&literal)[N])
{
    return std::string(literal, N - 1);
}

void set_block(const std::string& bytes)
{
    host::set_environment_block(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(Environment, SizeCountsStringsAndClosingNul)
{
    set_block(bytes("A=1\0PATH=C:\\DOS\0\0\1\0C:\\KRTRUN.EXE\0"));
    EXPECT_EQ(environment_size(), 4 + 12 + 1);
    set_block(bytes("\0\1\0C:\\KRTRUN.EXE\0"));
    EXPECT_EQ(environment_size(), 1);
    set_block(std::string(0x9000, 'x'));
    EXPECT_GE(environment_size(), 0x8000);
}

TEST(Environment, Values)
{
    set_block(bytes("PATHX=no\0PATH=C:\\DOS;D:\\\0COMSPEC=Z:\\C.COM\0\0\1\0C:\\K.EXE\0"));
    char buf[64];
    ASSERT_TRUE(environment_value("PATH=", buf, sizeof buf));
    EXPECT_STREQ(buf, "C:\\DOS;D:\\");
    ASSERT_TRUE(environment_value("COMSPEC=", buf, sizeof buf));
    EXPECT_STREQ(buf, "Z:\\C.COM");
    EXPECT_FALSE(environment_value("PROMPT=", buf, sizeof buf));
    // Too long for the buffer: cut behind the last whole entry.
    char small[9];
    ASSERT_TRUE(environment_value("PATH=", small, sizeof small));
    EXPECT_STREQ(small, "C:\\DOS");
    // The program path behind the block is not a variable.
    EXPECT_FALSE(environment_value("C:\\K.EXE", buf, sizeof buf));
}

} // namespace
