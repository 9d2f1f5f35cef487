// DOS services only the test bench and the demo need; the programs never
// link them.
#pragma once

#include <stdint.h>

// Creates or empties a file (INT 21h AH=3Ch): handle, or -1.
int16_t file_create(const char* path);
// Largest free memory block in paragraphs (INT 21h AH=48h, BX=FFFFh).
uint16_t largest_free_paragraphs();
// Puts a key into the BIOS keyboard buffer (INT 16h AH=05h): false when full.
bool stuff_key(uint8_t scan, uint8_t character);
// Waits for a key from the BIOS (INT 16h AH=00h): scan code << 8 | character.
uint16_t bios_key();
// Video mode, its columns and the cursor, as the BIOS reports them.
uint8_t bios_video_mode();
