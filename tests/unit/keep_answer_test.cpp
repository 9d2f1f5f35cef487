// The one-key answer to the keep question: lower-cased, letters echoed,
// Esc and Ctrl-C ending the run.
#include <gtest/gtest.h>

#include <string>

#include "../../runtime/host/host.h"
#include "../../shell/shell.h"
#include "host_fixture.h"

namespace {

uint8_t answer;

TEST(KeepAnswer, LowerCasedAndEchoedOnlyForLetters)
{
    struct Case {
        std::string key;
        int code; // what get_ch returns; -1: the run ends with status 0
        const char* echo;
    };
    const Case cases[] = {
        {"Y", 'y', "y\r\n"},  {"y", 'y', "y\r\n"}, {"N", 'n', "n\r\n"}, {"A", 'a', "a\r\n"},
        {"Z", 'z', "z\r\n"},  {"@", '@', "\r\n"},  {"[", '[', "\r\n"},  {"`", '`', "\r\n"},
        {"{", '{', "\r\n"},   {"5", '5', "\r\n"},  {" ", ' ', "\r\n"},  {"\xC9", 0xC9, "\r\n"},
        {"\r", '\r', "\r\n"}, {"", 0, "\r\n"},     {"\x1B", -1, ""},    {"\x03", -1, ""},
    };
    for (const Case& c : cases) {
        StdinFeed in(c.key);
        StdoutCapture out;
        host::ctrl_c_steps.clear();
        const int status = run_to_exit([] { answer = get_ch(); });
        if (c.code < 0) {
            EXPECT_EQ(status, 0) << c.key;
        } else {
            EXPECT_EQ(status, -1) << c.key;
            EXPECT_EQ(answer, c.code) << c.key;
        }
        EXPECT_EQ(out.text(), c.echo) << c.key;
        // Only a yes holds Ctrl-C, and before it returns: the slot is
        // stored after it.
        const bool yes = c.code == 'y';
        EXPECT_EQ(host::ctrl_c_steps.size(), yes ? 1u : 0u) << c.key;
        if (yes && !host::ctrl_c_steps.empty()) {
            EXPECT_EQ(host::ctrl_c_steps[0], host::ctrl_c_step::held) << c.key;
        }
    }
}

} // namespace
