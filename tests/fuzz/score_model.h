// Plain models for the score fuzzers: the row both programs print and the
// text screen that direct console output writes on.
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

constexpr size_t entry_size = 58;

inline int16_t entry_score(const std::string& e)
{
    return static_cast<int16_t>(static_cast<uint8_t>(e[56]) | static_cast<uint8_t>(e[57]) << 8);
}

// A text field up to its first NUL, at most width characters, a control
// character shown as '?'.
inline std::string field(const std::string& e, size_t at, size_t width)
{
    std::string raw = e.substr(at, width);
    raw = raw.substr(0, raw.find('\0'));
    for (char& c : raw)
        if (static_cast<unsigned char>(c) < ' ')
            c = '?';
    return raw;
}

// The row of entry e at position i, without its line end.
inline std::string row_text(int i, const std::string& e)
{
    char buf[128];
    snprintf(buf, sizeof buf, "%2d. %-30s %-12s  %-9s   %5d ", i, field(e, 0, 30).c_str(), field(e, 31, 12).c_str(),
             field(e, 44, 9).c_str(), entry_score(e));
    return buf;
}

// 80 x 25 cells of character + attribute << 8: CR to column 0, LF down a
// row, wrap behind the last column, scroll from the bottom row.
struct ScreenModel {
    std::vector<uint16_t> cells = std::vector<uint16_t>(25 * 80, 0x0720);
    int row = 0, col = 0;

    void put(const std::string& text, uint8_t attribute)
    {
        for (const char c : text) {
            bool down = false;
            if (c == '\r') {
                col = 0;
            } else if (c == '\n') {
                down = true;
            } else {
                cells[row * 80 + col] = static_cast<uint16_t>(attribute << 8 | static_cast<uint8_t>(c));
                if (++col == 80) {
                    col = 0;
                    down = true;
                }
            }
            if (down) {
                if (row == 24) {
                    cells.erase(cells.begin(), cells.begin() + 80);
                    cells.insert(cells.end(), 80, static_cast<uint16_t>(attribute << 8 | ' '));
                } else {
                    ++row;
                }
            }
        }
    }
};
