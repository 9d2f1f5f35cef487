// The removable disks that hold a run's files. DOS may not notice a disk
// swapped while the game ran (a game that asks for its second disk), and
// would then write the slot and the list through what it holds of the first
// disk, over the other one's directory: after the game nothing is read or
// written until each disk is back in its drive.
#include "../common/location.h"
#include "../runtime/rt.h"
#include "shell.h"

namespace {

constexpr int16_t ctrl_c = 3;
constexpr int16_t esc = 27;

char put_back_prompt[] = "\nPut back the disk that was in drive ?: and press a key (Esc: keep nothing): ";
constexpr uint16_t prompt_letter = 37;
static_assert(sizeof put_back_prompt > prompt_letter + 1);

// The drive a path names, 1 for A:, or current when it names none.
STARTUP_CODE uint8_t drive_of(const char* path, uint8_t current)
{
    if (path[0] != '\0' && path[1] == ':')
        return static_cast<uint8_t>((path[0] | 0x20) - 'a' + 1);
    return current;
}

} // namespace

char changed_text[] = "Disk in drive ?: changed, nothing kept.";
static_assert(sizeof changed_text > changed_letter + 1);

// The list and the slot are files the game leaves alone; a drive is noted
// with the first of them that lies there and exists.
STARTUP_CODE void note_disks(const char* home)
{
    const uint8_t current = drive_of(home, 0);
    const struct {
        uint8_t drive;
        const char* file;
    } notes[] = {{drive_of(score_file, 0), score_file}, {drive_of(cfg_file, current), cfg_file}, {current, nullptr}};
    for (const auto& note : notes)
        if (note.drive >= 1 && note.drive <= 26)
            disk_note(note.drive, note.file);
}

void disks_back()
{
    while (const uint8_t drive = disk_missing()) {
        const auto letter = static_cast<char>('@' + drive);
        put_back_prompt[prompt_letter] = letter;
        out_str(put_back_prompt);
        const int16_t key = in_key();
        if (key < 0 || key == esc || key == ctrl_c) {
            changed_text[changed_letter] = letter;
            // DOS (FreeDOS) may still act on a Ctrl-Break read as a key at
            // the message's write: the run ends with its own status.
            ctrl_c_hold();
            error(disk_changed);
        }
        out_str("\n");
    }
}
