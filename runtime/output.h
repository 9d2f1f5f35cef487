// Inside the runtime: standard output's buffer comes and goes with the
// memory above the stack.
#pragma once

extern "C" {

// The output buffer's memory is no longer ours: from now on every byte goes
// out at once, from memory that is.
void out_buffer_lost();
// Forgets what was pending and decided (console or file, the buffer lost),
// as at start: for host tests, which change standard output.
void out_reset();

} // extern "C"
