// The one way a failure ends the shell: a message and its code as status.
#include "../common/location.h"
#include "../runtime/rt.h"
#include "shell.h"

namespace {

// The messages share their pieces: each is a verb, an object and an end.
constexpr char opening[] = "Error opening/creating ";
constexpr char scores_file[] = "file KRT.SCO scores file.";
constexpr char save_file_end[] = " save file.\n";
constexpr char line_end[] = "\n";

} // namespace

void error(failure err)
{
    const char* verb = opening;
    // The slot name is an argument, never a format: its percent signs stay
    // text; a control character in it, which would act on the console,
    // shows as '?'.
    const char* object = cfg_file;
    const char* end = save_file_end;
    switch (err) {
    case cfg_open:
        object = "file KRT.CFG";
        end = line_end;
        break;
    case score_open:
        object = scores_file;
        end = line_end;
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
        object = "KRT.EXE";
        end = line_end;
        break;
    case score_write:
        verb = "Error writing ";
        object = scores_file;
        end = line_end;
        break;
    }
    format_to(out_char, "\n\n%s: %s%t%s", filename, verb, object, end);
    exit_program(static_cast<int16_t>(err & 0xFF));
}
