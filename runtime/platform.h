// The primitives each platform supplies (runtime/dos, runtime/host) beneath
// the portable parts of the runtime. Only the runtime layer includes this.
#pragma once

#include <stdint.h>

// True when the handle is a character device (INT 21h AX=4400h, bit 7).
bool handle_is_device(int16_t handle);
// One key from the keyboard without echo or Ctrl-C check (INT 21h AH=07h).
uint8_t key_from_console();

// Text screen. Rows and columns count from 0; a cell is character + attribute<<8.
// The current video mode (INT 10h AH=0Fh).
uint8_t video_mode();
// Columns of the mode in force.
uint8_t video_columns();
// Switches to 80x25 colour text, which clears the screen.
void video_set_text_mode();
void cursor_get(uint8_t* row, uint8_t* col);
void cursor_set(uint8_t row, uint8_t col);
uint16_t cell_get(uint8_t row, uint8_t col);
void cell_put(uint8_t row, uint8_t col, uint16_t cell);

// True when path names an existing file that is not a directory.
bool file_exists(const char* path);
// Loads and runs the program at path with this command tail (a length byte,
// the text, CR) and a copy of the environment, and waits for it. Returns the
// exit code and end type, or -1 with *error set to the DOS error number.
int32_t exec_program(const char* path, const uint8_t* tail, int16_t* error);

// Ends the process with this status; standard output is already written out.
[[noreturn]] void terminate(int16_t status);
