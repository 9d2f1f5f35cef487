// Reads the oracles' tab-separated tables.
#include "oracle_table.h"

#include <gtest/gtest.h>

#include <fstream>

// Failures are recorded with EXPECT, which does not stop the test: an unreadable file gives an
// empty table and a malformed row is dropped, so callers check for emptiness themselves.
std::vector<std::vector<std::string>> read_oracle_table(const std::string& name, size_t columns)
{
    const std::string path = std::string(KRT_ORACLES) + "/" + name;
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        size_t from = 0;
        for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            fields.push_back(line.substr(from, tab - from));
        // The last field has no tab behind it: "a\tb" leaves the loop with from at 2 and adds "b"
        // here. A closing tab gives an empty field, which counts too.
        fields.push_back(line.substr(from));
        EXPECT_EQ(fields.size(), columns) << path << ": " << line;
        if (fields.size() == columns)
            rows.push_back(fields);
    }
    return rows;
}
