// KRTRUN: the shell started in place of the game, one run around one game.
#include "../common/location.h"
#include "../common/score.h"
#include "../runtime/rt.h"
#include "break_policy.h"
#include "shell.h"
#include "version.h"

extern "C" const char program_name[] = "KRTRUN";

uint8_t ch;

namespace {

STARTUP_DATA const char score_name[] = SCORE_NAME;
STARTUP_DATA const char game_name[] = "krt.exe";

STARTUP_DATA const char banner_text[] =
    "\nKRTRUN " KRT_VERSION " - save slots and top ten for KRT - KRTRUN project, " KRT_RELEASE_MONTH "\n\n"
    "Enables multiple save games, save/nosave option, and top ten list.\n"
    "\nIf you find this program useful please send a buck or two to:\n"
    "KRTRUN Project\n"
    "P.O. Box 386\n"
    "Springfield, ST 00386\n"
    "USA\n";

// The run up to the game: the banner, the slot restored and the game found.
// A slot name with a drive but no root is relative to that drive's current
// directory, which the game may change, so that one is kept too. Returns
// the slot name's length, 0 for none.
STARTUP_CODE int16_t before_game(char** argv, program_start& game)
{
    ttsize = sizeof(score_str);
    critical_errors_fail();
    get_path();
    text_append(score_file, score_name, sizeof score_file);
    con_init();
    out_str(banner_text);
    const int16_t sf = get_savefile();
    uint8_t drive = sf > 0 && cfg_file[2] != '\\' && cfg_file[2] != '/' ? drive_of(cfg_file, 0) : 0;
    if (drive > 26)
        drive = 0;
    if (!prepare_program(game_name, argv, drive, game))
        error(launch);
    note_disks(game.home, game.path);
    return sf;
}

} // namespace

// A Ctrl-C that DOS notices once the game has ended ends the run as one read
// at the keep question does, not as DOS does, whose status says nothing of
// it.
extern "C" void after_program() { break_ends_run(); }

int main(int, char** argv)
{
    int16_t curr = 0;
    program_start game;
    const int16_t sf = before_game(argv, game);
    if (run_prepared(game) == -1)
        error(launch);
    // The game may leave the screen in another mode, or the cursor off it;
    // a message too needs the text screen back.
    con_resume();
    // Without the directories the run started in, krt.cfg and the slot
    // would be someone else's.
    if (game.lost_home)
        error(cfg_open);
    if (game.lost_also)
        error(slot_open);
    disks_back();
    get_topten();
    if (sf > 0) {
        out_str("\nSave this game (y/n): ");
        ch = get_ch();
    } else {
        ch = 'y';
        break_hold();
    }
    // From a yes on Ctrl-C is held (get_ch holds it, or the line above) to
    // the end: one that DOS noticed in the middle would end the run with the
    // slot stored and the list not, and one in the list's display would end
    // it through DOS's handler, with DOS's status (FreeDOS's shell may halt
    // the machine there).
    if (ch == 'y') {
        // The player may have changed a disk while the question waited.
        disks_back();
        save_file(sf);
        convert_current();
        if (score[0].score > 0)
            curr = add_current();
    }
    show_topten(curr);
    break_finish();
    if (score_write_failed)
        error(score_write);
    return 0;
}
