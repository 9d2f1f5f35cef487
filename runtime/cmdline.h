// Splitting a DOS command line into arguments, and joining them into the
// command tail of a program to be started. Portable, so both are unit-tested.
#pragma once

#include <stdint.h>

#include "rt.h"

constexpr uint16_t tail_max = 126;

// Splits text (length bytes, not NUL-terminated) at runs of blanks and tabs;
// double quotes group words and are removed, \" gives a plain quote. Each
// argument is stored NUL-terminated in store (store_size >= length + 1 +
// length / 2 + 1 is always enough); argv receives at most max_args pointers
// and a null pointer behind them. Returns the count of arguments stored.
int16_t split_arguments(const char* text, uint16_t length, char* store, uint16_t store_size, char** argv,
                        int16_t max_args);

// Builds a command tail from args (null-terminated list): a length byte,
// each argument preceded by one blank, and CR. An argument that would pass
// tail_max characters is left out with all behind it. tail holds 128 bytes.
void build_tail(char* const* args, uint8_t* tail);

// Gives the next place to look for name along a PATH value, read in place
// (NUL-terminated, of any length): *pos is 0 at first. Writes entry + "\" +
// name into out (out_size bytes); an empty entry or a bare drive means the
// root of its drive. Returns false at the end. Entries too long for out are
// skipped.
bool next_path_candidate(far_ptr path_value, uint16_t* pos, const char* name, char* out, uint16_t out_size);
