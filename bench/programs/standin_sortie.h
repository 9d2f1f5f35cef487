// The stand-in game's interactive mode for the demo: a short sortie played
// with keys, which leaves the pilot's record in krt.cfg like the real game.
#pragma once

// True when the first word of the command line is "play" (any case).
bool sortie_wanted(int argc, char** argv);
// Plays one sortie at the console and writes krt.cfg; the exit status.
int play_sortie();
