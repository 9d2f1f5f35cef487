// Where the running program lives: its directory (for the score file) and
// its base name (the prefix of every message).
#pragma once

#include "../runtime/rt.h"

// The list's file name, kept beside the programs. A macro, so that each
// program places the text where its use needs it.
#define SCORE_NAME "krt.sco"

// The program directory ending in a backslash; main appends SCORE_NAME.
extern char score_file[65];
// The program's base name, at most 8 characters.
extern char filename[9];

// The program path behind the environment block, in place; a null pointer
// before DOS 3.0 or when the block has no end.
far_ptr getpath();
// Sets score_file and filename from the program path, once, at start.
void get_path();
