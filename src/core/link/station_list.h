#pragma once
// Stations of one line named as a list: "1,2,5", "1-3", "1-3,7".

#include <cstdint>
#include <string>
#include <vector>

namespace korvex {

// The stations in ascending order, each once; false (and `out` untouched)
// for anything but numbers 0..255 and ranges low-high separated by commas.
bool ParseStationList(const std::string& text, std::vector<uint8_t>& out);

}  // namespace korvex
