// Back to the drive and directories that were current before a program
// ran, by hand in 16-bit code as it runs after the game; the convention is
// runtime/dos/abi.h's. program_start's layout is checked in directory.cpp.
#include "abi.h"

// void return_home(program_start& start): AX = start, whose lost_home and
// lost_also (offsets 0 and 1) it sets, going back to home (offset 2) and
// also (offset 70). AH=0Eh: DL = the drive to make current (0 for A:);
// AH=3Bh: DS:DX = the directory to make its drive's.
FUNCTION return_home
    push    %ebx
    mov     %ax, %bx
    movw    $0, (%bx)
    cmpb    $0, 2(%bx)
    je      1f
    mov     2(%bx), %dl
    sub     $0x41, %dl
    mov     $0x0E, %ah
    int     $0x21
    lea     2(%bx), %dx
    mov     $0x3B, %ah
    int     $0x21
    setc    (%bx)
1:  cmpb    $0, 70(%bx)
    je      2f
    lea     70(%bx), %dx
    mov     $0x3B, %ah
    int     $0x21
    setc    1(%bx)
2:  pop     %ebx
    retl
