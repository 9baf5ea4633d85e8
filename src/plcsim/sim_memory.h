#pragma once
// The data the program reads and writes, as the scan sees it: bits by bit
// address (discrete inputs first, then coils), and the data memory words of
// the function blocks (bit words, then input registers, then holding
// registers). Counts come from the PLC's configuration table, capped at what
// the data image holds. Forced bits keep their value against every write.

#include <cstdint>

#include "plcsim/plc_state.h"

namespace korvex::sim {

class SimMemory {
public:
    explicit SimMemory(PlcState& state);

    uint32_t Inputs() const { return inputs_; }
    uint32_t Coils() const { return coils_; }
    uint32_t InputRegisters() const { return inputRegisters_; }
    uint32_t HoldingRegisters() const { return holdingRegisters_; }
    // First register word of the data memory: 512, or 768 when inputs and coils pass 8192.
    uint32_t RegisterBase() const { return registerBase_; }

    // Bits beyond the configured counts read OFF.
    bool Bit(uint32_t bitAddress) const;
    // Only coils are written, and only when not forced.
    void SetBit(uint32_t bitAddress, bool on);
    bool CoilForced(uint32_t coilIndex) const;

    // A data memory word; words outside the configured areas read 0.
    uint16_t Word(uint32_t word) const;
    // Writes a holding register or a word of coils (each coil takes its bit);
    // false when the word is not writable.
    bool SetWord(uint32_t word, uint16_t value);
    // Whether `count` words from `word` stay inside one configured area
    // (for bit words every bit counts); `writable` asks for holding
    // registers or coils.
    bool BlockFits(uint32_t word, uint32_t count, bool writable) const;

    const PlcState& State() const { return state_; }

private:
    PlcState& state_;
    uint32_t inputs_, coils_, inputRegisters_, holdingRegisters_, registerBase_;
};

}  // namespace korvex::sim
