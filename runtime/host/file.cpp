// Host file services over POSIX; DOS paths with backslashes are accepted.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "../platform.h"
#include "../rt.h"
#include "host.h"

namespace host {

int stdin_fd = 0;
int stdout_fd = 1;

namespace {

int8_t device_override[3] = {-1, -1, -1};

} // namespace

int descriptor(int16_t handle)
{
    return handle == 0 ? stdin_fd : handle == 1 ? stdout_fd : handle;
}

void set_handle_is_device(int16_t handle, bool device)
{
    if (handle >= 0 && handle < 3)
        device_override[handle] = device ? 1 : 0;
}

bool handle_is_device_default(int16_t handle)
{
    if (handle >= 0 && handle < 3 && device_override[handle] >= 0)
        return device_override[handle] == 1;
    struct stat st;
    return fstat(descriptor(handle), &st) == 0 && S_ISCHR(st.st_mode);
}

} // namespace host

namespace {

std::string native(const char* path)
{
    std::string p(path);
    for (char& c : p)
        if (c == '\\')
            c = '/';
    return p;
}

int16_t checked(int fd)
{
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fd > 0x7FFF) {
        close(fd);
        return -1;
    }
    return static_cast<int16_t>(fd);
}

} // namespace

int16_t file_open_rw(const char* path) { return checked(open(native(path).c_str(), O_RDWR | O_CREAT, 0666)); }

int16_t file_open_ro(const char* path) { return checked(open(native(path).c_str(), O_RDONLY)); }

int16_t file_read(int16_t handle, void* buf, uint16_t n)
{
    const ssize_t got = read(host::descriptor(handle), buf, n);
    return got < 0 ? -1 : static_cast<int16_t>(got);
}

int16_t file_write(int16_t handle, const void* buf, uint16_t n)
{
    const ssize_t put = write(host::descriptor(handle), buf, n);
    return put < 0 ? -1 : static_cast<int16_t>(put);
}

int16_t file_rewind(int16_t handle) { return lseek(handle, 0, SEEK_SET) == 0 ? 0 : -1; }

int16_t file_close(int16_t handle) { return close(handle) == 0 ? 0 : -1; }

int16_t file_delete(const char* path) { return unlink(native(path).c_str()) == 0 ? 0 : -1; }

bool handle_is_device(int16_t handle) { return host::handle_is_device_default(handle); }

bool file_exists(const char* path)
{
    struct stat st;
    return stat(native(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}
