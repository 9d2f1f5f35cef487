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
    score_str* at = &score[1];
    while (at->score > current.score)
        ++at;
    // At an equal score the same name keeps the current entry out; an entry
    // with more medals, or failing that a higher level, stays above it.
    while (at->score == current.score) {
        if (text_equal(at->name, current.name)) {
            at = &score[list_size + 1];
            break;
        }
        if (at->medals <= current.medals && at->lvl <= current.lvl)
            break;
        ++at;
    }
    // Entries from there to 10 move down one place; the last lands in 11.
    for (score_str* e = &score[list_size + 1]; e != at; --e)
        e[0] = e[-1];
    *at = current;
    const auto i = static_cast<int16_t>(at - score);
    if (num_scores < list_size && i <= list_size)
        ++num_scores;
    // The list in memory is shown whatever happens here; a write-back that
    // failed or fell short (a full disk) is reported after it. A failed rewind
    // would write at the wrong place, so nothing is written then. DOS may
    // meet a disk error only when the close writes its buffers out.
    const auto bytes = static_cast<int16_t>(num_scores * ttsize);
    score_write_failed =
        file_rewind(shandle) != 0 || file_write(shandle, &score[1], static_cast<uint16_t>(bytes)) != bytes;
    if (file_close(shandle) != 0)
        score_write_failed = true;
    return i;
}
