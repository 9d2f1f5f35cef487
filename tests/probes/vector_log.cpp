// VECTORS file [nn ...]: writes the interrupt vectors nn (hexadecimal; 24,
// the critical-error handler, when none is given) to file, one "nn=SSSS:OOOO"
// line each. Run at the prompt before and after a program, it shows what the
// program left in the vectors.
#include "../../bench/programs/extras.h"
#include "../../runtime/rt.h"
#include "../../bench/programs/probe.h"

extern "C" const char program_name[] = "VECTORS";

int main(int argc, char** argv)
{
    if (argc < 2 || !report_open(argv[1]))
        return 2;
    if (argc == 2)
        report_vector("24", 0x24);
    for (int a = 2; a < argc; ++a)
        report_vector(argv[a], parse_hex(argv[a]));
    report_close();
    return 0;
}
