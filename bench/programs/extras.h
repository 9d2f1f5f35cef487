// DOS services only the test bench and the demo need; the programs never
// link them.
#pragma once

#include <stdint.h>

#include "../../runtime/rt.h"

// Creates or empties a file (INT 21h AH=3Ch): handle, or -1.
int16_t file_create(const char* path);
// Largest free memory block in paragraphs (INT 21h AH=48h, BX=FFFFh).
uint16_t largest_free_paragraphs();
// Puts a key into the BIOS keyboard buffer (INT 16h AH=05h): false when full.
bool stuff_key(uint8_t scan, uint8_t character);
// Waits for a key from the BIOS (INT 16h AH=00h): scan code << 8 | character.
uint16_t bios_key();
// Writes text at the cursor through the BIOS (INT 10h AH=0Eh): on the
// screen whatever standard output is.
void bios_print(const char* text);
// Asks the player through the BIOS, on the screen whatever standard output
// is: shows text, each '_' as a blank (a batch word holds none), waits for
// a key and ends the line.
void bios_ask(const char* text);
// Has DOS write out its buffers and read the disks afresh (INT 21h AH=0Dh).
void disk_reset();
// Allocates a memory block (INT 21h AH=48h): its segment, or 0.
uint16_t allocate_paragraphs(uint16_t paragraphs);
// Writes one byte of conventional memory.
void far_poke(far_ptr p, uint8_t value);
// Writes the first rows of the active page to a file, row by row, each cell
// as its character and its attribute.
void write_screen_rows(int16_t handle, uint8_t rows, uint8_t columns);
// Reads or writes one cell of the text screen's active page in video memory:
// character + attribute << 8.
uint16_t cell_get(uint8_t row, uint8_t col);
void cell_put(uint8_t row, uint8_t col, uint16_t cell);
// Sets a video mode (INT 10h AH=00h).
void bios_set_mode(uint8_t mode);
// Clears the screen to blanks in this attribute (INT 10h AX=0600h).
void bios_clear(uint8_t attribute);
// Whether word starts with key (a helper's "name=" word); value then points
// behind it.
bool word_value(const char* word, const char* key, const char** value);
