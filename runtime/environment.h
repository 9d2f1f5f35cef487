// The running program's DOS environment block, read in place.
#pragma once

#include <stdint.h>

#include "rt.h"

// DOS keeps environments below 32 KiB; a block without an end within that
// is damaged.
constexpr uint16_t environment_limit = 0x8000;

// The environment block's first byte (segment from the PSP's word at 2Ch).
far_ptr environment_start();
// Bytes the environment strings take, each NUL and the closing NUL included;
// environment_limit for a block without an end within it. DOS 3.0 and later
// put a word and then the program path right behind them.
uint16_t environment_size();
// The value of variable name (given with its '=', for example "PATH="), in
// place, NUL-terminated inside the block; a null pointer when it is not set
// or the block has no end.
far_ptr environment_find(const char* name_eq);
