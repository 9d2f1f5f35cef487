// Finding and starting a program, the way the shell starts the game.
#include "cmdline.h"
#include "environment.h"
#include "platform.h"
#include "rt.h"

int16_t launch_error;

namespace {

constexpr uint16_t env_max = 8192;
constexpr uint16_t path_max = 128;

// The current directory first, then each PATH entry in order.
bool find_program(const char* name, char* path)
{
    if (file_exists(name)) {
        text_copy(path, name, path_max);
        return true;
    }
    char path_value[256];
    if (!environment_value("PATH=", path_value, sizeof path_value))
        return false;
    uint16_t pos = 0;
    while (next_path_candidate(path_value, &pos, name, path, path_max))
        if (file_exists(path))
            return true;
    return false;
}

int16_t launch_error_for(int16_t dos_error)
{
    switch (dos_error) {
    case 2: // file not found
    case 3: // path not found
        return 2;
    case 7: // memory control blocks destroyed
    case 8: // insufficient memory
    case 9: // invalid memory block address
        return 8;
    default:
        return dos_error;
    }
}

} // namespace

int32_t run_program(const char* name, char* const* args)
{
    char path[path_max];
    if (!find_program(name, path)) {
        launch_error = 2;
        return -1;
    }
    if (environment_size() >= env_max) {
        launch_error = 8;
        return -1;
    }
    uint8_t tail[tail_max + 2];
    build_tail(args[0] != nullptr ? args + 1 : args, tail);
    out_flush();
    int16_t dos_error = 0;
    const int32_t result = exec_program(path, tail, &dos_error);
    if (result == -1)
        launch_error = launch_error_for(dos_error);
    return result;
}
