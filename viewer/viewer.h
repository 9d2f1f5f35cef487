// KRTTOP's own routines: a read-only load, a plain display, its messages.
#pragma once

#include <stdint.h>

// Opens the score file for reading only and loads it; it stays open.
// Needs score_file complete and ttsize set.
void get_topten();
// Prints the list, or that there are no scores, on standard output. Needs
// the list loaded (get_topten) and filename set.
void show_topten();
// The viewer's one failure; its value is the exit status.
enum failure : int16_t {
    score_open = 3, // the score file cannot be opened
};

// Prints the failure's message and ends the program with err as status.
[[noreturn]] void error(failure err);
