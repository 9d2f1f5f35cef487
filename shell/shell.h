// KRTRUN's own routines and globals, one run around one game.
#pragma once

#include <stdint.h>

#include "../common/game_record.h"

// The answer to the keep question, lower-cased.
extern uint8_t ch;
// The slot name exactly as typed (at most 64 characters), also its path.
extern char cfg_file[65];
// The 65-byte game record.
extern uint8_t cfg[cfg_size];

// The failures of a run. The low byte is the exit status, which belongs to
// the outside interface; score_write ends with score_open's status.
enum failure : int16_t {
    cfg_open = 1,        // krt.cfg cannot be opened or created
    score_open = 3,      // the score file cannot be opened or created
    slot_open = 4,       // the slot cannot be opened or created, or its name is refused
    slot_move = 5,       // a record did not move whole into or out of a file
    launch = 6,          // the game did not start (launch_error says why)
    disk_changed = 7,    // a disk of the run's files was not put back after the game
    score_write = 0x103, // the list could not be written back whole
};

// The drive a path names, 1 for A:, or current when it names none; 0 for a
// network path. A letter that is none gives a number outside 1 to 26.
uint8_t drive_of(const char* path, uint8_t current);
// Notes the removable disks that hold the list, krt.cfg (the current drive
// of home, "C:\\GAMES") and the slot, each with a file there that neither
// the game nor a KRTRUN run from it rewrites: game (the game's path as it
// is started), this program, or the slot unless it may be krt.cfg.
// Start-up code, run just before the game.
void note_disks(const char* home, const char* game);
// Returns once each disk noted is in its drive again, asking the player to
// put back one that is not; Esc, Ctrl-C or the end of redirected input end
// the run (disk_changed) with nothing kept. Needs note_disks before the game.
void disks_back();
// The letter of the drive whose disk was not put back, for disk_changed's
// message.
extern char changed_drive;

// Reads the one-key answer; Esc or Ctrl-C end the program with status 0. A
// yes comes back with Ctrl-C held (break_hold).
uint8_t get_ch();
// Prints the failure's message and ends the program with its status.
// Needs filename set (get_path); the messages of slot_open and slot_move
// show cfg_file. Written by hand on DOS (shell/error.S), under its C++ name.
[[noreturn]] void error(failure err);
// Asks for the slot name and restores the slot into krt.cfg, or removes
// krt.cfg for a new name. Returns the name's length, 0 for none. A name that
// slot_name_allowed refuses ends the run (slot_open) before any file is touched.
// Start-up code: needs score_file complete, and runs before the game.
int16_t get_savefile();
// Loads krt.cfg into cfg and, when savefile is not 0, stores it in the slot.
// Needs cfg_file as get_savefile left it.
void save_file(int16_t savefile);
// Turns cfg into the current entry, score[0]. Needs cfg loaded by save_file
// and score[0] zero, as at start, so that the bytes behind its texts are.
// Written by hand on DOS (shell/convert.S), hence its C name.
extern "C" void convert_current();
// Opens (creating it when missing) and loads the score file; it stays open.
// Needs score_file complete and ttsize set.
void get_topten();
// False for a slot name that DOS would read as wildcards, that holds a
// control character or a ':' but a drive's, that leads through a file as if
// it were a directory, that resolves to no file name (a drive or a root),
// or whose file, as DOS stores its name (blanks dropped, cut to 8.3), is a
// score list (KRT.SCO, in any directory) or a program or driver (.EXE,
// .COM, .BAT, .SYS), which a record would overwrite.
bool slot_name_allowed(const char* name);
// Whether the slot may be a krt.cfg, in any directory, as DOS may read its
// name: the game rewrites that one. Start-up code.
bool slot_may_be_record(const char* name);
// Ranks score[0] into the list, writes the list back and closes the file.
// Returns the position, 1 to 10, or 11 when it was not entered; sets
// score_write_failed when the list did not go back whole.
// Needs: get_topten has loaded the list (entries behind it zero, entry 11
// among them) and score[0] holds the current entry, its score above zero,
// so that the position search stops by entry 11.
int16_t add_current();
// Set by add_current when the write-back failed or fell short; main reports
// it after the list is shown.
extern bool score_write_failed;
// Prints the list, highlighting position curr_score. Needs the list loaded
// (get_topten, add_current) and the console read (con_init).
void show_topten(int16_t curr_score);
