// What Ctrl-C, Ctrl-Break and Esc do to a run, stage by stage: from the
// game's end they end the run with status 0, nothing kept; from a yes, or a
// disk not put back, DOS carries on past them to the run's end; at the end
// those still waiting are dropped. Inline: each is the runtime's call under
// the name of its stage, and the resident code stays as small.
#pragma once

#include <stdint.h>

#include "../runtime/keys.h"
#include "../runtime/rt.h"

// True for a key that ends the run where the shell waits for one (the keep
// question, a disk to put back): Esc, or Ctrl-C (also Ctrl-Break, as
// in_key hands it over).
constexpr bool ends_run(int16_t key) { return key == KEY_CTRL_C || key == KEY_ESC; }

// From the game's end: a Ctrl-C that DOS notices ends the run with status
// 0, as one read as a key does. Called first of all after the game.
inline void break_ends_run() { ctrl_c_ends(); }

// From here to the run's end, a Ctrl-C that DOS notices is passed over, so
// that a slot stored is followed by its list, or the run's own status
// stands. Only after break_ends_run; before the slot is stored on a yes.
inline void break_hold() { ctrl_c_hold(); }

// At the run's end, after break_hold: drops the Ctrl-C keys still waiting,
// which DOS would act on after us.
inline void break_finish() { ctrl_c_keys_drop(); }
