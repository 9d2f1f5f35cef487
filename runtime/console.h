// Inside the runtime: the state of direct console output, read once at start
// (con_init) and used by con_char, which DOS has in 16-bit code.
#pragma once

#include <stdint.h>

// The current text attribute: the one under the cursor at start, blink
// cleared; con_high and con_normal change only bit 3.
extern uint8_t con_attribute;
// The text mode found (or set) at start, its columns and its bottom row.
extern uint8_t con_mode;
extern uint8_t con_columns;
extern uint8_t con_bottom;
