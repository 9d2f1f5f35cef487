// The primitives each platform supplies (runtime/dos, runtime/host) beneath
// the portable parts of the runtime, tagged as in rt.h. The programs use
// rt.h alone; the bench's DOS programs and the tests' probes, which need
// the raw services, include this too.
#pragma once

#include <stdint.h>

#include "rt.h"

extern "C" {

// True when the handle is a character device (INT 21h AX=4400h, bit 7).
// [DOS: dos/file.S; host: host/file.cpp]
bool handle_is_device(int16_t handle);
// One key from the keyboard without echo or Ctrl-C check (INT 21h AH=07h).
// A function or cursor key gives 0, its scan code read too, or the next
// program would take it for a key; Ctrl-Break (0 and a scan code of 0)
// gives 3, as Ctrl-C does.
// [DOS: dos/system.S; host: host/system.cpp]
uint8_t key_from_console();

// Text screen, on the active page; rows and columns count from 0.
// The current video mode (INT 10h AH=0Fh).
// [DOS: dos/video.cpp; host: host/video.cpp]
uint8_t video_mode();
// Columns of the mode in force.
// [DOS: dos/video.cpp; host: host/video.cpp]
uint8_t video_columns();
// Rows of the screen (the BIOS data area's count on EGA and later; 25 where
// the BIOS keeps none).
// [DOS: dos/video.S; host: host/video.cpp]
uint8_t video_rows();
// Sets a video mode (INT 10h AH=00h), which clears the screen.
// [DOS: dos/video.cpp; host: host/video.cpp]
void video_set_mode(uint8_t mode);
// Switches to 80x25 colour text, which clears the screen.
// [DOS: dos/video.cpp; host: host/video.cpp]
void video_set_text_mode();
// The cursor as row << 8 | column, as the BIOS keeps it.
// [DOS: dos/video.S; host: host/video.cpp]
uint16_t cursor_position();
void cursor_move(uint16_t position);
// The attribute of the cell under the cursor.
// [DOS: dos/video.cpp; host: host/video.cpp]
uint8_t attribute_at_cursor();
// Writes one character with this attribute under the cursor, which stays.
// [DOS: dos/video.S; host: host/video.cpp]
void put_at_cursor(char c, uint8_t attribute);
// Scrolls rows 0 to bottom up by one; the bottom row becomes blanks in attribute.
// [DOS: dos/video.S; host: host/video.cpp]
void scroll_up(uint8_t attribute, uint8_t columns, uint8_t bottom);

// Loads and runs the program at path with this command tail (a length byte,
// the text, CR) and the environment block at segment environment (0: a copy
// of ours), and waits for it. Returns the exit code (low byte) and end type
// (high byte), or the DOS error number negated when it did not start.
// [DOS: dos/exec.S; host: host/exec.cpp]
int32_t exec_program(const char* path, const uint8_t* tail, uint16_t environment);

// The current directory of a drive (0 the current one, 1 for A:) as a path
// ("C:\\GAMES"), in 68 bytes; empty when DOS cannot tell.
// [DOS: dos/directory.cpp; host: host/directory.cpp]
void current_directory(uint8_t drive, char* home);
// Goes back to start.home (its drive made current, and its directory that
// drive's) and to start.also (that drive's directory), each where it is not
// empty, setting lost_home and lost_also where DOS cannot.
// [DOS: dos/directory.S; host: host/directory.cpp]
void return_home(program_start& start);

// Memory above the stack: the output buffer and the start-up code. Gives it
// back to DOS before a program is loaded, so that only code, data and stack
// stay while it runs; on DOS they may move first, so that what goes back
// joins the free memory the program is loaded into.
// [DOS: dos/memory.S; host: host/memory.cpp]
void release_startup_memory();
// Takes the output buffer's memory back once the program ended; false when
// DOS cannot give it back (something stayed resident above us).
// [DOS: dos/memory.S; host: host/memory.cpp]
bool reclaim_output_buffer();

// Puts back the critical-error vector that critical_errors_fail found, for a
// program to be run; nothing when ours was never put in.
// [DOS: dos/vectors.S; host: host/vectors.cpp]
void critical_errors_dos();

// Ends the process with this status; standard output is already written out.
// [DOS: dos/system.S; host: host/system.cpp]
[[noreturn]] void terminate(int16_t status);

} // extern "C"
