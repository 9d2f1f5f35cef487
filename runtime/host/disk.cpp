// Host stand-ins for removable disks: the drives and the disks in them are
// what a test says they are.
#include <string>
#include <vector>

#include "../rt.h"
#include "host.h"

namespace host {

uint32_t disk_reads;

namespace {

struct drive_state {
    bool removable = false;
    std::vector<std::string> disks; // what each read finds, the last again
    size_t next = 0;
    bool noted = false;
    std::string id;
    std::string file; // the file noted with it, empty for none
};
drive_state drives[27];
std::vector<uint8_t> noted; // in the order noted

std::string read_disk(uint8_t drive)
{
    ++disk_reads;
    drive_state& d = drives[drive];
    if (d.disks.empty())
        return {};
    const std::string id = d.disks[d.next];
    if (d.next + 1 < d.disks.size())
        ++d.next;
    return id;
}

} // namespace

void set_removable(uint8_t drive, bool removable)
{
    drives[drive] = drive_state{};
    drives[drive].removable = removable;
    std::erase(noted, drive);
}

void queue_disk(uint8_t drive, const char* id) { drives[drive].disks.emplace_back(id); }

} // namespace host

char disk_kept_path[disk_kept_path_size];

std::string host::noted_file(uint8_t drive) { return drives[drive].file; }

void disk_note(uint8_t drive, const char* file)
{
    if (drive >= 27 || !host::drives[drive].removable)
        return;
    // The first file offered, as if it existed (DOS's takes the next one
    // where it does not).
    if (host::drives[drive].noted) {
        if (host::drives[drive].file.empty() && file != nullptr)
            host::drives[drive].file = file;
        return;
    }
    if (host::noted.size() == 3)
        return;
    host::drives[drive].noted = true;
    host::drives[drive].file = file != nullptr ? file : "";
    host::drives[drive].id = host::read_disk(drive);
    host::noted.push_back(drive);
}

uint8_t disk_missing()
{
    for (const uint8_t drive : host::noted)
        if (host::read_disk(drive) != host::drives[drive].id)
            return drive;
    return 0;
}
