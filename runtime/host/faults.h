// Fault injection for the host file services, so that tests can make any one
// call fail and see what the program does. Host only: the DOS build has none.
//
// A whole program is driven through its environment:
//   KRT_FAULT=N:KIND[,N:KIND...]  the Nth call (counting from 1) fails;
//                                 KIND is fail (-1, nothing done) or short
//                                 (a read or write moves fewer bytes)
//   KRT_TRACE=FILE                appends one line per call to FILE:
//                                 "N op asked result target", and one per
//                                 Ctrl-C step (host.h): "N ctrl_c step",
//                                 N the calls made before it
//   KRT_SCREEN=FILE               writes the text screen to FILE at the end
//                                 (runtime/host/program_end.cpp)
#pragma once

#include <stdint.h>

namespace host {

enum class file_op : uint8_t { open_rw, open_ro, read, write, rewind, close, remove, size };
enum class fault : uint8_t { none, fail, short_count };

// Makes call number call (counted from the program's start) fail this way.
void inject_fault(uint32_t call, fault kind);
// Forgets every planned fault and starts counting again from 0.
void clear_faults();
// File-service calls made so far.
uint32_t file_calls();

// Used by the file services: counts one call and says how it is to go.
fault begin_call(file_op op);
// Records the call's outcome in the trace. target is the path, or null for
// a handle, which is then named by the path it was opened under.
void end_call(file_op op, const char* target, int16_t handle, uint16_t asked, int32_t result);
// Records a Ctrl-C step (ends, held, keys_dropped) in the trace, between
// the calls it came between.
void trace_step(const char* step);

} // namespace host
