// The keyboard and the end of the process, by hand in 16-bit code as they
// are used after the game; the convention is runtime/dos/abi.h's.
#include "abi.h"

// uint8_t key_from_console(). AH=07h: AL = the key, no echo, no Ctrl-C
// check.
FUNCTION key_from_console
    mov     $0x07, %ah
    int     $0x21
    retl

// void terminate(int16_t status). AH=4Ch: AL = the exit status.
FUNCTION terminate
    mov     $0x4C, %ah
    int     $0x21
