// The score table, and the one read that loads it.
#include "score.h"

score_str score[list_size + 2];
int16_t num_scores;
int16_t ttsize;
int16_t shandle;
int16_t num_bytes;

void read_scores()
{
    num_bytes = file_read(shandle, &score[1], static_cast<uint16_t>(ttsize * list_size));
    num_scores = static_cast<int16_t>(num_bytes / ttsize);
    if (num_scores < 0)
        num_scores = 0;
    // Bytes of a trailing partial entry are not counted; they are cleared too,
    // so that a stray score byte in them cannot rank above the current entry.
    auto* rest = reinterpret_cast<uint8_t*>(&score[1 + num_scores]);
    const auto* end = reinterpret_cast<uint8_t*>(&score[1 + list_size]);
    while (rest < end)
        *rest++ = 0;
}
