#pragma once
// Modbus RTU framing of a package: station address and function code 13 in
// front, CRC-16/MODBUS behind (low byte first), and the checks of an answer.

#include <cstdint>
#include <vector>

namespace korvex {

inline constexpr uint8_t kModbusFunction = 13;

// Puts the station address and 13 in front.
void AddModbusHeader(std::vector<uint8_t>& frame, uint8_t station);
// Appends the CRC of the whole vector, low byte first.
void AddCrc(std::vector<uint8_t>& frame);
// An answer must hold at least two bytes and end with the CRC of the bytes
// before them, else "CRC Unpack Failed."; the CRC is removed.
void RemoveCrc(std::vector<uint8_t>& frame);
// The answer must start with `station` and 13, else "Modbus Unpack Failed.";
// the two bytes are removed.
void RemoveModbusHeader(std::vector<uint8_t>& frame, uint8_t station);

}  // namespace korvex
