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

std::string value_of(const char* name_eq)
{
    const far_ptr p = environment_find(name_eq);
    if (p.seg == 0 && p.off == 0)
        return "<unset>";
    std::string v;
    for (far_ptr q = p; far_byte(q) != 0; ++q.off)
        v.push_back(static_cast<char>(far_byte(q)));
    return v;
}

TEST(Environment, Values)
{
    set_block(bytes("PATHX=no\0PATH=C:\\DOS;D:\\\0COMSPEC=Z:\\C.COM\0E=\0\0\1\0C:\\K.EXE\0"));
    EXPECT_EQ(value_of("PATH="), "C:\\DOS;D:\\");
    EXPECT_EQ(value_of("COMSPEC="), "Z:\\C.COM");
    EXPECT_EQ(value_of("E="), "");
    EXPECT_EQ(value_of("PROMPT="), "<unset>");
    // The program path behind the block is not a variable.
    EXPECT_EQ(value_of("C:\\K.EXE"), "<unset>");
    // A block without an end is not searched.
    set_block(std::string("PATH=") + std::string(0x9000, 'x'));
    EXPECT_EQ(value_of("PATH="), "<unset>");
}

} // namespace
