// Finding and starting a program, the way the shell starts the game.
#include "cmdline.h"
#include "environment.h"
#include "output.h"
#include "platform.h"
#include "rt.h"

int16_t launch_error;

namespace {

constexpr uint16_t env_max = 8192;
constexpr uint16_t path_max = sizeof program_start::path;
static_assert(sizeof program_start::tail == tail_max + 2, "a length byte, the text and its CR");
static_assert(sizeof program_start::home >= 3 + 64 + 1, "a drive, a backslash, DOS's 64 and a NUL");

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

// Not found and too little memory are told apart from the rest.
int16_t launch_error_for(int16_t dos_error)
{
    if (dos_error == path_not_found)
        return launch_not_found;
    if (dos_error == memory_blocks_destroyed || dos_error == invalid_memory_block)
        return launch_no_memory;
    // file_not_found and insufficient_memory are those numbers already.
    static_assert(int16_t{file_not_found} == int16_t{launch_not_found}
                  && int16_t{insufficient_memory} == int16_t{launch_no_memory});
    return dos_error;
}

} // namespace

STARTUP_CODE bool prepare_program(const char* name, char* const* args, uint8_t also_drive, program_start& start)
{
    if (!find_program(name, start.path))
        launch_error = launch_not_found;
    else if (environment_size() >= env_max)
        launch_error = launch_no_memory;
    else
        build_tail(args[0] != nullptr ? args + 1 : args, start.tail);
    current_directory(0, start.home);
    start.also[0] = '\0';
    if (also_drive != 0)
        current_directory(also_drive, start.also);
    return launch_error == 0;
}

int32_t run_prepared(program_start& start)
{
    out_flush();
    release_startup_memory();
    // The game gets DOS's own critical-error handler, so that a floppy game
    // keeps DOS's prompt for its disk swaps; its end leaves that vector in
    // place, so ours goes in again afterwards.
    critical_errors_dos();
    const int32_t result = exec_program(start.path, start.tail, 0);
    critical_errors_fail();
    return_home(start);
    if (!reclaim_output_buffer())
        out_buffer_lost();
    if (result >= 0)
        return result;
    launch_error = launch_error_for(static_cast<int16_t>(-result));
    return -1;
}
