// The host platform's controls, for tests: what DOS would have supplied.
#pragma once

#include <setjmp.h>
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace host {

// Segments of the simulated PSP and environment block.
constexpr uint16_t psp_seg = 0x1000;
constexpr uint16_t env_seg = 0x2000;

// Replaces the environment block (strings, closing NUL, count, program path)
// with these bytes; without it, one is built from the process's own.
void set_environment_block(const uint8_t* bytes, size_t size);
// Builds an environment block from NUL-separated strings and a program path.
void set_environment(const char* const* strings, const char* program_path);
// The DOS version reported to the program (default 5).
void set_dos_major_version(uint8_t major);
// Whether file_canonical answers (default), or fails as under a resident
// program or a redirector that does not pass the call on.
void set_canonical_answers(bool answers);

// Whether a standard handle counts as a device (default: a character device).
void set_handle_is_device(int16_t handle, bool device);
// The host descriptors behind handles 0 and 1 (default 0 and 1), so that
// tests can feed and capture them without touching the process's own.
extern int stdin_fd;
extern int stdout_fd;

// 80x25 text screen: cells as character + attribute << 8.
constexpr int rows = 25;
constexpr int columns = 80;
extern uint16_t screen[rows * columns];
extern uint8_t cursor_row, cursor_col;
extern uint8_t mode;
void clear_screen(uint8_t attribute);

// Removable drives, 1 for A: (default: none; setting one forgets what was
// noted of it), and the disks a read of each finds, in turn, the last one
// again once all were found: a test swaps disks by queueing them.
void set_removable(uint8_t drive, bool removable);
void queue_disk(uint8_t drive, const char* id);
// How often a disk was read, for every drive.
extern uint32_t disk_reads;
// The file a drive was noted with (disk_note): the first one offered,
// empty for none.
std::string noted_file(uint8_t drive);

// The Ctrl-C handlers put in (ctrl_c_ends, ctrl_c_hold) and the drops of
// waiting Ctrl-C keys (ctrl_c_keys_drop), in the order they came; a test
// clears it.
enum class ctrl_c_step { ends, held, keys_dropped };
extern std::vector<ctrl_c_step> ctrl_c_steps;

// When set, the end of the program jumps here with the status + 1 instead
// of ending the process.
extern jmp_buf* exit_jump;

} // namespace host
