// The viewer's failures: a message and its code as exit status.
#include "../common/location.h"
#include "../runtime/rt.h"
#include "viewer.h"

void error(failure err)
{
    const char* message = "Unknown error\n";
    switch (err) {
    case score_open:
        message = "Error opening scores file KRT.SCO\n";
        break;
    }
    out_printf("\n\n%s: ", filename);
    out_str(message);
    exit_program(err);
}
