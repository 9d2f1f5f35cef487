// The viewer's failures: a message and its code as exit status.
#include "../common/location.h"
#include "../runtime/rt.h"
#include "viewer.h"

void error(failure err)
{
    // score_open is the viewer's one failure.
    out_printf("\n\n%s: ", filename);
    out_str("Error opening scores file KRT.SCO\n");
    exit_program(err);
}
