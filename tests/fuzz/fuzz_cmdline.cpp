// The command line: splitting the shell's own tail into arguments, joining
// them into the game's tail, and the places along PATH where the game is
// looked for. Buffers are exactly as large as promised, so that the address
// sanitizer sees any byte written or read past them.
#include <string.h>

#include <string>
#include <vector>

#include "../../runtime/cmdline.h"
#include "../../runtime/environment.h"
#include "../../runtime/host/host.h"
#include "../../runtime/rt.h"
#include "fuzz_input.h"

extern "C" const char program_name[] = "FUZZ";

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

// Blanks and tabs part words, double quotes group them and go, \" is a quote.
std::vector<std::string> model_split(const std::string& text, size_t max_args)
{
    std::vector<std::string> args;
    size_t i = 0;
    for (;;) {
        while (i < text.size() && blank(text[i]))
            ++i;
        if (i >= text.size() || args.size() >= max_args)
            return args;
        std::string arg;
        bool quoted = false;
        while (i < text.size() && (quoted || !blank(text[i]))) {
            const char c = text[i++];
            if (c == '\\' && i < text.size() && text[i] == '"')
                arg += text[i++];
            else if (c == '"')
                quoted = !quoted;
            else
                arg += c;
        }
        args.push_back(arg);
    }
}

std::string c_text(const std::string& s) { return s.substr(0, s.find('\0')); }

std::vector<std::string> split(const std::string& text, uint16_t store_size, int16_t max_args)
{
    char* store = new char[store_size];
    char** argv = new char*[max_args + 1];
    const int16_t count =
        split_arguments(text.data(), static_cast<uint16_t>(text.size()), store, store_size, argv, max_args);
    FUZZ_CHECK(count >= 0 && count <= max_args && argv[count] == nullptr);
    std::vector<std::string> args;
    for (int16_t k = 0; k < count; ++k) {
        FUZZ_CHECK(argv[k] >= store && argv[k] < store + store_size);
        args.push_back(argv[k]);
    }
    delete[] argv;
    delete[] store;
    return args;
}

void check_path(const std::string& value, uint16_t out_size)
{
    std::vector<std::string> expected;
    if (!value.empty()) {
        size_t start = 0;
        for (;;) {
            const size_t semi = value.find(';', start);
            const std::string entry = value.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
            const size_t drive = entry.size() >= 2 && entry[1] == ':' ? 2 : 0;
            const bool sep = entry.size() == drive || (entry.back() != '\\' && entry.back() != '/');
            const std::string candidate = entry + (sep ? "\\" : "") + "krt.exe";
            if (candidate.size() + 1 <= out_size)
                expected.push_back(candidate);
            if (semi == std::string::npos)
                break;
            start = semi + 1;
        }
    }
    char* out = new char[out_size];
    uint16_t pos = 0;
    std::vector<std::string> got;
    // The value is read in place in the environment block, as on DOS.
    const std::string block = "PATH=" + value + std::string("\0\0\1\0C:\\KRTRUN.EXE\0", 18);
    host::set_environment_block(reinterpret_cast<const uint8_t*>(block.data()), block.size());
    const far_ptr at = environment_find("PATH=");
    FUZZ_CHECK(at.seg != 0);
    while (next_path_candidate(at, &pos, "krt.exe", out, out_size)) {
        FUZZ_CHECK(got.size() <= value.size() + 1); // every call moves on
        FUZZ_CHECK(memchr(out, '\0', out_size) != nullptr);
        got.push_back(out);
    }
    delete[] out;
    FUZZ_CHECK(got == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in{data, size};
    const uint16_t small_store = in.byte();
    const int16_t max_args = static_cast<int16_t>(in.byte() % 70);
    const uint16_t out_size = in.byte() % 140;
    const std::string path_value = c_text(in.bytes(in.byte()));
    // DOS gives at most 127 characters of tail.
    const std::string text = in.bytes(127);

    // With the promised room every word is kept whole.
    const uint16_t room = static_cast<uint16_t>(text.size() + 1 + text.size() / 2 + 1);
    const std::vector<std::string> model = model_split(text, static_cast<size_t>(max_args));
    const std::vector<std::string> args = split(text, room, max_args);
    FUZZ_CHECK(args.size() == model.size());
    for (size_t k = 0; k < args.size(); ++k)
        FUZZ_CHECK(args[k] == c_text(model[k]));

    // With less room the words are cut, never overrun.
    if (small_store > 0) {
        const std::vector<std::string> cut = split(text, small_store, max_args);
        FUZZ_CHECK(cut.size() <= model.size());
        for (size_t k = 0; k < cut.size(); ++k)
            FUZZ_CHECK(c_text(model[k]).compare(0, cut[k].size(), cut[k]) == 0);
    }

    // The game's tail: each word behind one blank, as many whole words as fit in 126.
    std::vector<char*> list;
    for (const std::string& a : args)
        list.push_back(const_cast<char*>(a.c_str()));
    list.push_back(nullptr);
    uint8_t* tail = new uint8_t[tail_max + 2];
    build_tail(list.data(), tail);
    std::string joined;
    size_t fitted = 0;
    for (const std::string& a : args) {
        if (joined.size() + 1 + a.size() > tail_max)
            break;
        joined += " " + a;
        ++fitted;
    }
    FUZZ_CHECK(tail[0] == joined.size() && tail[1 + tail[0]] == '\r');
    FUZZ_CHECK(std::string(reinterpret_cast<char*>(tail + 1), tail[0]) == joined);
    // Plain words come back from the game's tail as they went in.
    bool plain = true;
    for (size_t k = 0; k < fitted; ++k)
        plain = plain && !args[k].empty() && args[k].find_first_of(" \t\"") == std::string::npos;
    if (plain) {
        const std::vector<std::string> again = split(joined, static_cast<uint16_t>(joined.size() * 2 + 2), 64);
        FUZZ_CHECK(
            again
            == std::vector<std::string>(args.begin(), args.begin() + static_cast<long>(fitted < 64 ? fitted : 64)));
    }
    delete[] tail;

    check_path(path_value, out_size);
    return 0;
}
