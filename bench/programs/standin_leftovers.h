// The stand-in game's words for what a game leaves behind when it ends:
//   cd=DIR      the current directory changed to DIR (INT 21h AH=3Bh)
//   drive=L     the current drive changed to L (AH=0Eh)
//   mode=N      video mode N (decimal), as a game that does not switch back
//   rows=N      a colour text screen of 43 or 50 rows
//   page=N      display page N active
//   font=H      the ROM font of H lines (8, 14, 16) loaded into the text mode
//               as it stands: the mode number stays, the rows follow
//   rowsbyte=N  the BIOS's row count (0040:0084) set to N alone
//   cursor=R,C  the cursor at row R, column C; cursor=off hides it
//   keys=TEXT   keys in the keyboard buffer that the game never read
//               (~ Enter, #hh a function or cursor key by scan code, ^X a
//               control key: ^C is Ctrl-C)
//   hook=21,10  pass-through handlers on these vectors (21, 10, 28, 24), for a
//               game that stays resident with them (resident=N must keep them)
//   files=N     N more open files (NUL), kept to the end (255 handles asked for)
//   run=PATH    runs PATH, without arguments, before the record is written
//   end=HOW     ends by int20 (INT 20h), ah00 (INT 21h AH=00h) or int23
//               (DOS's Ctrl-C handler) instead of AH=4Ch
#pragma once

#include <stdint.h>

// Carries out one of the screen, directory, drive or key words, as the game
// ends; any other word is left alone.
void leave_state(const char* word);
// files=N: opens NUL up to n times and keeps the handles; the count opened.
uint16_t hold_files(uint16_t n);
// run=PATH: runs it and waits; its exit code and end type, or the DOS error
// negated.
int32_t run_program(const char* path);
// Ends the program the way end=HOW names, or by AH=4Ch with code.
[[noreturn]] void end_by(const char* how, uint8_t code);
