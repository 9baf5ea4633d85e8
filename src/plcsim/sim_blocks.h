#pragma once
// The function blocks of the instruction set, one scan at a time, exactly as
// docs/instruction-set.md describes them.

#include <array>
#include <cstdint>

#include "plcsim/sim_memory.h"
#include "plcsim/sim_program.h"

namespace korvex::sim {

// What a block keeps between scans, per place in the program. Cleared when
// the PLC starts running; a block inserted online starts cleared.
struct BlockState {
    std::array<bool, 3> previous{};  // row inputs of the previous scan
    bool running = false;            // TOF, TP
    bool counted = false;            // the timer counted in its previous scan
    uint32_t restMs = 0;             // time not yet counted
};

using RowPower = std::array<bool, 3>;

// Solves one block. `in` are its row inputs with the pulse option already
// applied to row 0; returns its row outputs. `elapsedMs` is the time since
// the previous scan.
RowPower SolveBlock(const SimElement& block, const RowPower& in, BlockState& state, SimMemory& memory,
                    uint32_t elapsedMs);

}  // namespace korvex::sim
