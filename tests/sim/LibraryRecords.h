#pragma once
// The records of a device's configuration library as the device keeps them: a
// 48-byte little-endian header (set number, retry count, enable character, the
// name zero-padded to 32 bytes, the command text length, image group and task or
// "99", "9999") and the set's command text, written as upper-case hexadecimal.
// Simulated devices are given libraries with these, and tests read back the
// records a device received. Names are ASCII here.
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct LibrarySet {
    int number = 0;
    std::string name;
    bool enabled = true;
    int retry = 1;
    int group = -1, task = -1;  // -1: none ("99")
    std::string commands;       // command text as the device keeps it: "SCNMOD0;FOCPOS2;"
};

std::string EncodeLibrarySet(const LibrarySet& set);
// False for a text that is no whole header of hex digits.
bool DecodeLibrarySet(std::string_view record, LibrarySet& out);

// The record of every "MPCADD" command inside a request frame's text (one
// record, or each record of a whole library), in order.
std::vector<std::string> LibraryRecordsInFrame(std::string_view frame);

}  // namespace sim
