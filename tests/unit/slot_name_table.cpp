// Reads the slot-name table: one name a line, tab-separated, <XX> for a byte.
#include "slot_name_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string unescape(const std::string& text, const std::string& here)
{
    std::string out;
    for (size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '<' && k + 3 < text.size() && text[k + 3] == '>') {
            out += static_cast<char>(std::stoi(text.substr(k + 1, 2), nullptr, 16));
            k += 3;
        } else if (text.compare(k, 6, "{here}") == 0) {
            out += here;
            k += 5;
        } else {
            out += text[k];
        }
    }
    return out;
}

} // namespace

std::vector<SlotNameCase> read_slot_names(const std::string& path, const std::string& here)
{
    std::vector<SlotNameCase> cases;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t a = line.find('\t');
        const size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
        const std::string outcome = b == std::string::npos ? "" : line.substr(a + 1, b - a - 1);
        EXPECT_TRUE(outcome == "taken" || outcome == "refused") << "malformed line: " << line;
        if (outcome != "taken" && outcome != "refused")
            continue;
        cases.push_back({unescape(line.substr(0, a), here), outcome == "taken", line.substr(b + 1)});
    }
    return cases;
}
