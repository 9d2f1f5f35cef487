// The one way a failure ends the shell: a message and its code as status.
#include "../common/location.h"
#include "../runtime/rt.h"
#include "shell.h"

namespace {

constexpr char unknown[] = "Unknown error\n";

// By failure code; codes 4 and 5 name the slot.
constexpr const char* messages[] = {
    unknown,
    "Error opening/creating file KRT.CFG\n",
    unknown,
    "Error opening/creating file KRT.SCO scores file.\n",
    "Error opening/creating %s save file.\n",
    "Error reading/writing %s save file.\n",
};

} // namespace

void error(int16_t err)
{
    const char* message = err >= 1 && err <= 5 ? messages[err] : unknown;
    if (err == 6)
        message = launch_error == 2   ? "Error finding KRT.EXE\n"
                  : launch_error == 8 ? "Not enough memory to run KRT.EXE\n"
                                      : "Error attempting to execute KRT.EXE\n";
    // The slot name is an argument, never a format: its percent signs stay text.
    out_printf("\n\n%s: ", filename);
    out_printf(message, cfg_file);
    exit_program(err);
}
