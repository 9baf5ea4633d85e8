// Any bytes as requests to the simulated PLC: a run of packages (each
// preceded by its length) against one PLC, then the same bytes as frames
// through the simulator's frame handling. Nothing may crash or read out of
// bounds, and every answer must be well formed.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "plcsim/plc_machine.h"
#include "plcsim/plc_simulator.h"
#include "plcsim/plc_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    korvex::sim::PlcState state;
    korvex::sim::MachineConfig config;
    config.now = [] { return int64_t{1700000000}; };
    size_t pos = 0;
    while (pos < size) {
        const size_t n = data[pos++];
        if (n > size - pos)
            break;
        std::vector<uint8_t> package(data + pos, data + pos + n);
        pos += n;
        auto a = korvex::sim::AnswerPackage(state, config, package);
        if (!a.exception && (a.package.size() < 2 || a.package[0] != (package.empty() ? 0 : package[0])))
            __builtin_trap();
        if (state.program.size() > 0xFFFF)
            __builtin_trap();
    }
    static korvex::sim::PlcSimulator plc;  // never started: frames only
    plc.HandleFrame(std::vector<uint8_t>(data, data + size));
    return 0;
}
