// The table of slot names and the outcome each must have, read from its
// file so that the Python model of the programs is held to the same table.
#pragma once

#include <string>
#include <vector>

struct SlotNameCase {
    std::string name; // as typed, {here} put in
    bool taken;
    std::string why;
};

// Reads the table, putting here (a directory without its leading '/') for
// {here}. Fails the calling test when the file cannot be read or a line is
// malformed.
std::vector<SlotNameCase> read_slot_names(const std::string& here);
