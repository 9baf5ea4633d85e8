#pragma once
// The package layer: operation code, length marker and payload, exchanged
// inside a frame with the checks and retries of each operation.

#include <cstdint>
#include <string>
#include <vector>

#include "core/link/link_port.h"

namespace korvex {

// Operation codes.
namespace op {
inline constexpr uint8_t ReadConfigTable = 0x00;
inline constexpr uint8_t WriteConfigTable = 0x1E;
inline constexpr uint8_t ReadLatchCoil = 0x12;
inline constexpr uint8_t WriteLatchCoil = 0x39;
inline constexpr uint8_t ReadLadderCode = 0x41;
inline constexpr uint8_t WriteLadderCode = 0x40;
inline constexpr uint8_t ReadMap = 0x1F;
inline constexpr uint8_t WriteMap = 0x20;
inline constexpr uint8_t RunPlc = 0x01;
inline constexpr uint8_t StopPlc = 0x02;
inline constexpr uint8_t WriteFlash = 0x3C;
inline constexpr uint8_t CheckFlash = 0x3E;
inline constexpr uint8_t LeavePlc = 0x18;
inline constexpr uint8_t ClearLadderCode = 0x03;
inline constexpr uint8_t UpdateMap = 0x2A;
inline constexpr uint8_t DeleteLadderCode = 0x0C;
inline constexpr uint8_t InsertLadderCode = 0x13;
inline constexpr uint8_t ReadReference = 0x19;
inline constexpr uint8_t WriteReference = 0x1A;
inline constexpr uint8_t GetLadderCurrentPage = 0x1B;
inline constexpr uint8_t SetLadderCurrentPage = 0x0A;
inline constexpr uint8_t GetTime = 0x35;
inline constexpr uint8_t SetTime = 0x36;
inline constexpr uint8_t SetTerminateTimeout = 0x47;
}  // namespace op

struct PackageOptions {
    // The answer's length marker counts 16-bit words instead of bytes.
    bool wordMarker = false;
    // The request marker to send; -1 sends the payload length (low 8 bits).
    int requestMarker = -1;
    // Exchange the two bytes of every whole word before sending and after receiving.
    bool swapWords = true;
};

// Exchanges the bytes of every complete 16-bit word; an odd last byte stays.
void SwapWords(std::vector<uint8_t>& bytes);

// `package` holds the request payload on entry and the stripped, swapped-back
// answer payload on return. Check levels: >= 2 the answer holds code and
// marker, >= 3 the code matches, >= 4 the marker matches the payload length;
// <= 0 swallows a failed exchange (the vector is then empty). Each failure
// leaves a numbered warning (shown while ShowLinkWarnings is on) and is
// retried up to `retries` times; then its text is thrown as ErrorText.
void ExchangePackage(std::vector<uint8_t>& package, uint8_t code, int delayMs, int checkLevel, int retries,
                     const PackageOptions& options = {});

// The operation-name table in the current language, built at start-up.
void BuildOperationNameTable();
// "#00H|Read Config Table"; empty for a code without a name.
std::u16string OperationName(uint8_t code);

// Where frames go: the process-wide port unless something else is installed.
FrameTransport& Transport();
// Installs a transport (nullptr: the port again); returns the previous one.
FrameTransport* SetTransport(FrameTransport* transport);

// Payload words as they are built in memory: little-endian.
void AppendWord(std::vector<uint8_t>& bytes, uint16_t word);
uint16_t WordAt(const std::vector<uint8_t>& bytes, size_t wordIndex);
// A 32-bit record that travels most significant byte first.
void AppendRecord(std::vector<uint8_t>& bytes, uint32_t record);

}  // namespace korvex
