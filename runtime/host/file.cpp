// Host file services over POSIX; DOS paths with backslashes are accepted.
#include <fcntl.h>
#include <sys/stat.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../platform.h"
#include "../rt.h"
#include "faults.h"
#include "host.h"

namespace host {

// descriptor() puts these in place of handles 0 and 1; any other handle is its own descriptor
// number.
int stdin_fd = 0;
int stdout_fd = 1;

namespace {

// For handles 0 to 2: -1 asks the system, 0 and 1 are fixed answers.
int8_t device_override[3] = {-1, -1, -1};

} // namespace

int descriptor(int16_t handle) { return handle == 0 ? stdin_fd : handle == 1 ? stdout_fd : handle; }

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
    // A terminal is a character device; a pipe or a regular file is not. A handle that cannot be
    // examined counts as no device.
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

// Lets through only regular files whose descriptor fits a 16-bit handle. Opening a directory
// read-only succeeds under POSIX, so it is turned away here, and the descriptor is closed so that
// none leaks.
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

// Every service goes through the fault plan (faults.h): a planned failure
// does nothing and returns -1; a planned short transfer moves half the bytes.
int16_t file_open_rw(const char* path)
{
    int16_t h = -1;
    // A missing file is created, an existing one keeps its contents. Under a planned failure open
    // is not reached, so no file appears either.
    if (host::begin_call(host::file_op::open_rw) != host::fault::fail)
        h = checked(open(native(path).c_str(), O_RDWR | O_CREAT, 0666));
    host::end_call(host::file_op::open_rw, path, -1, 0, h);
    return h;
}

int16_t file_open_ro(const char* path)
{
    int16_t h = -1;
    if (host::begin_call(host::file_op::open_ro) != host::fault::fail)
        h = checked(open(native(path).c_str(), O_RDONLY));
    host::end_call(host::file_op::open_ro, path, -1, 0, h);
    return h;
}

int16_t file_read(int16_t handle, void* buf, uint16_t n)
{
    const host::fault f = host::begin_call(host::file_op::read);
    ssize_t got = -1;
    if (f == host::fault::short_count) {
        // Read as usual, then give the second half back: the caller's
        // buffer keeps its old bytes there, the file its position.
        std::string before(static_cast<const char*>(buf), n);
        got = read(host::descriptor(handle), buf, n);
        if (got > 0) {
            // If 7 bytes arrive, keep is 3: bytes 3 to 6 of the buffer get their old values back
            // and the position moves back by 4. A single byte read gives keep 0, which the caller
            // sees as the end of the file.
            const ssize_t keep = got / 2;
            memcpy(static_cast<char*>(buf) + keep, before.data() + keep, static_cast<size_t>(got - keep));
            lseek(host::descriptor(handle), keep - got, SEEK_CUR);
            got = keep;
        }
    } else if (f == host::fault::none) {
        got = read(host::descriptor(handle), buf, n);
    }
    const int16_t result = got < 0 ? -1 : static_cast<int16_t>(got);
    host::end_call(host::file_op::read, nullptr, handle, n, result);
    return result;
}

int16_t file_write(int16_t handle, const void* buf, uint16_t n)
{
    const host::fault f = host::begin_call(host::file_op::write);
    ssize_t put = -1;
    // A short write asks for only half, 2 bytes of 5, while the trace still records the 5 asked
    // for.
    if (f != host::fault::fail)
        put = write(host::descriptor(handle), buf, f == host::fault::short_count ? n / 2 : n);
    const int16_t result = put < 0 ? -1 : static_cast<int16_t>(put);
    host::end_call(host::file_op::write, nullptr, handle, n, result);
    return result;
}

int16_t file_rewind(int16_t handle)
{
    int16_t result = -1;
    if (host::begin_call(host::file_op::rewind) != host::fault::fail)
        result = lseek(handle, 0, SEEK_SET) == 0 ? 0 : -1;
    host::end_call(host::file_op::rewind, nullptr, handle, 0, result);
    return result;
}

int32_t file_size(int16_t handle)
{
    int32_t result = -1;
    if (host::begin_call(host::file_op::size) != host::fault::fail) {
        // Seeking to the end is how the size is found, and the position stays there: a caller that
        // wants to read from the start must rewind first. What cannot seek, such as a pipe, gives
        // -1.
        const off_t end = lseek(host::descriptor(handle), 0, SEEK_END);
        result = end < 0 || end > INT32_MAX ? -1 : static_cast<int32_t>(end);
    }
    host::end_call(host::file_op::size, nullptr, handle, 0, result);
    return result;
}

int16_t file_close(int16_t handle)
{
    int16_t result = -1;
    // A planned failure leaves the descriptor open.
    if (host::begin_call(host::file_op::close) != host::fault::fail)
        result = close(handle) == 0 ? 0 : -1;
    host::end_call(host::file_op::close, nullptr, handle, 0, result);
    return result;
}

int16_t file_delete(const char* path)
{
    int16_t result = -1;
    if (host::begin_call(host::file_op::remove) != host::fault::fail)
        result = unlink(native(path).c_str()) == 0 ? 0 : -1;
    host::end_call(host::file_op::remove, path, -1, 0, result);
    return result;
}

bool handle_is_device(int16_t handle) { return host::handle_is_device_default(handle); }

// The host's files lie on no removable disk, and are written as they go.
uint8_t handle_drive(int16_t) { return 0; }
void file_commit(int16_t) { }

bool file_exists(const char* path)
{
    struct stat st;
    // Anything but a directory counts as existing, devices included.
    return stat(native(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

namespace {
bool canonical_answers = true;
} // namespace

void host::set_canonical_answers(bool answers) { canonical_answers = answers; }

bool file_canonical(const char* path, char* out)
{
    if (!canonical_answers)
        return false;
    // As DOS would: relative to the current directory, "." and ".." taken
    // out, upper case, backslashes; a drive letter stands for the root.
    std::string p = native(path);
    // The letter itself is dropped, whichever it is, and "C:GAME" is taken from the root just as
    // "C:\GAME" is. The doubled slash of the second form does no harm, since empty parts are
    // skipped below.
    if (p.size() >= 2 && p[1] == ':')
        p = "/" + p.substr(2);
    if (p.empty() || p[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd) == nullptr)
            return false;
        p = std::string(cwd) + "/" + p;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    // A start equal to the size is still allowed: it is the empty part behind a trailing slash.
    // After the last part start is size + 1, which ends the loop.
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string::npos)
            end = p.size();
        const std::string part = p.substr(start, end - start);
        if (part == "..") {
            // At the root ".." has nothing to take away and stays there.
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    // In the directory /home/u the path "..\a.txt" leaves the parts home and a.txt, and so becomes
    // "C:\HOME\A.TXT".
    std::string result = "C:";
    for (const std::string& part : parts)
        result += "\\" + part;
    if (parts.empty())
        result += "\\";
    // At most 127 characters and the NUL are written, so out needs room for 128 bytes. On failure
    // out is left untouched.
    if (result.size() >= 128)
        return false;
    for (char& c : result)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    strcpy(out, result.c_str());
    return true;
}
