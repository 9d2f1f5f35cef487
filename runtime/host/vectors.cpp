// Host stand-ins for the critical-error and Ctrl-C handlers (twin of
// runtime/dos/vectors.S): a host has no critical errors, its file services
// simply fail, nor a Ctrl-C that DOS would notice in a file service. The
// Ctrl-C transitions are kept in order, so that tests can see when a hold
// came.
#include "../platform.h"
#include "host.h"

std::vector<host::ctrl_c_step> host::ctrl_c_steps;

void critical_errors_fail() { }

void critical_errors_dos() { }

void ctrl_c_ends() { host::ctrl_c_steps.push_back(host::ctrl_c_step::ends); }

void ctrl_c_hold() { host::ctrl_c_steps.push_back(host::ctrl_c_step::held); }

void ctrl_c_keys_drop() { host::ctrl_c_steps.push_back(host::ctrl_c_step::keys_dropped); }
