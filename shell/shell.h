// KRTRUN's own routines and globals, one run around one game.
#pragma once

#include <stdint.h>

// The answer to the keep question, lower-cased.
extern uint8_t ch;
// The slot name exactly as typed (at most 64 characters), also its path.
extern char cfg_file[65];
// The 65-byte game record.
constexpr uint16_t cfg_size = 65;
extern uint8_t cfg[cfg_size];

// Offsets of the game record's fields that the shell reads.
constexpr uint16_t cfg_name = 12;
constexpr uint16_t cfg_name_length = 30;
constexpr uint16_t cfg_score = 44;
constexpr uint16_t cfg_medals = 48;
constexpr uint16_t cfg_country = 51;
constexpr uint16_t cfg_level = 52;

// Reads the one-key answer; Esc or Ctrl-C end the program with status 0.
uint8_t get_ch();
// Prints the failure's message and ends the program with err as status.
[[noreturn]] void error(int16_t err);
// Asks for the slot name and restores the slot into krt.cfg, or removes
// krt.cfg for a new name. Returns the name's length, 0 for none.
int16_t get_savefile();
// Loads krt.cfg into cfg and, when savefile is not 0, stores it in the slot.
void save_file(int16_t savefile);
// Turns cfg into the current entry, score[0].
void convert_current();
// Opens (creating it when missing) and loads the score file; it stays open.
void get_topten();
// Ranks score[0] into the list, writes the list back and closes the file.
// Returns the position, 1 to 10, or 11 when it was not entered.
int16_t add_current();
// Prints the list, highlighting position curr_score.
void show_topten(int16_t curr_score);
