// Program location and the environment: get_path on random environment
// blocks and program paths under every DOS version, and the PATH lookup in
// the same blocks, each against a plain model of the rule.
#include <string.h>

#include <string>

#include "../../common/location.h"
#include "../../runtime/environment.h"
#include "../../runtime/host/host.h"
#include "fuzz_input.h"

extern "C" const char program_name[] = "FUZZ";

namespace {

constexpr size_t block_size = 65536;
constexpr size_t env_limit = 0x8000;
uint8_t block[block_size];

struct Location {
    std::string dir;
    std::string base;
};

size_t model_environment_size()
{
    if (block[0] == 0)
        return 1;
    for (size_t off = 1; off < env_limit; ++off)
        if (block[off] == 0 && block[off - 1] == 0)
            return off + 1;
    return env_limit;
}

// Where the first '.' stands that is not in a directory of dots alone ("."
// or "..", behind a drive letter or not): component by component.
size_t cut_point(const std::string& path)
{
    size_t at = 0;
    for (;;) {
        const size_t slash = path.find('\\', at);
        const std::string part = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        const size_t dot = part.find('.');
        const std::string name = at == 0 && part.size() >= 2 && part[1] == ':' ? part.substr(2) : part;
        const bool dots_alone = !name.empty() && name.find_first_not_of('.') == std::string::npos;
        if (slash == std::string::npos || (dot != std::string::npos && !dots_alone))
            return dot == std::string::npos ? path.size() : at + dot;
        at = slash + 1;
    }
}

// The program path behind the strings and the count word, cut at the first
// '.' (see cut_point), split at the last backslash before the cut; our own name and the
// current directory when there is none, and the current directory when the
// directory leaves no room for krt.sco.
Location model_location(uint8_t version)
{
    const Location fallback{"", program_name};
    const size_t strings = model_environment_size();
    if (version < 3 || strings >= env_limit)
        return fallback;
    const char* start = reinterpret_cast<const char*>(block + strings + 2);
    const size_t length = strnlen(start, 129);
    if (length == 0 || length > 128)
        return fallback;
    std::string path(start, length);
    path = path.substr(0, cut_point(path));
    const size_t slash = path.rfind('\\');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    Location l{path.substr(0, base), path.substr(base, 8)};
    if (l.base.empty())
        l.base = program_name;
    if (l.dir.size() + 7 > 64)
        l.dir.clear();
    return l;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in{data, size};
    const uint8_t version = in.byte() % 8;
    const uint8_t shape = in.byte();
    const std::string bytes = in.rest();
    memset(block, 0, sizeof block);
    if (shape == 1 && !bytes.empty()) {
        // Now and then a long block: the input repeated past 32 KiB, to reach
        // the scan's limit.
        for (size_t k = 0; k < 40000; k += bytes.size())
            memcpy(block + k, bytes.data(), bytes.size() < 40000 - k ? bytes.size() : 40000 - k);
    } else if (shape % 4 == 2) {
        // A well-formed block whose program path is made of the input: many
        // backslashes and a few dots, of any length up to and past 128.
        const char head[] = "PROMPT=$P$G\0\0\1\0";
        memcpy(block, head, sizeof head - 1);
        size_t at = sizeof head - 1;
        // Its length from the first byte, its characters the input over and over.
        const size_t length = bytes.empty() ? 0 : static_cast<uint8_t>(bytes[0]) % 140;
        for (size_t k = 0; k < length; ++k) {
            const uint8_t b = static_cast<uint8_t>(bytes.size() > 1 ? bytes[1 + k % (bytes.size() - 1)] : bytes[0]);
            block[at++] = static_cast<uint8_t>(b % 9 == 0 ? '\\' : b % 31 == 1 ? '.' : 'A' + b % 26);
        }
    } else {
        memcpy(block, bytes.data(), bytes.size() < block_size ? bytes.size() : block_size);
    }
    host::set_environment_block(block, sizeof block);
    host::set_dos_major_version(version);

    memset(score_file, 0x55, sizeof score_file);
    memset(filename, 0x55, sizeof filename);
    get_path();
    FUZZ_CHECK(memchr(filename, '\0', sizeof filename) != nullptr);
    FUZZ_CHECK(memchr(score_file, '\0', sizeof score_file) != nullptr);
    const Location expected = model_location(version);
    FUZZ_CHECK(filename == expected.base && !expected.base.empty());
    FUZZ_CHECK(score_file == expected.dir);
    FUZZ_CHECK(strlen(score_file) + 7 <= 64);
    text_append(score_file, "krt.sco", sizeof score_file);
    FUZZ_CHECK(expected.dir + "krt.sco" == score_file);

    const size_t env_size = model_environment_size();
    FUZZ_CHECK(environment_size() == env_size);
    // PATH= at the start of one of the strings: its value, found in place,
    // however long; nothing in a block without an end.
    std::string value;
    bool found = false;
    for (size_t off = 0; env_size < 0x8000 && off < env_size && block[off] != 0 && !found;) {
        const char* s = reinterpret_cast<const char*>(block + off);
        const size_t len = strnlen(s, block_size - off);
        if (strncmp(s, "PATH=", 5) == 0 && len >= 5) {
            found = true;
            value = std::string(s + 5, len - 5);
        }
        off += len + 1;
    }
    const far_ptr at = environment_find("PATH=");
    const bool got = at.seg != 0 || at.off != 0;
    FUZZ_CHECK(got == found);
    if (got) {
        std::string seen;
        for (far_ptr q = at; far_byte(q) != 0 && seen.size() <= value.size(); ++q.off)
            seen.push_back(static_cast<char>(far_byte(q)));
        FUZZ_CHECK(seen == value);
    }
    return 0;
}
