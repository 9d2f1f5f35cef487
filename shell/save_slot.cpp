// Save slots: one file per pilot, holding a copy of the 65-byte game record.
#include "../runtime/rt.h"
#include "shell.h"

char cfg_file[65];
uint8_t cfg[cfg_size];

namespace {

const char record_file[] = "krt.cfg";

// Opens with open-or-create, or ends the run with failure err.
int16_t open_or_fail(const char* path, failure err)
{
    const int16_t handle = file_open_rw(path);
    if (handle < 0)
        error(err);
    return handle;
}

} // namespace

STARTUP_DATA const char slot_prompt[] = "\nEnter save filename (your name): ";

STARTUP_CODE int16_t get_savefile()
{
    out_str(slot_prompt);
    // Input that ends at once is an empty name; a longer name is cut to 64
    // characters, the rest of its line dropped.
    const int16_t x = in_line(cfg_file, sizeof cfg_file);
    if (x <= 0)
        return 0;
    if (!slot_name_allowed(cfg_file))
        error(slot_open);

    const int16_t slot = open_or_fail(cfg_file, slot_open);
    const int16_t got = file_read(slot, cfg, cfg_size);
    // A slot that exists but cannot be read is kept: deleting it would lose
    // it. So is one that holds a whole record and read short (a flaky
    // floppy), or whose length DOS cannot tell; only a shorter one is new.
    if (got < 0)
        error(slot_move);
    if (got != cfg_size) {
        const int32_t size = file_size(slot);
        if (size < 0 || size >= cfg_size)
            error(slot_move);
    }
    file_close(slot);
    if (got == cfg_size) {
        const int16_t rec = open_or_fail(record_file, cfg_open);
        // DOS may meet a disk error only when the close writes the record out.
        if (file_write(rec, cfg, cfg_size) != cfg_size || file_close(rec) != 0)
            error(slot_move);
    } else {
        // A new name, or a slot too short to hold a record: a fresh pilot.
        file_delete(cfg_file);
        file_delete(record_file);
    }
    return x;
}

void save_file(int16_t savefile)
{
    const int16_t rec = open_or_fail(record_file, cfg_open);
    if (file_read(rec, cfg, cfg_size) != cfg_size)
        error(slot_move);
    file_close(rec);
    if (savefile == 0)
        return;
    const int16_t slot = open_or_fail(cfg_file, slot_open);
    if (file_write(slot, cfg, cfg_size) != cfg_size || file_close(slot) != 0)
        error(slot_move);
}
