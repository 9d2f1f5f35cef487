// The viewer's failures: a message and its code as exit status.
#include "../common/location.h"
#include "../runtime/rt.h"
#include "viewer.h"

void error(int16_t err)
{
    out_printf("\n\n%s: ", filename);
    if (err == 3)
        out_str("Error opening scores file KRT.SCO\n");
    else
        out_str("Unknown error\n");
    exit_program(err);
}
