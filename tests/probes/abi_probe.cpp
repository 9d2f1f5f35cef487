// ABIPROBE: never run; the bench reads how the compiler, with the DOS
// programs' flags, passes abi_probe's three arguments, which the routines
// written by hand rely on (runtime/dos/abi.h): in EAX, EDX and ECX.
#include "../../runtime/rt.h"

extern "C" const char program_name[] = "ABIPROBE";

extern "C" [[gnu::noinline]] int32_t abi_probe(int32_t a, int32_t b, int32_t c) { return a - b + c; }

int main(int argc, char**) { return static_cast<int>(abi_probe(argc, 2, 3)); }
