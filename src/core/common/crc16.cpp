/*
 * Computes the CRC-16 declared in the header with a 256-entry table built at compile time, so each
 * input byte costs one lookup, one shift and one XOR.
 */
#include "core/common/crc16.h"

#include <array>

namespace korvex {
namespace {

// Entry i is the register left after shifting the byte value i through eight reflected steps with
// polynomial 0xA001.
constexpr std::array<uint16_t, 256> MakeTable()
{
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t crc = static_cast<uint16_t>(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
        table[i] = crc;
    }
    return table;
}

constexpr auto kTable = MakeTable();

}  // namespace

uint16_t Crc16Update(uint16_t crc, std::span<const uint8_t> data)
{
    for (uint8_t b : data)
        crc = static_cast<uint16_t>((crc >> 8) ^ kTable[(crc ^ b) & 0xFF]);
    return crc;
}

uint16_t Crc16(std::span<const uint8_t> data) { return Crc16Update(0xFFFF, data); }

uint16_t Crc16(const void* data, std::size_t size)
{
    return Crc16(std::span<const uint8_t>(static_cast<const uint8_t*>(data), size));
}

}  // namespace korvex
