// Standard input: a line for the slot name, a key for the keep question.
#include "keys.h"
#include "platform.h"
#include "rt.h"

namespace {

constexpr int16_t stdin_handle = 0;

} // namespace

STARTUP_CODE int16_t in_line(char* buf, uint16_t size)
{
    // A console returns at most one line per read, so a whole buffer is safe
    // there; from a file one byte at a time, so that nothing past the line is
    // taken away from the keep question.
    const bool device = handle_is_device(stdin_handle);
    char chunk[130];
    const uint16_t want = device ? sizeof chunk : 1;
    uint16_t stored = 0;
    bool any = false;
    // The scan code of a key whose 0 ended the last read.
    bool scan_code = false;
    out_flush();
    for (;;) {
        const int16_t got = file_read(stdin_handle, chunk, want);
        if (got <= 0)
            break;
        bool keys = false;
        for (int16_t i = 0; i < got; ++i) {
            const char c = chunk[i];
            if (device && c != '\0')
                keys = true;
            if (scan_code) {
                scan_code = false;
                continue;
            }
            if (c == KEY_CTRL_Z)
                goto done;
            any = true;
            if (c == '\n')
                goto done;
            if (device) {
                // What DOS's own line editing keeps out of a line, where a
                // console (DOSBox's) hands the keys over as they are: a
                // function or cursor key comes as 0 and its scan code, which
                // are no part of the name; Esc starts the line over; Ctrl-C
                // ends the program, as DOS's break would, nothing changed.
                // Enter ends the line even when its line feed found no room
                // in the read.
                if (c == '\0') {
                    scan_code = true;
                    continue;
                }
                if (c == KEY_ESC) {
                    stored = 0;
                    continue;
                }
                if (c == KEY_CTRL_C)
                    exit_program(0);
                if (c == '\r')
                    goto done;
            }
            if (c != '\r' && stored + 1 < size)
                buf[stored++] = c;
        }
        // A device hands over one line per read, but DOSBox's console stops
        // at a full buffer: a full read without the line's end is read on
        // from. Zeros alone (DOSBox's NUL device gives them for ever) end it.
        if (device && (got < static_cast<int16_t>(want) || !keys))
            break;
    }
done:
    if (size != 0)
        buf[stored] = '\0';
    // The line is a text: a NUL byte in it (from a file) ends it, so the
    // count is that of the text, not of the bytes. A buffer of no bytes holds
    // no text, and no NUL to end one.
    return any ? static_cast<int16_t>(size != 0 ? text_length(buf) : 0) : -1;
}

int16_t in_key()
{
    out_flush();
    if (handle_is_device(stdin_handle))
        return key_from_console();
    // Redirected: the same raw byte the console service would give, but the
    // end of the file is seen instead of read as garbage.
    uint8_t c;
    return file_read(stdin_handle, &c, 1) == 1 ? c : -1;
}
