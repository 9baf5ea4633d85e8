#pragma once
// The simulated PLC's scan: while the PLC runs, every scan solves the
// program held in its memory network by network, and leaves the power flow
// of every network as the highlight words the current-page package answers.
//
// Order of solving: networks in program order; within a network column by
// column from the left, within a column from the top. Power at the right
// edge of a column joins across vertical links: every row joined by links
// at that edge receives the OR of their outputs.
//
// Highlight words of a network (13 words, decoded by the ladder view):
// word 0 is 12; word 12 - j carries in bits 8 + r the power at the left of
// place (j, r), word 11 - j in bit r whether the element there is ON (a
// contact that conducts, a coil whose bit is set). Word 12 is the left rail.

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "plcsim/plc_state.h"
#include "plcsim/sim_blocks.h"
#include "plcsim/sim_program.h"

namespace korvex::sim {

inline constexpr size_t kHighlightWords = 13;

class ScanEngine {
public:
    // One scan when the PLC runs; `elapsedMs` is the time since the
    // previous call. Also notices a start (clearing block state, pulse
    // memory and every coil that is neither latched nor forced) and a stop
    // (the power flow is gone), and follows online changes of the program.
    void Scan(PlcState& state, uint32_t elapsedMs);

    // The highlight words of a network (index from 0) in the last scan.
    static std::vector<uint16_t> Highlight(const std::array<uint8_t, kSimColumns + 1>& power,
                                           const std::array<uint8_t, kSimColumns>& on);

private:
    void Start(PlcState& state);
    void Follow(PlcState& state);
    void SolveNetwork(const SimNetwork& net, SimMemory& memory, uint32_t elapsedMs, std::vector<uint16_t>& highlight);

    std::vector<uint16_t> decodedFrom_;
    std::vector<SimNetwork> networks_;
    size_t changesSeen_ = 0;
    bool running_ = false;
    std::map<uint32_t, BlockState> blocks_;  // by element offset; pulse coils keep their input in it too
    std::array<bool, 2048> pulseMemory_{};   // row-0 input of the previous scan, per pulse slot
};

}  // namespace korvex::sim
