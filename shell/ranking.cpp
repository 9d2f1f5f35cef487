// The score file in the shell: loaded after every game, ranked into and
// written back after a kept game with a score above zero.
#include "../common/location.h"
#include "../common/score.h"
#include "../runtime/rt.h"
#include "shell.h"

bool score_write_failed;

void get_topten()
{
    shandle = file_open_rw(score_file);
    if (shandle < 0)
        error(score_open);
    read_scores();
}

int16_t add_current()
{
    const score_str& current = score[0];
    int16_t i = 1;
    while (score[i].score > current.score)
        ++i;
    // At an equal score the same name keeps the current entry out; an entry
    // with more medals, or failing that a higher level, stays above it.
    while (score[i].score == current.score) {
        if (text_equal(score[i].name, current.name)) {
            i = list_size + 1;
            break;
        }
        if (score[i].medals > current.medals || score[i].lvl > current.lvl)
            ++i;
        else
            break;
    }
    // Entries i to 10 move down one place; the last of them lands in 11.
    __builtin_memmove(&score[i + 1], &score[i], static_cast<size_t>(list_size + 1 - i) * sizeof(score_str));
    score[i] = score[0];
    if (num_scores < list_size && i < list_size + 1)
        ++num_scores;
    // The list in memory is shown whatever happens here; a write-back that
    // failed or fell short (a full disk) is reported after it. A failed rewind
    // would write at the wrong place, so nothing is written then. DOS may
    // meet a disk error only when the close writes its buffers out.
    const auto bytes = static_cast<int16_t>(num_scores * ttsize);
    score_write_failed = file_rewind(shandle) != 0 || file_write(shandle, &score[1], static_cast<uint16_t>(bytes)) != bytes;
    if (file_close(shandle) != 0)
        score_write_failed = true;
    return i;
}
