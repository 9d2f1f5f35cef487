// The score entry, the score table and the reading of the list from krt.sco.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "../runtime/rt.h"

// One entry, the same bytes in memory and in the file.
struct score_str {
    char name[31];
    char country[13];
    char level[10];
    uint8_t medals;
    uint8_t lvl;
    int16_t score; // little-endian on disk, as in memory
};
static_assert(sizeof(score_str) == 58);
static_assert(offsetof(score_str, name) == 0);
static_assert(offsetof(score_str, country) == 31);
static_assert(offsetof(score_str, level) == 44);
static_assert(offsetof(score_str, medals) == 54);
static_assert(offsetof(score_str, lvl) == 55);
static_assert(offsetof(score_str, score) == 56);

constexpr int16_t list_size = 10;

// Entry 0 the current entry, 1 to 10 the list (best first), 11 the overflow.
extern score_str score[list_size + 2];
extern int16_t num_scores;
extern int16_t ttsize;
extern int16_t shandle;
extern int16_t num_bytes;

// Reads the list from shandle, once, into entries 1 to 10; num_bytes is the
// read's result and num_scores the whole entries in it (0 after a failure).
// Every entry behind them, up to 11, is zero afterwards. Needs ttsize set.
void read_scores();

// The list's column heads behind an empty line, as both programs print them.
extern const char score_heads[];

// Writes entry e as list row i (the columns both programs share), then the
// text line_end.
void print_score_row(sink_fn sink, int16_t i, const score_str& e, const char* line_end);
