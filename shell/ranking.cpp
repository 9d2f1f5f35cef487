// The score file in the shell: loaded after every game, ranked into and
// written back after a kept game with a score above zero.
#include "../common/location.h"
#include "../common/score.h"
#include "../runtime/rt.h"
#include "shell.h"

void get_topten()
{
    shandle = file_open_rw(score_file);
    if (shandle < 0)
        error(3);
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
    // The write-back is not checked: the list in memory is shown regardless.
    file_rewind(shandle);
    file_write(shandle, &score[1], static_cast<uint16_t>(num_scores * ttsize));
    file_close(shandle);
    return i;
}
