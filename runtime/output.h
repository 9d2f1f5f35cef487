// Inside the runtime: standard output's buffer comes and goes with the
// memory above the stack.
#pragma once

// Whether the output buffer may be used; without it every write goes out at once.
void out_use_buffer(bool usable);
