/*
 * Wraps a package for the line and unwraps an answer. AddCrc covers the whole vector, so the
 * header must be added before it. Each check throws ErrorText and leaves a failing frame
 * unchanged.
 */
#include "core/link/frame.h"

#include "core/common/crc16.h"
#include "core/common/error_text.h"
#include "core/link/link_messages.h"

namespace korvex {

void AddModbusHeader(std::vector<uint8_t>& frame, uint8_t station)
{
    frame.insert(frame.begin(), {station, kModbusFunction});
}

void AddCrc(std::vector<uint8_t>& frame)
{
    const uint16_t crc = Crc16(frame);
    // Low byte first: a CRC of 0x1234 appends 0x34, then 0x12.
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
}

void RemoveCrc(std::vector<uint8_t>& frame)
{
    if (frame.size() < 2)
        throw ErrorText(Text(msg::CrcUnpackFailed));
    // The CRC is checked: a corrupted byte must never reach the project.
    const size_t n = frame.size() - 2;
    const uint16_t crc = Crc16(frame.data(), n);
    if (frame[n] != (crc & 0xFF) || frame[n + 1] != (crc >> 8))
        throw ErrorText(Text(msg::CrcUnpackFailed));
    frame.resize(n);
}

void RemoveModbusHeader(std::vector<uint8_t>& frame, uint8_t station)
{
    // The size check comes first, so frame[0] and frame[1] are never read out of range.
    if (frame.size() < 2 || frame[0] != station || frame[1] != kModbusFunction)
        throw ErrorText(Text(msg::ModbusUnpackFailed));
    frame.erase(frame.begin(), frame.begin() + 2);
}

}  // namespace korvex
