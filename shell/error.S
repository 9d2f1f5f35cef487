// error(failure) of shell/error.cpp by hand in 16-bit code: a failure after
// the game ends the run through it, so it stays in memory, and the
// compiler's code is twice its size. It prints that file's pieces; the
// convention is runtime/dos/abi.h's.
#include "../runtime/dos/abi.h"

// The failures (shell/shell.h) and launch_error's reasons (runtime/rt.h).
CFG_OPEN = 1
SCORE_OPEN = 3
SLOT_OPEN = 4
SLOT_MOVE = 5
DISK_CHANGED = 7
SCORE_WRITE = 0x103
LAUNCH_NOT_FOUND = 2
LAUNCH_NO_MEMORY = 8

// [[noreturn]] void error(failure err), by its C++ name: AX = err. Nothing
// is kept, as it never returns. BX = head, DX = verb, CX = object, SI =
// end, DI = format; any failure not named below is launch. AL alone is
// compared where that is enough (a byte shorter): only score_write's high
// byte is not zero, so it is told first from score_open.
FUNCTION _Z5error7failure
    mov     $error_format, %di
    mov     $error_word, %bx
    mov     $error_opening, %dx
    mov     $cfg_file, %cx
    mov     $error_save_file_end, %si
    cmp     $SLOT_OPEN, %al
    je      .Lerror_print
    cmp     $SLOT_MOVE, %al
    jne     1f
    mov     $error_reading, %dx
    jmp     .Lerror_print
    // The rest end the line, most with the list's name.
1:  mov     $error_line_end, %si
    mov     $error_scores_file, %cx
    cmp     $SCORE_WRITE, %ax
    jne     2f
    mov     $error_writing, %dx
    jmp     .Lerror_print
2:  cmp     $SCORE_OPEN, %al
    je      .Lerror_print
    cmp     $CFG_OPEN, %al
    jne     3f
    mov     $error_cfg_file, %cx
    jmp     .Lerror_print
3:  cmp     $DISK_CHANGED, %al
    jne     4f
    // Its own format, the letter in place of the head, the rest unread.
    movzbw  changed_drive, %bx
    mov     $changed_format, %di
    jmp     .Lerror_print
4:  mov     $error_game, %cx
    mov     $error_finding, %dx
    mov     launch_error, %bp
    cmp     $LAUNCH_NOT_FOUND, %bp
    je      .Lerror_print
    mov     $error_attempting, %dx
    cmp     $LAUNCH_NO_MEMORY, %bp
    jne     .Lerror_print
    mov     $error_no_memory, %dx
    mov     $error_line_end + 1, %bx
.Lerror_print:
    // BX keeps err through the call, AX takes the head.
    xchg    %ax, %bx
    // format_to(out_put, DI, filename, head, verb, object, end),
    // each argument in a 4-byte slot, the last pushed first; BP is the
    // slots' zero high words, a byte shorter each than an immediate.
    xor     %bp, %bp
    push    %bp
    push    %si
    push    %bp
    push    %cx
    push    %bp
    push    %dx
    push    %bp
    push    %ax
    push    %bp
    pushw   $filename
    push    %bp
    push    %di
    push    %bp
    pushw   $out_put
    calll   format_to
    // The status is the failure's low byte.
    movzbw  %bl, %ax
    calll   exit_program
