// The line input and the key behind it, on input from a file (one byte per
// read) and from a device (a line, or a full buffer of one, per read, as a
// console gives it), with
// buffers of every size from 0 up; compared with a plain model of the rule:
// up to LF or the end, CR dropped, Ctrl-Z ends the input, at most size-1
// characters kept and the rest of the line dropped, a NUL ends the text.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../../runtime/host/host.h"
#include "../../runtime/rt.h"
#include "fuzz_input.h"

extern "C" const char program_name[] = "FUZZ";

namespace {

struct Expected {
    int16_t result;
    std::string stored;
    size_t next; // where the next read starts
};

// packet_end[i]: where the read that hands over byte i ends. A console's
// read is a whole line, with or without its line feed, or a full buffer of
// one: what stands in it behind a Ctrl-Z or a line feed is not read again,
// and the line ends with it. At a console a 0 and the byte behind it (a
// function or cursor key, its scan code maybe in the next read) are dropped,
// Esc starts the line over, CR ends the line, and a full read without the
// line's end goes on into the next, unless it held nothing but zeros.
constexpr size_t console_read = 130;

Expected model_line(const std::string& input, const std::vector<size_t>& packet_end, bool console, size_t pos,
                    uint16_t size)
{
    Expected e{-1, "", pos};
    bool any = false;
    bool keys = false;
    bool scan_code = false;
    size_t packet_start = pos;
    while (e.next < input.size()) {
        const size_t here = e.next;
        const char c = input[e.next++];
        if (console && c != '\0')
            keys = true;
        if (scan_code) {
            scan_code = false;
        } else {
            if (c == 0x1A) {
                e.next = packet_end[here];
                break;
            }
            any = true;
            if (c == '\n')
                break;
            if (console && c == '\r') {
                e.next = packet_end[here];
                break;
            }
            if (console && c == '\0')
                scan_code = true;
            else if (console && c == 0x1B)
                e.stored.clear();
            else if (c != '\r' && e.stored.size() + 1 < size)
                e.stored.push_back(c);
        }
        if (console && e.next >= packet_end[here]) {
            if (packet_end[here] - packet_start < console_read || !keys)
                break;
            packet_start = packet_end[here];
            keys = false;
        }
    }
    // The count is that of the text: a NUL byte ends it.
    e.result = any
        ? static_cast<int16_t>(e.stored.find('\0') == std::string::npos ? e.stored.size() : e.stored.find('\0'))
        : -1;
    return e;
}

int null_out = -1;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in{data, size};
    const bool console = in.byte() & 1;
    uint16_t sizes[4];
    for (uint16_t& s : sizes)
        s = in.byte() % 140;
    std::string input = in.bytes(2000);

    if (null_out < 0)
        null_out = open("/dev/null", O_WRONLY);
    host::stdout_fd = null_out;
    host::set_handle_is_device(1, false);

    int fd;
    std::vector<size_t> packet_end(input.size());
    for (size_t i = 0; i < input.size(); ++i)
        packet_end[i] = i + 1; // from a file, every read is one byte
    if (console) {
        // A console hands over at most one line per read, or a full buffer
        // of one: each line, or piece of one, is one packet. Ctrl-C there
        // ends the program (a test of its own).
        for (char& c : input)
            if (c == 0x03)
                c = 'C';
        int pair[2];
        FUZZ_CHECK(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair) == 0);
        // Four lines are read at most: sixteen packets are plenty, and more
        // would fill the socket.
        size_t packets = 0;
        for (size_t p = 0; p < input.size(); ++packets) {
            if (packets == 16) {
                input.resize(p);
                break;
            }
            size_t end = input.find('\n', p);
            end = end == std::string::npos ? input.size() : end + 1;
            if (end - p > console_read)
                end = p + console_read;
            for (size_t i = p; i < end; ++i)
                packet_end[i] = end;
            FUZZ_CHECK(write(pair[1], input.data() + p, end - p) == static_cast<ssize_t>(end - p));
            p = end;
        }
        close(pair[1]);
        fd = pair[0];
    } else {
        fd = memfd_create("stdin", 0);
        FUZZ_CHECK(write(fd, input.data(), input.size()) == static_cast<ssize_t>(input.size()));
        lseek(fd, 0, SEEK_SET);
    }
    host::stdin_fd = fd;
    host::set_handle_is_device(0, console);

    size_t pos = 0;
    bool ended = false;
    for (uint16_t s : sizes) {
        char* buf = new char[s];
        const int16_t got = in_line(buf, s);
        const Expected e = model_line(input, packet_end, console, pos, s);
        FUZZ_CHECK(got == e.result);
        if (s != 0) {
            const size_t kept = e.stored.size();
            FUZZ_CHECK(std::string(buf, kept) == e.stored && buf[kept] == '\0');
        }
        delete[] buf;
        pos = e.next;
        if (!console)
            FUZZ_CHECK(lseek(fd, 0, SEEK_CUR) == static_cast<off_t>(pos));
        if (got < 0) {
            ended = true;
            break;
        }
    }
    if (!console && !ended) {
        // The key after the line is the very next byte.
        const int16_t key = in_key();
        FUZZ_CHECK(key == (pos < input.size() ? static_cast<uint8_t>(input[pos]) : -1));
    }
    close(fd);
    host::stdin_fd = 0;
    return 0;
}
