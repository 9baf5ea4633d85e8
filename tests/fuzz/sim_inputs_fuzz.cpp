// Any bytes as the simulated PLC's inputs file: every setting parsed must
// lie inside the PLC's input tables, and applying them must stay there.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "plcsim/plc_state.h"
#include "plcsim/sim_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto settings = korvex::sim::ParseInputSettings(text);
    for (const auto& s : settings) {
        const size_t capacity = s.registerValue ? korvex::sim::kInputRegisters : korvex::sim::kInputWords * 16;
        if (s.index >= capacity || (!s.registerValue && s.value > 1))
            __builtin_trap();
    }
    korvex::sim::PlcState state;
    korvex::sim::ApplyInputSettings(state, settings);
    return 0;
}
