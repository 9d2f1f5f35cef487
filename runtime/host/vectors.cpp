// Host stand-ins for the critical-error and Ctrl-C handlers (twin of
// runtime/dos/vectors.S): a host has no critical errors, its file services
// simply fail, nor a Ctrl-C that DOS would notice in a file service. The
// Ctrl-C transitions are kept in order, and in a whole run's trace among the
// file calls, so that tests can see when a hold came.
#include "../platform.h"
#include "faults.h"
#include "host.h"

std::vector<host::ctrl_c_step> host::ctrl_c_steps;

void critical_errors_fail() { }

void critical_errors_dos() { }

namespace {

void step(host::ctrl_c_step what, const char* name)
{
    host::ctrl_c_steps.push_back(what);
    host::trace_step(name);
}

} // namespace

void ctrl_c_ends() { step(host::ctrl_c_step::ends, "ends"); }

void ctrl_c_hold() { step(host::ctrl_c_step::held, "held"); }

void ctrl_c_keys_drop() { step(host::ctrl_c_step::keys_dropped, "keys_dropped"); }
