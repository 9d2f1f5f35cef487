// Finding and starting a program, the way the shell starts the game.
#include "cmdline.h"
#include "environment.h"
#include "output.h"
#include "platform.h"
#include "rt.h"

int16_t launch_error;

namespace {

constexpr uint16_t env_max = 8192;
constexpr uint16_t path_max = 128;

// The current directory first, then each PATH entry in order.
STARTUP_CODE bool find_program(const char* name, char* path)
{
    if (file_exists(name)) {
        text_copy(path, name, path_max);
        return true;
    }
    STARTUP_DATA static const char path_name[] = "PATH=";
    const far_ptr path_value = environment_find(path_name);
    if (path_value.seg == 0 && path_value.off == 0)
        return false;
    uint16_t pos = 0;
    while (next_path_candidate(path_value, &pos, name, path, path_max))
        if (file_exists(path))
            return true;
    return false;
}

// DOS error numbers that EXEC returns.
enum dos_error : int16_t {
    file_not_found = 2,
    path_not_found = 3,
    memory_blocks_destroyed = 7,
    insufficient_memory = 8,
    invalid_memory_block = 9,
};

int16_t launch_error_for(int16_t dos_error)
{
    switch (dos_error) {
    case file_not_found:
    case path_not_found:
        return launch_not_found;
    case memory_blocks_destroyed:
    case insufficient_memory:
    case invalid_memory_block:
        return launch_no_memory;
    default:
        return dos_error;
    }
}

// Everything before the start itself: the program found, the environment
// checked, the tail built. 0, or the launch error.
STARTUP_CODE int16_t prepare(const char* name, char* const* args, char* path, uint8_t* tail)
{
    if (!find_program(name, path))
        return launch_not_found;
    if (environment_size() >= env_max)
        return launch_no_memory;
    build_tail(args[0] != nullptr ? args + 1 : args, tail);
    return 0;
}

} // namespace

int32_t run_program(const char* name, char* const* args)
{
    char path[path_max];
    uint8_t tail[tail_max + 2];
    const int16_t problem = prepare(name, args, path, tail);
    if (problem != 0) {
        launch_error = problem;
        return -1;
    }
    out_flush();
    release_startup_memory();
    // The game gets DOS's own critical-error handler, so that a floppy game
    // keeps DOS's prompt for its disk swaps; its end leaves that vector in
    // place, so ours goes in again afterwards.
    critical_errors_dos();
    int16_t dos_error = 0;
    const int32_t result = exec_program(path, tail, 0, &dos_error);
    critical_errors_fail();
    if (!reclaim_output_buffer())
        out_buffer_lost();
    if (result == -1)
        launch_error = launch_error_for(dos_error);
    return result;
}
