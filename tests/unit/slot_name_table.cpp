// Reads the slot-name table: <XX> stands for a byte, {here} for the
// case's directory.
#include "slot_name_table.h"

#include <gtest/gtest.h>

#include "oracle_table.h"

namespace {

// Turns the rows of the table file into SlotNameCase values, expanding the marks in the name
// column only.
std::string unescape(const std::string& text, const std::string& here)
{
    std::string out;
    for (size_t k = 0; k < text.size(); ++k) {
        // "<41>" becomes 'A'; a '<' without '>' three places on is kept as it is.
        if (text[k] == '<' && k + 3 < text.size() && text[k + 3] == '>') {
            out += static_cast<char>(std::stoi(text.substr(k + 1, 2), nullptr, 16));
            k += 3;
        } else if (text.compare(k, 6, "{here}") == 0) {
            out += here;
            // The loop's own step passes the sixth character.
            k += 5;
        } else {
            out += text[k];
        }
    }
    return out;
}

} // namespace

std::vector<SlotNameCase> read_slot_names(const std::string& here)
{
    std::vector<SlotNameCase> cases;
    for (const std::vector<std::string>& row : read_oracle_table("slot_names.tsv", 3)) {
        // Any other word fails the calling test, and the row then counts as refused.
        EXPECT_TRUE(row[1] == "taken" || row[1] == "refused") << row[0];
        cases.push_back({unescape(row[0], here), row[1] == "taken", row[2]});
    }
    return cases;
}
