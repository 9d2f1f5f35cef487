// convert_current of shell/convert.cpp by hand in 16-bit code: it runs after
// the game, so it stays in memory, and the compiler's code is twice its
// size. It reads that file's tables; the convention is runtime/dos/abi.h's.
#include "../runtime/dos/abi.h"

// The game record's fields (common/game_record.h) and the entry's
// (common/score.h).
CFG_NAME = 12
CFG_NAME_LENGTH = 30
CFG_SCORE = 44
CFG_MEDALS = 48
CFG_COUNTRY = 51
CFG_LEVEL = 52
ENTRY_COUNTRY = 31
ENTRY_LEVEL = 44
ENTRY_MEDALS = 54
ENTRY_LVL = 55
ENTRY_SCORE = 56

// void convert_current(): score[0] from cfg. Only the low halves of EBX,
// ESI and EDI change, so saving those keeps the whole registers.
FUNCTION convert_current
    push    %bx
    push    %si
    push    %di
    // The name up to its first NUL, at most 30 bytes; the entry behind it is
    // zero already.
    mov     $cfg + CFG_NAME, %si
    mov     $score, %di
    mov     $CFG_NAME_LENGTH, %cx
1:  lodsb
    test    %al, %al
    jz      2f
    stosb
    loop    1b
2:  mov     cfg + CFG_MEDALS, %al
    mov     %al, score + ENTRY_MEDALS
    mov     cfg + CFG_SCORE, %ax
    mov     %ax, score + ENTRY_SCORE
    mov     $score + ENTRY_COUNTRY, %di
    mov     $convert_countries, %bx
    mov     $3, %ah
    mov     cfg + CFG_COUNTRY, %al
    call    put_text
    mov     $score + ENTRY_LEVEL, %di
    mov     $convert_levels, %bx
    mov     $5, %ah
    mov     cfg + CFG_LEVEL, %al
    mov     %al, score + ENTRY_LVL
    call    put_text
    pop     %di
    pop     %si
    pop     %bx
    retl

// CALLW helper: the text of table BX for number AL (AH, the table's last
// index, for any above it) copied to DI up to its NUL.
put_text:
    cmp     %ah, %al
    jbe     1f
    mov     %ah, %al
1:  xlat
    mov     $0, %ah
    add     $convert_texts, %ax
    xchg    %ax, %si
2:  lodsb
    test    %al, %al
    jz      3f
    stosb
    jmp     2b
3:  retw
