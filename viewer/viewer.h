// KRTTOP's own routines: a read-only load, a plain display, its messages.
#pragma once

#include <stdint.h>

// Opens the score file for reading only and loads it; it stays open.
void get_topten();
// Prints the list, or that there are no scores, on standard output.
void show_topten();
// Prints the failure's message and ends the program with err as status.
[[noreturn]] void error(int16_t err);
