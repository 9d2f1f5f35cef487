// KRT.EXE play: the stand-in game's sortie for the demo. A fresh pilot gives
// a name, a theatre and a difficulty; a known one (a 65-byte krt.cfg with a
// name) flies on. Three turns, one key each: F missile, G guns, E evade. The
// threats follow from the pilot's name and sortie count, so the same keys
// always give the same sortie. At the end the screen goes back to DOS with a
// short debrief, and krt.cfg holds the pilot: name at 12, score (int16 LE) at
// 44, medals at 48, country at 51, level at 52, sorties flown at 53.
#include "standin_sortie.h"

#include "extras.h"
#include "../../runtime/platform.h"
#include "../../runtime/rt.h"
#include "../../common/game_record.h"

namespace {

constexpr uint16_t record_size = cfg_size;
constexpr uint16_t name_at = cfg_name;
constexpr uint16_t name_size = cfg_name_length;
constexpr uint16_t score_at = cfg_score;
constexpr uint16_t medals_at = cfg_medals;
constexpr uint16_t country_at = cfg_country;
constexpr uint16_t level_at = cfg_level;
constexpr uint16_t sorties_at = 53; // the stand-in's own
constexpr int16_t turns = 3;
constexpr int16_t quit = -1;
constexpr uint8_t game_screen = 0x1F; // white on blue: not the DOS prompt

uint8_t record[record_size];
char name[name_size + 1];
uint16_t seed;

const char* const countries[] = {"Libya", "Vietnam", "East Germany"};
const char* const levels[] = {"Very Easy", "Easy", "Medium", "Hard", "Very Hard"};
// Two fighters for each theatre: one met far out, one close in.
const char* const fighters[3][2] = {{"MiG-23", "Su-22"}, {"MiG-21", "MiG-17"}, {"MiG-29", "Su-27"}};

struct threat {
    const char* sight; // what the pilot sees, %s is the fighter
    const char* brief; // the same in the debrief
    char answer;       // the key that deals with it
    int16_t points;    // for the answer, times (level + 1)
    const char* good;  // %s is the fighter
    const char* bad;
};

const threat threats[] = {
    {"%s ahead, four miles out.", "%s far out", 'f', 250, "Fox two... splash one %s!", "It slips away."},
    {"%s closing fast, 600 feet.", "%s close in", 'g', 200, "Guns, guns... the %s goes down!",
     "No lock that close. It's gone."},
    {"SAM launch, low at six o'clock.", "SAM launch", 'e', 100, "Chaff and a hard break: it misses.",
     "The SAM bursts close. Damaged."},
    {"Bandit on your tail!", "bandit behind", 'e', 100, "High-g turn: you shake him off.",
     "Hits on the wing. Damaged."},
};

struct turn_log {
    const threat* what;
    char key;
    int16_t points;
};
turn_log flown[turns];

bool lower_equal(const char* word, const char* lower)
{
    for (; *lower != '\0'; ++word, ++lower) {
        char c = *word;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
        if (c != *lower)
            return false;
    }
    return *word == '\0';
}

uint16_t next_random()
{
    seed = static_cast<uint16_t>(seed * 25173u + 13849u);
    return seed >> 8;
}

// One key, lower-cased: -1 for Esc, Ctrl-C or the end of redirected input.
int16_t read_key()
{
    for (;;) {
        int16_t k = in_key();
        if (k < 0 || k == 27 || k == 3)
            return quit;
        if (k == 0)
            continue; // a function or cursor key (in_key drops its scan code)
        if (k >= 'A' && k <= 'Z')
            k = static_cast<int16_t>(k + 32);
        return k;
    }
}

// Waits for one of the keys in choices and echoes it, or gives -1.
int16_t choose(const char* choices)
{
    for (;;) {
        const int16_t k = read_key();
        if (k == quit)
            return quit;
        for (const char* c = choices; *c != '\0'; ++c)
            if (*c == k) {
                out_printf("%c", k);
                return k;
            }
    }
}

const char* fighter_for(const threat& t)
{
    const uint8_t country = record[country_at] < 3 ? record[country_at] : 0;
    return fighters[country][&t == &threats[1] ? 1 : 0];
}

void load_pilot()
{
    const int16_t h = file_open_ro("krt.cfg");
    int16_t got = -1;
    if (h >= 0) {
        got = file_read(h, record, record_size);
        file_close(h);
    }
    if (got != record_size || record[name_at] == 0)
        for (uint16_t i = 0; i < record_size; ++i)
            record[i] = 0;
    for (uint16_t i = 0; i < name_size; ++i)
        name[i] = static_cast<char>(record[name_at + i]);
    name[name_size] = '\0';
}

// A fresh pilot: name, theatre and difficulty.
void enlist()
{
    out_str("  New pilot.  Your name: ");
    const int16_t n = in_line(name, sizeof name);
    if (n <= 0)
        text_copy(name, "Rookie", sizeof name);
    if (!handle_is_device(0) || n <= 0)
        out_str(name); // typed input echoes itself; a file's does not
    out_str("\n  Theatre:     0 Libya, 1 Vietnam, 2 East Germany      ");
    const int16_t c = choose("012");
    record[country_at] = static_cast<uint8_t>(c == quit ? 0 : c - '0');
    out_printf("  %s\n  Difficulty:  0 Very Easy to 4 Very Hard              ", countries[record[country_at]]);
    const int16_t l = choose("01234");
    record[level_at] = static_cast<uint8_t>(l == quit ? 0 : l - '0');
    out_printf("  %s\n", levels[record[level_at]]);
}

int16_t fly()
{
    const uint8_t level = record[level_at] < 5 ? record[level_at] : 0;
    const uint8_t country = record[country_at] < 3 ? record[country_at] : 0;
    out_printf("\n  Sortie %d over %s, %s.\n", record[sorties_at] + 1, countries[country], levels[level]);
    out_str("  F fires a missile, G the guns, E evades; Esc heads for home.\n\n");
    int16_t i = 0;
    for (; i < turns; ++i) {
        // The top bits of the generator; never the same threat twice running.
        uint16_t pick = next_random() >> 6;
        if (i > 0 && &threats[pick] == flown[i - 1].what)
            pick = (pick + 1) % 4;
        const threat& t = threats[pick];
        out_printf("  %d. ", i + 1);
        out_printf(t.sight, fighter_for(t));
        out_str("\n     Your move: ");
        const int16_t k = choose("fge");
        if (k == quit) {
            out_str("home\n");
            break;
        }
        flown[i] = {&t, static_cast<char>(k), 0};
        out_str("  ");
        if (k == t.answer) {
            flown[i].points = static_cast<int16_t>(t.points * (level + 1));
            out_printf(t.good, fighter_for(t));
            out_printf("  +%d\n", flown[i].points);
        } else {
            out_printf("%s\n", t.bad);
        }
    }
    return i;
}

void debrief(int16_t done, int16_t total, bool medal)
{
    const uint8_t level = record[level_at] < 5 ? record[level_at] : 0;
    const uint8_t country = record[country_at] < 3 ? record[country_at] : 0;
    out_printf("KRT stand-in game: %s, back from sortie %d over %s, %s.\n", name, record[sorties_at],
               countries[country], levels[level]);
    for (int16_t i = 0; i < done; ++i) {
        const char* move = flown[i].key == 'f' ? "missile" : flown[i].key == 'g' ? "guns" : "evade";
        out_printf("  %d. ", i + 1);
        const char* brief = flown[i].what->brief;
        out_printf(brief, fighter_for(*flown[i].what));
        // Pad the debrief's columns: the fighter's name is always 5 or 6 long.
        uint16_t width = text_length(brief);
        if (brief[0] == '%')
            width = static_cast<uint16_t>(width - 2 + text_length(fighter_for(*flown[i].what)));
        for (; width < 17; ++width)
            out_char(' ');
        out_printf("%8t %5d\n", move, flown[i].points);
    }
    const int16_t score = static_cast<int16_t>(record[score_at] | record[score_at + 1] << 8);
    out_printf("  Sortie: %d points%s.  Career: %d points, %d medal%s.\n", total, medal ? " and a medal" : "", score,
               record[medals_at], record[medals_at] == 1 ? "" : "s");
}

bool write_record()
{
    const int16_t h = file_create("krt.cfg");
    if (h < 0)
        return false;
    const bool whole = file_write(h, record, record_size) == record_size;
    file_close(h);
    return whole;
}

} // namespace

bool sortie_wanted(int argc, char** argv) { return argc >= 2 && lower_equal(argv[1], "play"); }

int play_sortie()
{
    load_pilot();
    bios_set_mode(3);
    bios_clear(game_screen);
    out_str("\n  KRT  -  a stand-in flight game for the KRTRUN demo, not the real game\n");
    out_str("  ---------------------------------------------------------------------\n\n");
    if (name[0] == '\0') {
        enlist();
        for (uint16_t i = 0; i < name_size; ++i)
            record[name_at + i] = static_cast<uint8_t>(name[i]);
    } else {
        out_printf("  Welcome back, %s.\n", name);
    }

    seed = static_cast<uint16_t>(record[sorties_at] * 7 + record[country_at] * 3 + record[level_at]);
    for (const char* p = name; *p != '\0'; ++p)
        seed = static_cast<uint16_t>(seed * 31 + static_cast<uint8_t>(*p));
    const int16_t done = fly();
    int16_t total = 0;
    for (int16_t i = 0; i < done; ++i)
        total = static_cast<int16_t>(total + flown[i].points);
    bool medal = done == turns;
    for (int16_t i = 0; i < done; ++i)
        medal = medal && flown[i].points > 0;

    int32_t score = static_cast<int16_t>(record[score_at] | record[score_at + 1] << 8) + total;
    if (score > 32767)
        score = 32767;
    record[score_at] = static_cast<uint8_t>(score);
    record[score_at + 1] = static_cast<uint8_t>(score >> 8);
    if (medal && record[medals_at] < 255)
        ++record[medals_at];
    if (record[sorties_at] < 255)
        ++record[sorties_at];

    out_str("\n  Press a key to land.");
    read_key();
    bios_set_mode(3); // back to the DOS screen, as the game leaves it
    debrief(done, total, medal);
    if (!write_record()) {
        out_str("KRT: cannot write krt.cfg\n");
        return 1;
    }
    return 0;
}
