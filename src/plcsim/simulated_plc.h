#pragma once
// The simulated PLC in simulated time: its memory, the scan engine that
// korvex-plcsim runs, and a clock that moves one scan time per scan, never
// with the wall clock. Program tests, the soak benchmark and anything else
// that wants a scan as fast as the machine allows drive this; the inputs go
// through the inputs channel.

#include <cstdint>

#include "plcsim/plc_state.h"
#include "plcsim/scan_engine.h"
#include "plcsim/sim_inputs.h"

namespace korvex::sim {

class SimulatedPlc {
public:
    // `powerOn` is the memory at power-on; it starts running when its
    // configuration says so (RunState).
    explicit SimulatedPlc(PlcState powerOn, uint32_t scanMs = 10);

    uint32_t ScanMs() const { return scanMs_; }
    void SetScanMs(uint32_t ms) { scanMs_ = ms > 0 ? ms : 1; }

    void Scan(uint64_t count = 1);
    // Whole scans until at least `ms` of simulated time have passed.
    void Wait(uint64_t ms);
    // `count` rising edges of a discrete input, each held ON for one scan
    // and OFF for the next. A forced input does not move.
    void Pulse(uint32_t inputIndex, uint64_t count);
    // Power off and on: forced and latched coils keep their state, the other
    // coils start OFF and every block starts afresh.
    void Restart();

    InputsChannel Inputs() { return InputsChannel(state_); }
    PlcState& State() { return state_; }
    const PlcState& State() const { return state_; }

    uint64_t Scans() const { return scans_; }
    uint64_t ElapsedMs() const { return elapsedMs_; }

private:
    PlcState state_;
    ScanEngine engine_;
    uint32_t scanMs_;
    uint64_t scans_ = 0;
    uint64_t elapsedMs_ = 0;
};

}  // namespace korvex::sim
