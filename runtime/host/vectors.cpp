// Host stand-ins for the critical-error and Ctrl-C handlers (twin of
// runtime/dos/vectors.S): a host has no critical errors, its file services
// simply fail, nor a Ctrl-C that DOS would notice in a file service.
#include "../platform.h"

void critical_errors_fail() { }

void critical_errors_dos() { }

void ctrl_c_ends() { }

void ctrl_c_hold() { }

void ctrl_c_keys_drop() { }
