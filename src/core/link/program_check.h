#pragma once
// Before power flow is trusted over the project's networks, the link makes
// sure the PLC runs the same program: its length from the configuration
// table, then its code blocks, against the project's LadderCode as a
// download would have sent it.
//
// A full program takes about a minute to read at 19200 bit/s, so the check
// runs inside the monitoring loop a few blocks at a time: monitoring starts
// at once, going offline is noticed between blocks, and the result is
// reported when the last block has been compared. A program that differs
// is read to its end, so that the networks that differ can be named.

#include <chrono>
#include <string>
#include <cstdint>
#include <vector>

#include "core/compare/network_alignment.h"

namespace korvex {

// The words the PLC holds after a download of `code`: the function word
// after a pulse word counts the pulse word.
std::vector<uint16_t> PlcFormOf(std::vector<uint16_t> code);

class ProgramCheck {
public:
    // Takes the project's program (under DataLock) and starts a check.
    void Start();
    bool Active() const { return state_ == State::Reading; }
    bool Done() const { return state_ == State::Done; }
    // Meaningful once Done().
    bool Matches() const { return matches_; }
    // The networks that differ, lined up by content (project first, PLC
    // second); empty when the program matches or the PLC's could not be read.
    const std::vector<NetworkPairing>& Differences() const { return differences_; }

    // Reads the next block, or the configuration table first; the caller
    // holds the port. Throws ErrorText when the PLC does not answer.
    void Step();
    // Steps until done, `budget` has passed or `stop()` says so.
    template <class Stop>
    void StepFor(std::chrono::milliseconds budget, Stop stop)
    {
        const auto end = std::chrono::steady_clock::now() + budget;
        while (Active() && !stop()) {
            Step();
            if (std::chrono::steady_clock::now() >= end)
                break;
        }
    }

private:
    enum class State { Idle, Reading, Done };
    void Finish(bool matches);

    State state_ = State::Idle;
    bool haveLength_ = false;
    bool matches_ = false;
    size_t length_ = 0;
    uint16_t block_ = 1;
    std::vector<uint16_t> project_;
    std::vector<uint16_t> plc_;
    std::vector<NetworkPairing> differences_;
};

// The networks of two programs (as the PLC holds them) that differ.
std::vector<NetworkPairing> DifferingNetworks(const std::vector<uint16_t>& project, const std::vector<uint16_t>& plc);
// "    networks that differ: 3, 7 (only in the PLC), 9 (only in the project)".
std::u16string DifferingNetworksText(const std::vector<NetworkPairing>& differences);

// Reads the whole program at once (the caller holds the port) and compares
// it with the project's; true when they are equal. Throws ErrorText when the
// PLC does not answer.
bool PlcProgramMatchesProject();

}  // namespace korvex
