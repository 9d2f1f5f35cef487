// The one way a failure ends the shell: a message and its code as status.
#include "../common/location.h"
#include "../runtime/rt.h"
#include "shell.h"

namespace {

// The messages share their pieces: each is a verb, an object and an end.
constexpr char opening[] = "Error opening/creating ";
constexpr char scores_file[] = "file KRT.SCO scores file.\n";
constexpr char save_file_end[] = " save file.\n";
constexpr char game[] = "KRT.EXE\n";

} // namespace

void error(failure err)
{
    const char* verb = opening;
    // The slot name is an argument, never a format: its percent signs stay text.
    const char* object = cfg_file;
    const char* end = save_file_end;
    switch (err) {
    case cfg_open:
        object = "file KRT.CFG\n";
        end = "";
        break;
    case score_open:
        object = scores_file;
        end = "";
        break;
    case slot_open:
        break;
    case slot_move:
        verb = "Error reading/writing ";
        break;
    case launch:
        verb = launch_error == launch_not_found   ? "Error finding "
               : launch_error == launch_no_memory ? "Not enough memory to run "
                                                  : "Error attempting to execute ";
        object = game;
        end = "";
        break;
    case score_write:
        verb = "Error writing ";
        object = scores_file;
        end = "";
        break;
    }
    format_to(out_char, "\n\n%s: %s%s%s", filename, verb, object, end);
    exit_program(static_cast<int16_t>(err & 0xFF));
}
