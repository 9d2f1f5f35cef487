// Direct console output: characters straight onto the text screen with the
// program's own attribute, independent of standard output. The character
// itself goes out through con_char (runtime/console_char.cpp on the host,
// runtime/dos/console_char.S on DOS).
#include "console.h"

#include "platform.h"
#include "rt.h"

uint8_t con_attribute = 0x07;
uint8_t con_mode = 3;
uint8_t con_columns = 80;
uint8_t con_bottom = 24;

namespace {

constexpr uint8_t high_intensity = 0x08;
constexpr uint8_t blink = 0x80;

STARTUP_CODE bool is_text_mode(uint8_t mode) { return mode <= 3 || mode == 7; }

} // namespace

STARTUP_CODE void con_init()
{
    if (!is_text_mode(video_mode()))
        video_set_text_mode();
    con_mode = video_mode();
    con_columns = video_columns();
    if (con_columns == 0)
        con_columns = 80;
    con_bottom = static_cast<uint8_t>(video_rows() - 1);
    con_attribute = static_cast<uint8_t>(attribute_at_cursor() & ~blink);
}

void con_high() { con_attribute |= high_intensity; }

void con_normal() { con_attribute &= static_cast<uint8_t>(~high_intensity); }
