// The one way a failure ends the shell: a message and its code as status.
#include "../common/location.h"
#include "../runtime/rt.h"
#include "shell.h"

// The messages share their pieces: each is "Error " (but one), a verb, an
// object and an end. On DOS error is written by hand (shell/error.S) and
// prints these.
extern "C" {
extern const char error_format[], error_word[], error_opening[], error_reading[], error_writing[];
extern const char error_finding[], error_attempting[], error_no_memory[];
extern const char error_cfg_file[], error_scores_file[], error_game[], error_save_file_end[], error_line_end[];
extern const char changed_format[];
constexpr char error_format[] = "\n\n%s: %s%s%t%s";
constexpr char error_word[] = "Error ";
constexpr char error_opening[] = "opening/creating ";
constexpr char error_reading[] = "reading/writing ";
constexpr char error_writing[] = "writing ";
constexpr char error_finding[] = "finding ";
constexpr char error_attempting[] = "attempting to execute ";
constexpr char error_no_memory[] = "Not enough memory to run ";
constexpr char error_cfg_file[] = "file KRT.CFG";
constexpr char error_scores_file[] = "file KRT.SCO scores file.";
constexpr char error_game[] = "KRT.EXE";
constexpr char error_save_file_end[] = " save file.\n";
// Its NUL is also the empty head and verb.
constexpr char error_line_end[] = "\n";
// disk_changed's message, whole.
constexpr char changed_format[] = "\n\n%s: Disk in drive %c: changed, nothing kept.\n";
}

#ifndef KRT_DOS
void error(failure err)
{
    const char* head = error_word;
    const char* verb = error_opening;
    // The slot name is an argument, never a format: its percent signs stay
    // text; a control character in it, which would act on the console,
    // shows as '?'.
    const char* object = cfg_file;
    const char* end = error_save_file_end;
    const char* const none = error_line_end + 1;
    switch (err) {
    case cfg_open:
        object = error_cfg_file;
        end = error_line_end;
        break;
    case score_open:
        object = error_scores_file;
        end = error_line_end;
        break;
    case slot_open:
        break;
    case slot_move:
        verb = error_reading;
        break;
    case launch:
        verb = launch_error == launch_not_found ? error_finding : error_attempting;
        if (launch_error == launch_no_memory) {
            head = none;
            verb = error_no_memory;
        }
        object = error_game;
        end = error_line_end;
        break;
    case disk_changed:
        format_to(out_put, changed_format, filename, changed_drive);
        exit_program(disk_changed);
    case score_write:
        verb = error_writing;
        object = error_scores_file;
        end = error_line_end;
        break;
    }
    format_to(out_put, error_format, filename, head, verb, object, end);
    exit_program(static_cast<int16_t>(err & 0xFF));
}
#endif
