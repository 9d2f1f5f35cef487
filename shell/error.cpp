// The one way a failure ends the shell: a message and its code as status.
#include "../common/location.h"
#include "../runtime/rt.h"
#include "shell.h"

void error(int16_t err)
{
    out_printf("\n\n%s: ", filename);
    switch (err) {
    case 1:
        out_str("Error opening/creating file KRT.CFG\n");
        break;
    case 3:
        out_str("Error opening/creating file KRT.SCO scores file.\n");
        break;
    case 4:
        out_printf("Error opening/creating %s save file.\n", cfg_file);
        break;
    case 5:
        out_printf("Error reading/writing %s save file.\n", cfg_file);
        break;
    case 6:
        if (launch_error == 2)
            out_str("Error finding KRT.EXE\n");
        else if (launch_error == 8)
            out_str("Not enough memory to run KRT.EXE\n");
        else
            out_str("Error attempting to execute KRT.EXE\n");
        break;
    default:
        out_str("Unknown error\n");
        break;
    }
    exit_program(err);
}
