#pragma once
// CRC-16/MODBUS: reflected polynomial 0xA001, initial value 0xFFFF, no final
// XOR. Stored low byte first wherever it is written. Check value over
// "123456789" is 0x4B37; no data gives 0xFFFF.

#include <cstddef>
#include <cstdint>
#include <span>

namespace korvex {

uint16_t Crc16(std::span<const uint8_t> data);
uint16_t Crc16(const void* data, std::size_t size);
// Continues a CRC over further bytes (start with 0xFFFF).
uint16_t Crc16Update(uint16_t crc, std::span<const uint8_t> data);

}  // namespace korvex
