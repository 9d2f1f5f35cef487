// Host stand-ins for our memory block (twin of runtime/dos/memory.S): a
// process keeps its memory while a child runs.
#include "../platform.h"

void release_startup_memory() { }

bool reclaim_output_buffer() { return true; }
