// What the bench's DOS helpers read of DOS's state: interrupt vectors and
// the memory control block chain.
#pragma once

#include <stdint.h>

#include "../../runtime/rt.h"

// The vector of interrupt n (INT 21h AH=35h).
far_ptr get_vector(uint8_t n);
// Writes value as two or four hexadecimal digits.
void hex_byte(sink_fn sink, uint8_t value);
void hex_word(sink_fn sink, uint16_t value);
// Writes a vector as SSSS:OOOO.
void hex_vector(sink_fn sink, far_ptr p);
// The value of hexadecimal digits (either case), as a helper's words give it.
uint8_t parse_hex(const char* s);

// The file a helper writes what it read into: created by report_open
// (false when it cannot be), written through the sink report, closed by
// report_close.
bool report_open(const char* path);
void report(char c);
void report_close();
// Writes "label=SSSS:OOOO" and a line end to the report: the vector of n.
void report_vector(const char* label, uint8_t n);

// DOS's drive parameter block of drive (0 = A:), found along the chain
// from the list of lists without touching the disk; a null segment when
// there is none.
far_ptr drive_parameter_block(uint8_t drive);

// One memory control block: its signature ('M', or 'Z' for the last), owner
// (a PSP, 0 free, 8 DOS) and size in paragraphs, behind it.
struct memory_block {
    uint16_t segment;
    uint8_t signature;
    uint16_t owner;
    uint16_t size;
};
// The first block of the chain (INT 21h AH=52h: the word at ES:BX-2).
uint16_t first_memory_block();
// The block at segment, as it stands.
memory_block memory_block_at(uint16_t segment);

// A near pointer as the 16-bit offset DOS takes (the segment base is the PSP).
inline uint16_t near_offset(const void* p) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)); }
