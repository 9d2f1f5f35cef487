// KRT.EXE, a stand-in for the game: it continues the pilot in krt.cfg or
// starts a fresh one, and writes a 65-byte krt.cfg when it ends. The tests
// drive it through its command tail, words of the form key=value:
//   name=TEXT score=N medals=N country=N level=N   fields to put in the record
//   write=N     write N bytes of the record (0 to 80) instead of 65
//   write=keep  leave krt.cfg as it is
//   exit=N      end with exit code N
//   log=FILE    where to write what it saw (default KRT.LOG)
//   peek=FILE   also log the size of FILE as the game starts
//   say=TEXT    write TEXT and CR LF to standard output
//   paint=N     clear the screen in text attribute N (decimal), as a game would
//   resident=N  end by staying resident (INT 21h AH=31h), keeping N paragraphs
//   ask=TEXT    once krt.cfg and the log are written and closed, show TEXT
//               ('_' for a blank) on the screen through the BIOS and wait
//               for a key from the BIOS, as a game asking for its second
//               disk does
//   wait=TEXT   the same before krt.cfg is written, as a game being played
//   and the words of standin_leftovers.h: what a game leaves behind
// The log: its command tail, its program path, the krt.cfg it found, the
// largest free memory block, its environment (size, block, a hash of the
// strings) and the critical-error vector (INT 24h) it was handed, one
// "key=value" line each.
#include "block_writer.h"
#include "../../common/location.h"
#include "extras.h"
#include "../../runtime/environment.h"
#include "../../runtime/rt.h"
#include "../../common/game_record.h"
#include "probe.h"
#include "standin_leftovers.h"
#include "standin_sortie.h"

extern "C" const char program_name[] = "KRT";

namespace {

constexpr uint16_t record_size = cfg_size;
uint8_t record[80];
uint8_t found[128];

int32_t number(const char* s)
{
    bool negative = *s == '-';
    if (negative)
        ++s;
    int32_t n = 0;
    while (*s >= '0' && *s <= '9')
        n = n * 10 + (*s++ - '0');
    return negative ? -n : n;
}

void hex_bytes(const uint8_t* bytes, int16_t count)
{
    static const char digits[] = "0123456789ABCDEF";
    for (int16_t i = 0; i < count; ++i) {
        block_char(digits[bytes[i] >> 4]);
        block_char(digits[bytes[i] & 15]);
    }
}

// AH=31h: ends with exit code AL, keeping DX paragraphs from the PSP on.
[[noreturn]] void stay_resident(uint8_t code, uint16_t paragraphs)
{
    uint16_t ax = static_cast<uint16_t>(0x3100 | code);
    asm volatile("int $0x21" : : "a"(ax), "d"(paragraphs) : "memory");
    __builtin_unreachable();
}

} // namespace

int main(int argc, char** argv)
{
    // "KRT play": the demo's sortie at the keyboard, no test words, no log.
    if (sortie_wanted(argc, argv))
        return play_sortie();
    const char* log_name = "KRT.LOG";
    const char* value;
    for (int a = 1; a < argc; ++a)
        if (word_value(argv[a], "log=", &value))
            log_name = value;
    block_handle = file_create(log_name);

    // What the shell handed over.
    const auto* tail = reinterpret_cast<const volatile uint8_t*>(0x80);
    format_to(block_char, "tail=[");
    for (uint8_t i = 0; i < tail[0] && i < 127; ++i)
        block_char(static_cast<char>(tail[1 + i]));
    format_to(block_char, "]\r\nlength=%d\r\npath=", tail[0]);
    const far_ptr path = getpath();
    for (far_ptr p = path; (p.seg != 0 || p.off != 0) && far_byte(p) != 0; ++p.off)
        block_char(static_cast<char>(far_byte(p)));
    format_to(block_char, "\r\nfree=%d\r\n", static_cast<int32_t>(largest_free_paragraphs()) * 16);
    // The environment as DOS handed it over: its strings, and its whole block.
    const far_ptr env = environment_start();
    const uint16_t env_block = far_word(far_ptr{3, static_cast<uint16_t>(env.seg - 1)});
    // A hash of the strings, so that a test can tell DOS's copy is whole.
    uint16_t env_hash = 0;
    const uint16_t env_size = environment_size();
    for (far_ptr p = env; p.off < env.off + env_size; ++p.off)
        env_hash = static_cast<uint16_t>((env_hash << 5 | env_hash >> 11) + far_byte(p));
    format_to(block_char, "envsize=%d\r\nenvblock=%d\r\nenvhash=%d\r\nint24=", env_size,
              static_cast<int32_t>(env_block) * 16, static_cast<int32_t>(env_hash));
    hex_vector(block_char, get_vector(0x24));
    format_to(block_char, "\r\n");

    for (int a = 1; a < argc; ++a) {
        if (word_value(argv[a], "say=", &value)) {
            file_write(1, value, text_length(value));
            file_write(1, "\r\n", 2);
        }
        if (word_value(argv[a], "paint=", &value))
            bios_clear(static_cast<uint8_t>(number(value)));
        if (word_value(argv[a], "peek=", &value)) {
            const int16_t h = file_open_ro(value);
            const int16_t n = h < 0 ? -1 : file_read(h, found, sizeof found);
            if (h >= 0)
                file_close(h);
            format_to(block_char, "peek=%d\r\n", n);
        }
    }

    int16_t cfg = file_open_ro("krt.cfg");
    if (cfg < 0) {
        format_to(block_char, "cfg=missing\r\n");
    } else {
        const int16_t n = file_read(cfg, found, sizeof found);
        file_close(cfg);
        format_to(block_char, "cfg=%d:", n);
        hex_bytes(found, n);
        format_to(block_char, "\r\n");
        for (int16_t i = 0; i < n && i < record_size; ++i)
            record[i] = found[i];
    }
    if (cfg < 0) {
        // A fresh pilot.
        text_copy(reinterpret_cast<char*>(record + cfg_name), "Rookie", cfg_name_length + 1);
        record[cfg_level] = 1;
    }

    int16_t write = record_size;
    int16_t exit_code = 0;
    int32_t resident = -1;
    const char* end_how = nullptr;
    for (int a = 1; a < argc; ++a) {
        const char* w = argv[a];
        if (word_value(w, "name=", &value)) {
            for (uint16_t i = 0; i < cfg_name_length; ++i)
                record[cfg_name + i] = 0;
            for (uint16_t i = 0; i < cfg_name_length && value[i] != '\0'; ++i)
                record[cfg_name + i] = static_cast<uint8_t>(value[i] == '_' ? ' ' : value[i]);
        } else if (word_value(w, "score=", &value)) {
            const int32_t s = number(value);
            record[cfg_score] = static_cast<uint8_t>(s);
            record[cfg_score + 1] = static_cast<uint8_t>(s >> 8);
        } else if (word_value(w, "medals=", &value)) {
            record[cfg_medals] = static_cast<uint8_t>(number(value));
        } else if (word_value(w, "country=", &value)) {
            record[cfg_country] = static_cast<uint8_t>(number(value));
        } else if (word_value(w, "level=", &value)) {
            record[cfg_level] = static_cast<uint8_t>(number(value));
        } else if (word_value(w, "write=", &value)) {
            write = value[0] == 'k' ? -1 : static_cast<int16_t>(number(value));
            if (write > static_cast<int16_t>(sizeof record))
                write = sizeof record;
        } else if (word_value(w, "exit=", &value)) {
            exit_code = static_cast<int16_t>(number(value));
        } else if (word_value(w, "resident=", &value)) {
            resident = number(value);
        } else if (word_value(w, "run=", &value)) {
            format_to(block_char, "run=%d\r\n", run_program(value));
        } else if (word_value(w, "wait=", &value)) {
            bios_ask(value);
        } else if (word_value(w, "end=", &value)) {
            end_how = value;
        }
    }
    if (write >= 0) {
        const int16_t out = file_create("krt.cfg");
        if (out >= 0) {
            file_write(out, record, static_cast<uint16_t>(write));
            file_close(out);
        }
    }
    format_to(block_char, "wrote=%d\r\n", write);
    // Files it leaves open are opened last, so that its own files still open.
    for (int a = 1; a < argc; ++a)
        if (word_value(argv[a], "files=", &value))
            format_to(block_char, "files=%d\r\n", hold_files(static_cast<uint16_t>(number(value))));
    block_flush();
    file_close(block_handle);
    for (int a = 1; a < argc; ++a)
        if (word_value(argv[a], "ask=", &value))
            bios_ask(value);
    for (int a = 1; a < argc; ++a)
        leave_state(argv[a]);
    if (resident >= 0)
        stay_resident(static_cast<uint8_t>(exit_code), static_cast<uint16_t>(resident));
    if (end_how != nullptr)
        end_by(end_how, static_cast<uint8_t>(exit_code));
    return exit_code;
}
