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
// is kept, as it never returns. AX = head, DX = verb, CX = object, SI =
// end; any failure not named below is launch.
FUNCTION _Z5error7failure
    mov     %ax, %bx
    mov     $error_word, %ax
    mov     $error_opening, %dx
    mov     $cfg_file, %cx
    mov     $error_save_file_end, %si
    cmp     $SLOT_OPEN, %bx
    je      .Lerror_print
    cmp     $SLOT_MOVE, %bx
    jne     1f
    mov     $error_reading, %dx
    jmp     .Lerror_print
    // The rest end the line, most with the list's name.
1:  mov     $error_line_end, %si
    mov     $error_scores_file, %cx
    cmp     $SCORE_OPEN, %bx
    je      .Lerror_print
    cmp     $SCORE_WRITE, %bx
    jne     2f
    mov     $error_writing, %dx
    jmp     .Lerror_print
2:  cmp     $CFG_OPEN, %bx
    jne     3f
    mov     $error_cfg_file, %cx
    jmp     .Lerror_print
3:  cmp     $DISK_CHANGED, %bx
    jne     4f
    mov     $error_line_end + 1, %ax
    mov     %ax, %dx
    mov     $changed_text, %cx
    jmp     .Lerror_print
4:  mov     $error_game, %cx
    mov     $error_finding, %dx
    mov     launch_error, %di
    cmp     $LAUNCH_NOT_FOUND, %di
    je      .Lerror_print
    mov     $error_attempting, %dx
    cmp     $LAUNCH_NO_MEMORY, %di
    jne     .Lerror_print
    mov     $error_no_memory, %dx
    mov     $error_line_end + 1, %ax
.Lerror_print:
    // format_to(out_put, error_format, filename, head, verb, object, end),
    // each argument in a 4-byte slot, the last pushed first.
    pushw   $0
    push    %si
    pushw   $0
    push    %cx
    pushw   $0
    push    %dx
    pushw   $0
    push    %ax
    pushw   $0
    pushw   $filename
    pushw   $0
    pushw   $error_format
    pushw   $0
    pushw   $out_put
    calll   format_to
    // The status is the failure's low byte.
    mov     %bl, %al
    mov     $0, %ah
    calll   exit_program
