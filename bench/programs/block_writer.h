// Output to one file a block at a time, through block_char (a sink for
// format_to): a write a character costs a real kernel more than the rest of
// a helper's run. block_flush writes out what is held. Header-only, for the
// bench's helpers that are built for the host too.
#pragma once

#include <stdint.h>

#include "../../runtime/rt.h"

inline int16_t block_handle = 1;
inline char block_buffer[512];
inline uint16_t block_used;

inline void block_flush()
{
    file_write(block_handle, block_buffer, block_used);
    block_used = 0;
}

inline void block_char(char c)
{
    block_buffer[block_used++] = c;
    if (block_used == sizeof block_buffer)
        block_flush();
}
