// KRTTOP: prints the top-ten list from the list file in its own directory.
#include "../common/location.h"
#include "../common/score.h"
#include "../runtime/rt.h"
#include "viewer.h"

extern "C" const char program_name[] = "KRTTOP";

int main(int, char**)
{
    ttsize = sizeof(score_str);
    critical_errors_fail();
    get_path();
    text_append(score_file, SCORE_NAME, sizeof score_file);
    get_topten();
    show_topten();
    return 0;
}
