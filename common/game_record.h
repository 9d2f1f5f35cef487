// The game record that krt.exe keeps in krt.cfg: its size and the fields
// the shell reads. The bench's stand-in game writes it by the same layout.
#pragma once

#include <stdint.h>

constexpr uint16_t cfg_size = 65;
constexpr uint16_t cfg_name = 12;        // the pilot's name, up to its NUL
constexpr uint16_t cfg_name_length = 30; // at most this many bytes of it
constexpr uint16_t cfg_score = 44;       // signed 16-bit, little-endian
constexpr uint16_t cfg_medals = 48;
constexpr uint16_t cfg_country = 51;
constexpr uint16_t cfg_level = 52;
