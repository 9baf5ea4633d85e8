#include "plcsim/simulated_plc.h"

#include "core/plcconfig/config_table.h"

namespace korvex::sim {

SimulatedPlc::SimulatedPlc(PlcState powerOn, uint32_t scanMs) : state_(std::move(powerOn)), scanMs_(scanMs > 0 ? scanMs : 1)
{
}

void SimulatedPlc::Scan(uint64_t count)
{
    for (uint64_t i = 0; i < count; ++i) {
        // The first scan after power-on comes one scan time after it, as
        // every later one comes one scan time after the previous.
        engine_.Scan(state_, scanMs_);
        ++scans_;
        elapsedMs_ += scanMs_;
    }
}

void SimulatedPlc::Wait(uint64_t ms) { Scan((ms + scanMs_ - 1) / scanMs_); }

void SimulatedPlc::Pulse(uint32_t inputIndex, uint64_t count)
{
    InputsChannel inputs(state_);
    for (uint64_t i = 0; i < count; ++i) {
        inputs.SetInput(inputIndex, true);
        Scan();
        inputs.SetInput(inputIndex, false);
        Scan();
    }
}

void SimulatedPlc::Restart()
{
    const uint16_t run = state_.config[cfg::RunState];
    state_.config[cfg::RunState] = 0;
    engine_.Scan(state_, 0);  // the engine sees the stop and forgets the power flow
    state_.config[cfg::RunState] = run;
}

}  // namespace korvex::sim
