// Helpers shared by the unit tests.
#include "host_fixture.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "../../runtime/host/host.h"
#include "../../runtime/output.h"
#include "../../runtime/rt.h"

// get_path falls back to this name when there is no usable program path. The extern "C" also gives
// the constant external linkage, which a const at namespace scope otherwise lacks.
extern "C" const char program_name[] = "UNITTEST";

ScratchDir::ScratchDir()
{
    char cwd[4096];
    old_cwd = getcwd(cwd, sizeof cwd) != nullptr ? cwd : "/";
    char tmpl[] = "/tmp/krt-unit-XXXXXX";
    path = mkdtemp(tmpl);
    // Going on in the old directory would let a test overwrite files there.
    if (chdir(path.c_str()) != 0)
        abort();
}

ScratchDir::~ScratchDir()
{
    // Leaves the directory before removing it. Nested scratch directories unwind like a stack,
    // each returning to the one it was made in.
    if (chdir(old_cwd.c_str()) != 0)
        abort();
    std::string cmd = "rm -rf '" + path + "'";
    if (system(cmd.c_str()) != 0)
        abort();
}

void write_file(const std::string& name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }

std::string read_file(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return "<missing>";
    std::stringstream s;
    // An empty file inserts nothing and sets the failbit of s, yet str() still gives "", distinct
    // from "<missing>".
    s << in.rdbuf();
    return s.str();
}

bool file_present(const std::string& name)
{
    struct stat st;
    return stat(name.c_str(), &st) == 0;
}

namespace {

// The path is absolute, so it stays valid when a ScratchDir changes the directory. The caller
// unlinks the file.
std::string temp_file(const std::string& bytes)
{
    char tmpl[] = "/tmp/krt-io-XXXXXX";
    const int fd = mkstemp(tmpl);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        abort();
    close(fd);
    return tmpl;
}

} // namespace

StdoutCapture::StdoutCapture()
{
    // Text still buffered belongs to the previous output, so it goes out before the descriptor is
    // swapped.
    out_flush();
    file = temp_file("");
    saved_fd = host::stdout_fd;
    host::stdout_fd = open(file.c_str(), O_WRONLY);
    host::set_handle_is_device(1, false);
    out_reset();
}

std::string StdoutCapture::text()
{
    out_flush();
    return read_file(file);
}

StdoutCapture::~StdoutCapture()
{
    out_flush();
    close(host::stdout_fd);
    host::stdout_fd = saved_fd;
    out_reset();
    unlink(file.c_str());
}

StdinFeed::StdinFeed(const std::string& bytes) : size(static_cast<long>(bytes.size()))
{
    file = temp_file(bytes);
    saved_fd = host::stdin_fd;
    host::stdin_fd = open(file.c_str(), O_RDONLY);
    host::set_handle_is_device(0, false);
}

// The descriptor's offset tells what was taken: two of two bytes read gives 2 - 2 = 0.
long StdinFeed::remaining() { return size - lseek(host::stdin_fd, 0, SEEK_CUR); }

StdinFeed::~StdinFeed()
{
    close(host::stdin_fd);
    host::stdin_fd = saved_fd;
    unlink(file.c_str());
}

int run_to_exit(void (*body)())
{
    jmp_buf here;
    const int jumped = setjmp(here);
    // setjmp gives 0 on the direct call, so the jump carries the status plus one: status 0 arrives
    // as 1. The jump skips destructors, so body must not hold objects that need them.
    if (jumped != 0) {
        host::exit_jump = nullptr;
        return jumped - 1;
    }
    host::exit_jump = &here;
    body();
    // The jump target dies with this frame, so it is cleared on both ways out.
    host::exit_jump = nullptr;
    return -1;
}
