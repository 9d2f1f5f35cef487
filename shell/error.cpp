// The one way a failure ends the shell: a message and its code as status.
#include "../common/location.h"
#include "../runtime/rt.h"
#include "shell.h"

namespace {

// The messages share their pieces: each is "Error " (but one), a verb, an
// object and an end.
constexpr char error_word[] = "Error ";
constexpr char opening[] = "opening/creating ";
constexpr char scores_file[] = "file KRT.SCO scores file.";
constexpr char save_file_end[] = " save file.\n";
constexpr char line_end[] = "\n";

} // namespace

void error(failure err)
{
    const char* head = error_word;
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
        verb = "reading/writing ";
        break;
    case launch:
        verb = launch_error == launch_not_found ? "finding " : "attempting to execute ";
        if (launch_error == launch_no_memory) {
            head = "";
            verb = "Not enough memory to run ";
        }
        object = "KRT.EXE";
        end = line_end;
        break;
    case disk_changed:
        head = "";
        verb = "";
        object = changed_text;
        end = line_end;
        break;
    case score_write:
        verb = "writing ";
        object = scores_file;
        end = line_end;
        break;
    }
    format_to(out_put, "\n\n%s: %s%s%t%s", filename, head, verb, object, end);
    exit_program(static_cast<int16_t>(err & 0xFF));
}
