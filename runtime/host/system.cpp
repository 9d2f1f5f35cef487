// Host stand-ins for the DOS program environment: PSP, environment block,
// version, keyboard and the end of the process (twin of runtime/dos/system.cpp
// and system.S).
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "../platform.h"
#include "../rt.h"
#include "host.h"

// Serves simulated DOS memory from two arrays picked by segment; other segments read as 0. The
// first psp_segment or far_byte call builds the environment block from the process's own, unless a
// test has put one in, which sets env_ready. Keys are raw bytes from host::stdin_fd, and terminate
// exits or jumps back into a test.
extern char** environ;

namespace host {

jmp_buf* exit_jump;

namespace {

uint8_t psp[256];
uint8_t env_block[65536];
bool env_ready;
uint8_t major_version = 5;

std::string own_path()
{
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string path = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("/KRT.EXE");
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

void ensure_environment()
{
    if (env_ready)
        return;
    const std::string path = own_path();
    set_environment(const_cast<const char* const*>(environ), path.c_str());
}

} // namespace

void set_environment_block(const uint8_t* bytes, size_t size)
{
    memset(env_block, 0, sizeof env_block);
    memcpy(env_block, bytes, size < sizeof env_block ? size : sizeof env_block);
    // A PSP holds its environment's segment at offset 2Ch, low byte first: 0x2000 goes in as 00
    // 20.
    psp[0x2C] = env_seg & 0xFF;
    psp[0x2D] = env_seg >> 8;
    env_ready = true;
}

void set_environment(const char* const* strings, const char* program_path)
{
    std::string block;
    for (const char* const* s = strings; s != nullptr && *s != nullptr; ++s)
        block.append(*s).push_back('\0');
    // With no strings, two NULs must still precede the count word; A=1 alone gives A=1, NUL, NUL,
    // 1, 0, path, NUL.
    if (block.empty())
        block.push_back('\0');
    block.push_back('\0');
    block.push_back('\1');
    block.push_back('\0');
    block.append(program_path).push_back('\0');
    set_environment_block(reinterpret_cast<const uint8_t*>(block.data()), block.size());
}

void set_dos_major_version(uint8_t major) { major_version = major; }

} // namespace host

uint8_t dos_major_version() { return host::major_version; }

uint16_t psp_segment()
{
    host::ensure_environment();
    return host::psp_seg;
}

uint8_t far_byte(far_ptr p)
{
    host::ensure_environment();
    if (p.seg == host::psp_seg)
        return p.off < sizeof host::psp ? host::psp[p.off] : 0;
    if (p.seg == host::env_seg)
        return host::env_block[p.off];
    return 0;
}

uint16_t far_word(far_ptr p)
{
    // At offset 0xFFFF the cast wraps the high byte's read to offset 0 of the same segment.
    return static_cast<uint16_t>(far_byte(p) | far_byte(far_ptr{static_cast<uint16_t>(p.off + 1), p.seg}) << 8);
}

namespace {

uint8_t console_byte()
{
    uint8_t c = 0;
    return read(host::stdin_fd, &c, 1) == 1 ? c : 0;
}

} // namespace

uint8_t key_from_console()
{
    const uint8_t c = console_byte();
    if (c != 0)
        return c;
    // 0 then 0x48 gives 0; end of input reads as 0 twice, so it gives 3.
    return console_byte() == 0 ? 3 : 0;
}

void terminate(int16_t status)
{
    // setjmp never returns 0 from a longjmp, so status 0 travels as 1 and status 1 as 2.
    if (host::exit_jump != nullptr)
        longjmp(*host::exit_jump, status + 1);
    exit(status);
}
