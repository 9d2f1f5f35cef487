// The removable disks that hold a run's files. DOS may not notice a disk
// swapped while the game ran (a game that asks for its second disk), and
// would then write the slot and the list through what it holds of the first
// disk, over the other one's directory: after the game nothing is read or
// written until each disk is back in its drive.
#include "../common/location.h"
#include "../runtime/rt.h"
#include "break_policy.h"
#include "shell.h"

namespace {

char put_back_prompt[] = "\nPut back the disk that was in drive ?: and press a key (Esc: keep nothing): ";
constexpr uint16_t prompt_letter = 37;
static_assert(sizeof put_back_prompt > prompt_letter + 1);

// The drive of the file standard output was sent to, 0 when none.
uint8_t out_drive;

} // namespace

STARTUP_CODE uint8_t drive_of(const char* path, uint8_t current)
{
    if (path[0] == '\\' && path[1] == '\\')
        return 0;
    if (path[0] != '\0' && path[1] == ':')
        return static_cast<uint8_t>((path[0] | 0x20) - 'a' + 1);
    return current;
}

char changed_drive;

// A disk without a serial number is told by its label and a file on it
// that stays as it was while the game runs: the game's program or this one,
// else the slot. Not the list or krt.cfg: a KRTRUN run from the game ranks
// into the list, and the game rewrites krt.cfg, which the slot may be.
STARTUP_CODE void note_disks(const char* home, const char* game)
{
    const uint8_t current = drive_of(home, 0);
    const char* own = nullptr;
    const far_ptr path = getpath();
    if ((path.seg != 0 || path.off != 0)
        && far_text_copy(disk_kept_path, path, disk_kept_path_size) < disk_kept_path_size)
        own = disk_kept_path;
    const char* const slot = cfg_file[0] != '\0' && !slot_may_be_record(cfg_file) ? cfg_file : nullptr;
    const char* const witnesses[] = {game, own, slot};
    // Output sent to a file there goes onto that disk too. Noted first, it
    // is the first asked for, before any prompt is written. Input taken
    // from a file there would be read from whatever disk is in the drive:
    // its disk is asked for too, and an end of the input there ends the run.
    out_drive = handle_drive(1);
    // Its directory entry written now, while the disk is in: DOS writes it
    // again at the close only after another write.
    if (out_drive != 0) {
        out_flush();
        file_commit(1);
    }
    const uint8_t drives[] = {out_drive, handle_drive(0), drive_of(score_file, 0), drive_of(cfg_file, current),
                              current};
    for (const uint8_t drive : drives) {
        if (drive < 1 || drive > 26)
            continue;
        // The first that exists: disk_note takes another only in place of none.
        for (const char* file : witnesses)
            if (file != nullptr && drive_of(file, current) == drive)
                disk_note(drive, file);
        disk_note(drive, nullptr);
    }
}

void disks_back()
{
    while (const uint8_t drive = disk_missing()) {
        // Output to a file on that disk would go onto the one in the drive:
        // the rest of the run's output is dropped.
        if (drive == out_drive)
            out_drop();
        const auto letter = static_cast<char>('@' + drive);
        put_back_prompt[prompt_letter] = letter;
        out_str(put_back_prompt);
        const int16_t key = in_key();
        if (key < 0 || ends_run(key)) {
            changed_drive = letter;
            // DOS (FreeDOS) may still act on a Ctrl-Break read as a key at
            // the message's write: the run ends with its own status.
            break_hold();
            error(disk_changed);
        }
        out_str("\n");
    }
}
