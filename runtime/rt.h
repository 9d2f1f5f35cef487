// The runtime layer: everything the programs need from DOS, and nothing more.
// One implementation runs on DOS (runtime/dos), one on a POSIX host for the
// unit tests (runtime/host); the portable parts are shared by both.
//
// Where each routine is, in brackets behind its contract (paths below
// runtime/):
//   [portable: F]            one implementation, built for DOS and the host
//   [DOS: F; host: G]        each platform supplies its own
//   [host: F; DOS by hand: G]  portable C++ built for the host only; DOS has
//                            a twin written by hand in 16-bit code that must
//                            do the same (the host tests check F, the bench
//                            compares G's results with F's)
// Everything here has C linkage, so that the routines written by hand are
// called, and call, by their plain names (runtime/dos/abi.h).
#pragma once

#include <stdarg.h>
#include <stdint.h>

// Code and data that only the start needs, before the game is loaded: on
// DOS they lie above the stack and go back to DOS before the game starts.
// Nothing may call such code once a program has been run.
// Each gets a section of its own, so that the linker drops what a program
// does not use.
#ifdef KRT_DOS
#define KRT_SECTION_NAME(kind, n) kind #n
#define KRT_SECTION(kind, n) KRT_SECTION_NAME(kind, n)
#define STARTUP_CODE [[gnu::section(KRT_SECTION(".startup.text.", __COUNTER__)), gnu::noinline]]
#define STARTUP_DATA [[gnu::section(KRT_SECTION(".startup.data.", __COUNTER__))]]
#else
#define STARTUP_CODE
#define STARTUP_DATA
#endif

extern "C" {

// ---- Files: handles, binary mode, bytes pass unchanged --------------------

// Opens for reading and writing; creates an empty ordinary file only when the
// file does not exist. Never truncates. Refuses character devices. -1 on failure.
// [DOS: dos/file.S; host: host/file.cpp]
int16_t file_open_rw(const char* path);
// Opens for reading only; never creates. Refuses character devices. -1 on failure.
// [DOS: dos/file.cpp; host: host/file.cpp]
int16_t file_open_ro(const char* path);
// Reads up to n bytes: the count read, 0 at end of file, -1 on failure.
// [DOS: dos/file.S; host: host/file.cpp]
int16_t file_read(int16_t handle, void* buf, uint16_t n);
// Writes n bytes: the count written (less when the disk is full), -1 on failure.
// [DOS: dos/file.S; host: host/file.cpp]
int16_t file_write(int16_t handle, const void* buf, uint16_t n);
// Moves to offset 0: 0, or -1 on failure.
// [DOS: dos/file.S; host: host/file.cpp]
int16_t file_rewind(int16_t handle);
// The file's length in bytes, the handle left at its end; -1 on failure.
// Start-up code.
// [DOS: dos/file.cpp; host: host/file.cpp]
int32_t file_size(int16_t handle);
// Closes the handle: 0, or -1 on failure.
// [DOS: dos/file.S; host: host/file.cpp]
int16_t file_close(int16_t handle);
// The name as DOS resolves it (INT 21h AH=60h): drive, whole path, upper
// case, each part cut to 8.3, in out (128 bytes). False when DOS cannot.
// [DOS: dos/file.cpp; host: host/file.cpp]
bool file_canonical(const char* path, char* out);
// True when path names an existing file that is not a directory. Start-up code.
// [DOS: dos/file.cpp; host: host/file.cpp]
bool file_exists(const char* path);
// The drive (1 for A:) of the file on a local disk that handle is open on;
// 0 for a device, a network file or a handle DOS does not know. Start-up
// code.
// [DOS: dos/file.cpp; host: host/file.cpp]
uint8_t handle_drive(int16_t handle);
// Has DOS write out what it holds of the file behind handle, its directory
// entry too, as a close would, the handle staying open; from DOS 4.0 on the
// file then counts as not written, so that a later close writes nothing
// unless something was written since. Start-up code.
// [DOS: dos/file.cpp; host: host/file.cpp]
void file_commit(int16_t handle);
// Deletes the file by name: 0, or -1 on failure. Start-up code.
// [DOS: dos/file.cpp; host: host/file.cpp]
int16_t file_delete(const char* path);

// ---- Removable disks ----------------------------------------------------------
// A disk is told from another by its volume serial number where DOS gives
// one, else by its volume label, else by the entry of a file on it that the
// game leaves alone.

// Notes the disk in drive (1 for A:) when the drive holds removable disks,
// with file (its path, or null) as the file; up to 3 drives. Start-up code.
// [DOS: dos/disk.S; host: host/disk.cpp]
void disk_note(uint8_t drive, const char* file);
// A place for a file path that a note needs after the game, kept while the
// program runs (DOS: behind disk_missing's scratch in the PSP).
constexpr uint16_t disk_kept_path_size = 76;
extern char disk_kept_path[disk_kept_path_size];
// Has DOS write out and forget what it holds of every disk (INT 21h AH=0Dh,
// and FFh in each noted drive's access flag, which a resident program
// cannot keep from it), so that it reads each anew, and returns the first
// drive noted whose disk is not the one noted (1 for A:), or 0 when each is
// back.
// [DOS: dos/disk.S; host: host/disk.cpp]
uint8_t disk_missing();

// ---- Standard output: text mode, "\n" goes out as CR LF --------------------
// Unbuffered on a character device; 512-byte buffer when redirected, written
// out when full, by out_flush, before run_prepared and by exit_program.
// Once a write fails or moves fewer bytes, the rest of the run's output is
// dropped: a device that does not answer costs its time-out once.

// Puts one character into the buffer without writing it out, even at a
// console: the next out_flush, or out_char, out_str or out_printf, does.
// [host: stdout.cpp; DOS by hand: dos/stdout.S]
void out_put(char c);
// Writes one character.
// [host: stdout.cpp; DOS by hand: dos/stdout.S]
void out_char(char c);
// Writes a NUL-terminated string.
// [host: stdout.cpp; DOS by hand: dos/stdout.S]
void out_str(const char* s);
// Writes formatted text (see format).
// [host: stdout.cpp; DOS: dos/stdout.cpp, into dos/stdout.S]
void out_printf(const char* fmt, ...);
// Writes out what is buffered; a failed write drops the rest (above).
// [host: stdout.cpp; DOS by hand: dos/stdout.S]
void out_flush();
// Drops the rest of the run's output, as a failed write does.
#ifdef KRT_DOS
// dos/stdout.S's handle: FFh, which DOS refuses at once, drops the output.
extern "C" uint16_t stdout_handle;
inline void out_drop() { stdout_handle = 0xFF; }
#else
// [host: stdout.cpp]
void out_drop();
#endif

// ---- Standard input -------------------------------------------------------

// Reads one line: up to LF or end of input; CR dropped; Ctrl-Z ends input.
// Stores at most size-1 characters and a NUL, reads and drops the rest of the
// line, and reads no byte past its end. Returns the length of the text stored
// (a NUL byte ends it), or -1 when the input ended (or Ctrl-Z came) before
// any byte. From a console, which hands over keys as typed: an extended key
// is dropped, Esc starts the line over, Ctrl-C ends the program with status
// 0 (exit_program).
// [portable: stdin.cpp]
int16_t in_line(char* buf, uint16_t size);
// Reads one key without echo and without Ctrl-C check (an extended key gives
// 0, its second code read and dropped; Ctrl-Break at the console gives
// KEY_CTRL_C, as Ctrl-C): 0 to 255, or -1 when redirected input ended.
// [portable: stdin.cpp]
int16_t in_key();

// ---- Formatted output -----------------------------------------------------

using sink_fn = void (*)(char c);
// Formats into sink: %s (a text), %c, %d (decimal), each right-aligned in
// an optional width; %Nt, a text field of exactly N columns, cut or filled
// with blanks, its control characters shown as '?' (%t without a width: the
// whole text so). Anything else after a '%' stands as it is.
// [host: format.cpp; DOS by hand: dos/format.S]
void format(sink_fn sink, const char* fmt, va_list args);
// [portable: format_to.cpp]
void format_to(sink_fn sink, const char* fmt, ...);

// ---- Direct console output: straight onto the text screen ------------------

// Reads the console state once: switches a graphics mode to 80x25 colour
// text, takes the mode, its columns and rows, and the attribute under the
// cursor with blink cleared.
// [portable: console.cpp]
void con_init();
// After a program has run: a screen it left in another mode, width or height
// is set back to the mode found at start (which clears it; its height is
// then the mode's), and a cursor it left below the bottom row is put on that
// row. The attribute stays.
// [host: console_char.cpp; DOS by hand: dos/console_char.S]
void con_resume();
// Sets bit 3 of the current attribute (high intensity).
// [portable: console.cpp]
void con_high();
// Clears bit 3 of the current attribute (normal intensity).
// [portable: console.cpp]
void con_normal();
// Writes one character at the cursor with the current attribute; CR, LF,
// wrap at the last column, scroll at the bottom row; moves the cursor behind it.
// [host: console_char.cpp; DOS by hand: dos/console_char.S]
void con_char(char c);

// ---- Programs ---------------------------------------------------------------

// Puts in our critical-error handler (INT 24h), which fails the call that met
// a disk error (Ignore where DOS does not allow Fail), so that it comes back
// as that call's error and no prompt waits at the console. run_prepared gives
// the program it runs DOS's own handler and puts ours back after it.
// [DOS: dos/vectors.S; host: host/vectors.cpp]
void critical_errors_fail();
// Called as soon as the program that run_prepared runs has ended, before any
// other call of DOS, which may notice a Ctrl-C typed ahead. Nothing unless
// the program defines it.
// [DOS: weak in dos/exec.S; host: weak in host/exec.cpp; a program may define it]
void after_program();
// Ctrl-C and Ctrl-Break after the program run. ctrl_c_ends puts in our INT
// 23h handler that ends the program with status 0 (out_flush, then the
// process), as a Ctrl-C read as a key does; ctrl_c_hold, after it, one that
// has DOS carry on with the call that noticed them, up to the program's end.
// DOS puts back its own handler as the program ends.
// [DOS: dos/vectors.S; host: host/vectors.cpp]
void ctrl_c_ends();
void ctrl_c_hold();
// Takes the Ctrl-C keys that wait at the front of the keyboard buffer, so
// that DOS does not act on them after the program has ended.
// [DOS: dos/vectors.S; host: host/vectors.cpp]
void ctrl_c_keys_drop();

// Writes out standard output and ends the program with this exit status.
// [portable: program.cpp]
[[noreturn]] void exit_program(int16_t status);
// Why a program did not start, as launch_error gives it; any other value is
// the DOS error number that refused it.
enum launch_failure : int16_t {
    launch_not_found = 2, // nowhere along the current directory and PATH
    launch_no_memory = 8, // no room for it, or an environment of 8192 bytes or more
};
// A program made ready to start: where it was found and its command tail.
// It belongs on the caller's stack, which stays ours while DOS reads both.
struct program_start {
    // Set when DOS could not go back to home, or to also (the program
    // removed or renamed it). First, as the code that reads them is kept
    // while the game runs, and near fields take the shortest code.
    bool lost_home;
    bool lost_also;
    // The current drive and directory ("C:\\GAMES"), to come back to: DOS
    // keeps one current directory a drive for the whole machine, and a
    // program may leave another behind. Empty when DOS could not tell.
    char home[68];
    // The same for another drive, when the caller names one.
    char also[68];
    char path[128];
    uint8_t tail[128];
};
// Finds the program name (current directory, then each PATH entry) and joins
// args[1..] by single blanks into its tail, of at most 126 characters, and
// remembers the current directory, and that of drive also_drive (1 for A:,
// 0 for none). False, with launch_error set, when it cannot start.
// Start-up code.
// [portable: exec.cpp]
bool prepare_program(const char* name, char* const* args, uint8_t also_drive, program_start& start);
// Runs the prepared program with a copy of the environment and waits for
// it, then goes back to the drive and directory that were current before,
// and to also's directory (program_start says what DOS could not do).
// Returns its exit code (low byte) and end type (high byte), or -1 with
// launch_error set when it did not start. At most once: the start-up code
// is given back while the program runs, and so is the output buffer, which
// comes back after it when DOS can.
// [portable: exec.cpp]
int32_t run_prepared(program_start& start);
extern int16_t launch_error;

// ---- DOS program environment -------------------------------------------------

struct far_ptr {
    uint16_t off;
    uint16_t seg;
};
// The DOS major version (INT 21h AH=30h).
// [DOS: dos/system.cpp; host: host/system.cpp]
uint8_t dos_major_version();
// The segment of the running program's PSP (INT 21h AH=51h).
// [DOS: dos/system.cpp; host: host/system.cpp]
uint16_t psp_segment();
// Reads one byte, or one little-endian word, of conventional memory.
// Start-up code, as everything that reads far memory.
// [DOS: dos/system.cpp; host: host/system.cpp]
uint8_t far_byte(far_ptr p);
uint16_t far_word(far_ptr p);
// Copies the text at src, at most size-1 characters and a NUL, into dst.
// Returns its length, or size when it does not end within size-1.
// [portable: text.cpp]
uint16_t far_text_copy(char* dst, far_ptr src, uint16_t size);

// ---- Small string helpers (portable) ---------------------------------------

// Length of a NUL-terminated string. Start-up code.
// [portable: text.cpp]
uint16_t text_length(const char* s);
// Copies at most size-1 characters of src and a NUL into dst. Start-up code.
// [portable: text.cpp]
void text_copy(char* dst, const char* src, uint16_t size);
// Appends src to the text in dst, keeping the whole within size bytes.
// Start-up code: only for use before a program is run.
// [portable: text.cpp]
void text_append(char* dst, const char* src, uint16_t size);
// True when both texts are equal byte for byte, NUL included.
// [portable: text.cpp]
bool text_equal(const char* a, const char* b);

// ---- Supplied by each program ------------------------------------------------

// The program's own name, for the one line it prints when it cannot run at
// all (before an 80386) and when DOS gives no program path.
// [each program, beside its main]
extern const char program_name[];

} // extern "C"
