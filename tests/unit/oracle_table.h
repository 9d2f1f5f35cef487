// Reads a table of outcomes from tests/oracles/ (KRT_ORACLES), which the
// Python model is held to as well.
#pragma once

#include <string>
#include <vector>

// The rows of the table file name, each split at its tabs; lines that are
// empty or start with '#' are left out. Fails the calling test when the
// file cannot be read or a row has not columns fields.
std::vector<std::vector<std::string>> read_oracle_table(const std::string& name, size_t columns);
