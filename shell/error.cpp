// The one way a failure ends the shell: a message and its code as status.
#include "../common/location.h"
#include "../runtime/rt.h"
#include "shell.h"

void error(failure err)
{
    const char* message = "Unknown error\n";
    switch (err) {
    case cfg_open:
        message = "Error opening/creating file KRT.CFG\n";
        break;
    case score_open:
        message = "Error opening/creating file KRT.SCO scores file.\n";
        break;
    case slot_open:
        message = "Error opening/creating %s save file.\n";
        break;
    case slot_move:
        message = "Error reading/writing %s save file.\n";
        break;
    case launch:
        message = launch_error == launch_not_found   ? "Error finding KRT.EXE\n"
                  : launch_error == launch_no_memory ? "Not enough memory to run KRT.EXE\n"
                                                     : "Error attempting to execute KRT.EXE\n";
        break;
    case score_write:
        message = "Error writing file KRT.SCO scores file.\n";
        break;
    }
    // The slot name is an argument, never a format: its percent signs stay text.
    out_printf("\n\n%s: ", filename);
    out_printf(message, cfg_file);
    exit_program(static_cast<int16_t>(err & 0xFF));
}
