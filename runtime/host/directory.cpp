// Host stand-ins for the current directories around a program run (twin of
// runtime/dos/directory.cpp and directory.S): a child process cannot change
// ours, so there is nothing to come back to.
#include "../platform.h"

void current_directory(uint8_t, char* home) { home[0] = '\0'; }

void return_home(program_start& start) { start.lost_home = start.lost_also = false; }
