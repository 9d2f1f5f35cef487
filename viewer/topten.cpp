// The viewer's load: read-only, never created, left open until the end.
#include "../common/location.h"
#include "../common/score.h"
#include "../runtime/rt.h"
#include "viewer.h"

void get_topten()
{
    shandle = file_open_ro(score_file);
    if (shandle < 0)
        error(score_open);
    read_scores();
}
