// Command-line splitting and command-tail building.
#include "cmdline.h"

#include "rt.h"

namespace {

STARTUP_CODE bool is_blank(char c) { return c == ' ' || c == '\t'; }

// A function, not a lambda: a lambda's code takes no section attribute and
// would stay in memory during the game.
STARTUP_CODE char char_at(far_ptr text, uint16_t i)
{
    return static_cast<char>(far_byte(far_ptr{static_cast<uint16_t>(text.off + i), text.seg}));
}

} // namespace

STARTUP_CODE int16_t split_arguments(const char* text, uint16_t length, char* store, uint16_t store_size, char** argv,
                                     int16_t max_args)
{
    int16_t count = 0;
    uint16_t i = 0;
    uint16_t out = 0;
    for (;;) {
        while (i < length && is_blank(text[i]))
            ++i;
        if (i >= length || count >= max_args || out >= store_size)
            break;
        char* arg = store + out;
        bool quoted = false;
        while (i < length && (quoted || !is_blank(text[i]))) {
            const char c = text[i++];
            char keep;
            if (c == '\\' && i < length && text[i] == '"') {
                keep = '"';
                ++i;
            } else if (c == '"') {
                quoted = !quoted;
                continue;
            } else {
                keep = c;
            }
            if (out + 1 < store_size)
                store[out++] = keep;
        }
        store[out++] = '\0';
        argv[count++] = arg;
    }
    argv[count] = nullptr;
    return count;
}

STARTUP_CODE void build_tail(char* const* args, uint8_t* tail)
{
    uint16_t n = 0;
    for (; *args != nullptr; ++args) {
        const uint16_t len = text_length(*args);
        if (n + 1 + len > tail_max)
            break;
        tail[1 + n++] = ' ';
        for (uint16_t k = 0; k < len; ++k)
            tail[1 + n++] = static_cast<uint8_t>((*args)[k]);
    }
    tail[0] = static_cast<uint8_t>(n);
    tail[1 + n] = '\r';
}

STARTUP_CODE bool next_path_candidate(far_ptr path_value, uint16_t* pos, const char* name, char* out, uint16_t out_size)
{
    constexpr uint16_t finished = 0xFFFF;
    const uint16_t name_len = text_length(name);
    // The value is read in place, however long it is; one entry at a time
    // goes to out.
    const auto at = [path_value](uint16_t i) { return char_at(path_value, i); };
    while (*pos != finished) {
        const uint16_t entry = *pos;
        uint16_t len = 0;
        while (at(entry + len) != '\0' && at(entry + len) != ';')
            ++len;
        if (at(entry + len) == '\0') {
            // An empty value has no entries; a trailing ';' gives an empty one.
            if (entry == 0 && len == 0)
                return false;
            *pos = finished;
        } else {
            *pos = static_cast<uint16_t>(entry + len + 1);
        }

        // The drive part stays as it is; an empty directory part means the root.
        const uint16_t drive = len >= 2 && at(entry + 1) == ':' ? 2 : 0;
        const char last = len != 0 ? at(entry + len - 1) : '\0';
        const bool needs_sep = len == drive || (last != '\\' && last != '/');
        const uint32_t need = len + (needs_sep ? 1u : 0u) + name_len + 1u;
        if (need > out_size)
            continue;
        uint16_t o = 0;
        for (uint16_t k = 0; k < len; ++k)
            out[o++] = at(entry + k);
        if (needs_sep)
            out[o++] = '\\';
        for (uint16_t k = 0; k <= name_len; ++k)
            out[o++] = name[k];
        return true;
    }
    return false;
}
