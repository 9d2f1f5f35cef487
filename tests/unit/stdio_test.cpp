// Standard output in text mode and line input, as the host runs them.
#include <gtest/gtest.h>

#include <string>

#include "../../runtime/host/host.h"
#include "../../runtime/output.h"
#include "../../runtime/rt.h"
#include "host_fixture.h"

namespace {

TEST(Stdout, LineFeedsGoOutAsCrLf)
{
    StdoutCapture out;
    out_str("a\nb\n");
    out_printf("%s\n", "c\nd");
    out_char('\n');
    EXPECT_EQ(out.text(), "a\r\nb\r\nc\r\nd\r\n\r\n");
}

TEST(Stdout, RedirectedOutputWaitsForTheBufferOrAFlush)
{
    StdoutCapture out;
    out_str("held");
    EXPECT_EQ(read_file(out.file), "");
    // 512 bytes fill the buffer, which is then written out whole.
    out_str(std::string(508, 'x').c_str());
    EXPECT_EQ(read_file(out.file).size(), 512u);
    out_str("rest");
    EXPECT_EQ(read_file(out.file).size(), 512u);
    EXPECT_EQ(out.text().size(), 516u);
}

TEST(Stdout, DeviceGetsEveryCallAtOnce)
{
    StdoutCapture out;
    host::set_handle_is_device(1, true);
    out_reset();
    out_str("prompt: ");
    EXPECT_EQ(read_file(out.file), "prompt: ");
    host::set_handle_is_device(1, false);
}

TEST(Stdout, WithoutItsBufferEveryByteGoesOutAtOnce)
{
    // A program stayed resident over the buffer's memory.
    StdoutCapture out;
    out_str("held");
    out_flush();
    out_buffer_lost();
    out_str("a\nb");
    EXPECT_EQ(read_file(out.file), "helda\r\nb");
}

TEST(Stdout, ExitWritesOutWhatIsPending)
{
    StdoutCapture out;
    const int status = run_to_exit([] {
        out_str("pending\n");
        exit_program(5);
    });
    EXPECT_EQ(status, 5);
    EXPECT_EQ(read_file(out.file), "pending\r\n");
}

struct LineCase {
    std::string input;
    uint16_t size;
    int16_t result;
    const char* line;
    long left; // bytes of input not read
};

TEST(LineInput, ReadsOneLineAndNothingPastIt)
{
    using namespace std::string_literals;
    const LineCase cases[] = {
        {"anna\r\ny"s, 65, 4, "anna", 1},
        {"anna\ny"s, 65, 4, "anna", 1},
        {"\r\ny"s, 65, 0, "", 1},
        {"a\rb\r\n"s, 65, 2, "ab", 0},
        {"tail"s, 65, 4, "tail", 0}, // the end of input ends the line
        {"ab\x1A"
         "cd\n"s,
         65, 2, "ab", 3},     // Ctrl-Z counts as the end
        {""s, 65, -1, "", 0}, // nothing at all
        {"\x1A"s, 65, -1, "", 0},
        {"abcdefgh\ny"s, 5, 4, "abcd", 1}, // cut, the rest of the line dropped
        {"50% *?.x y\n"s, 65, 10, "50% *?.x y", 0},
        {"\0\0\0\n"s, 65, 0, "", 0}, // zero bytes are no name
        {"ab\0cd\ny"s, 65, 2, "ab", 1},
    };
    for (const LineCase& c : cases) {
        StdinFeed in(c.input);
        char buf[80];
        memset(buf, '#', sizeof buf);
        EXPECT_EQ(in_line(buf, c.size), c.result) << c.input;
        EXPECT_STREQ(buf, c.line) << c.input;
        EXPECT_EQ(in.remaining(), c.left) << c.input;
    }
}

TEST(LineInput, LongLineNeverOverruns)
{
    StdinFeed in(std::string(1000, 'n') + "\ny");
    char buf[65 + 8];
    memset(buf, '#', sizeof buf);
    EXPECT_EQ(in_line(buf, 65), 64);
    EXPECT_EQ(std::string(buf), std::string(64, 'n'));
    EXPECT_EQ(buf[66], '#');
    EXPECT_EQ(in.remaining(), 1);
}

TEST(LineInput, ConsoleKeysThatAreNoPartOfTheName)
{
    // DOSBox's console hands keys over as typed, where DOS's own line
    // editing would keep them out of the line; and it stops a read at a full
    // buffer. Its NUL device gives zeros for ever.
    using namespace std::string_literals;
    static const std::string x64(64, 'x');
    static const std::string y64(64, 'y');
    std::string held;
    for (int k = 0; k < 65; ++k)
        held += "\0P"s;
    const LineCase cases[] = {
        {"An\0Kna\r\n"s, 65, 4, "Anna", 0},       // Left arrow
        {"\0HAnna\r\n"s, 65, 4, "Anna", 0},       // Up first
        {"\0;\0\x3C\0\x85X\r\n"s, 65, 1, "X", 0}, // F1, F2, F11
        {"AB\x1B"
         "CD\r\n"s,
         65, 2, "CD", 0}, // Esc starts over
        {"AB\x1B\r\n"s, 65, 0, "", 0},
        {std::string(300, 'x'), 65, 64, x64.c_str(), 0},              // read to its end
        {std::string(129, 'y') + "\r\n"s, 65, 64, y64.c_str(), 1},    // Enter ends it, LF or not
        {std::string(300, '\0'), 65, 0, "", 300 - 130},               // one read of zeros
        {held + "ANNA\r\n"s, 65, 4, "ANNA", 0},                       // a held arrow: 65 keys
        {std::string(128, 'x') + "\x1B\0HANN\r\n"s, 65, 3, "ANN", 0}, // Up split by a full read
        {std::string(126, 'x')
             + "\x1B"
               "ANN\ry\r\n"s,
         65, 3, "ANN", 0}, // Enter without room for its LF
    };
    for (const LineCase& c : cases) {
        StdinFeed in(c.input);
        host::set_handle_is_device(0, true);
        char buf[80];
        memset(buf, '#', sizeof buf);
        EXPECT_EQ(in_line(buf, c.size), c.result) << c.input;
        EXPECT_STREQ(buf, c.line) << c.input;
        EXPECT_EQ(in.remaining(), c.left) << c.input;
        host::set_handle_is_device(0, false);
    }
}

TEST(LineInput, CtrlCAtTheConsoleEndsTheProgram)
{
    StdinFeed in("AB\x03"
                 "CD\r\n");
    host::set_handle_is_device(0, true);
    StdoutCapture out;
    static char buf[65];
    EXPECT_EQ(run_to_exit([] { in_line(buf, sizeof buf); }), 0);
    host::set_handle_is_device(0, false);
    // From a file the same byte is a byte of the name.
    StdinFeed file("AB\x03"
                   "CD\r\n");
    EXPECT_EQ(in_line(buf, sizeof buf), 5);
}

TEST(KeyInput, RedirectedKeysAndTheirEnd)
{
    StdinFeed in(std::string("Y\x03", 2));
    EXPECT_EQ(in_key(), 'Y');
    EXPECT_EQ(in_key(), 3);
    EXPECT_EQ(in_key(), -1);
}

TEST(KeyInput, ExtendedKeyAtTheConsoleTakesItsScanCode)
{
    // F1 (0, 3Bh), Ctrl-Break (0, 0) and Up (0, 48h), then y: the scan
    // codes are not keys, and Ctrl-Break is Ctrl-C.
    StdinFeed in(std::string("\0;\0\0\0Hy", 7));
    host::set_handle_is_device(0, true);
    EXPECT_EQ(in_key(), 0);
    EXPECT_EQ(in_key(), 3);
    EXPECT_EQ(in_key(), 0);
    EXPECT_EQ(in_key(), 'y');
    host::set_handle_is_device(0, false);
}

TEST(KeyInput, RedirectedZeroIsOneByte)
{
    StdinFeed in(std::string("\0Hy", 3));
    EXPECT_EQ(in_key(), 0);
    EXPECT_EQ(in_key(), 'H');
}

} // namespace
