// The keyboard and the end of the process, by hand in 16-bit code as they
// are used after the game; the convention is runtime/dos/abi.h's.
#include "../keys.h"
#include "abi.h"

// uint8_t key_from_console(). AH=07h: AL = the key, no echo, no Ctrl-C
// check; an extended key's 0 is followed by its scan code, read here too.
// Ctrl-Break is the BIOS's key 0000h, which FreeDOS hands over as 0 and 0:
// it comes back as a Ctrl-C.
FUNCTION key_from_console
    mov     $0x07, %ah
    int     $0x21
    test    %al, %al
    jnz     1f
    mov     $0x07, %ah
    int     $0x21
    // Carry, and then AL = FFh, only for a scan code of 0.
    cmp     $1, %al
    sbb     %al, %al
    and     $KEY_CTRL_C, %al
1:  retl

// void terminate(int16_t status). AH=4Ch: AL = the exit status.
FUNCTION terminate
    mov     $0x4C, %ah
    int     $0x21
