#pragma once
// The simulated PLC's answer to one package. Payload words travel high byte
// first (the clock block byte for byte); answers carry their length marker
// in bytes, or in words for the latch blocks and the current page.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plcsim/plc_state.h"

namespace korvex::sim {

struct MachineConfig {
    bool flashProtected = false;
    std::string stateFile;  // where Write Flash keeps the flash image; empty: nowhere
    // Seconds since the epoch; the system clock unless a test fixes it.
    std::function<int64_t()> now;
};

struct Answer {
    bool exception = false;      // answer with function code 0x8D
    uint8_t exceptionCode = 0;   // 1 illegal function, 3 illegal data value
    std::vector<uint8_t> package;  // code, marker, payload as on the wire
};

// The payload length a request's marker announces, or -1 when any length
// congruent to it (mod 256) may follow.
size_t RequestPayloadLength(uint8_t code, uint8_t marker);

// Answers one request package (code, marker, payload as on the wire).
Answer AnswerPackage(PlcState& state, const MachineConfig& config, const std::vector<uint8_t>& package);

// BCD helpers of the clock block.
uint8_t ToBcd(int value);
int FromBcd(uint8_t bcd);  // -1 when a digit is not decimal

}  // namespace korvex::sim
