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

void disk_note(uint8_t drive, const char*)
{
    if (drive >= 27 || !host::drives[drive].removable || host::drives[drive].noted || host::noted.size() == 3)
        return;
    host::drives[drive].noted = true;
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
