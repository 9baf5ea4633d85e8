// Any words as the program in the simulated PLC's memory (it arrives over
// the link), scanned a few times with the inputs the bytes also give; and
// any words as the highlight words of a page, decoded against a network.
// Nothing may crash or read out of bounds; every network yields 13 words.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/link/highlight.h"
#include "core/plcconfig/config_table.h"
#include "plcsim/plc_state.h"
#include "plcsim/scan_engine.h"
#include "plcsim/sim_program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint16_t> words;
    for (size_t i = 0; i + 1 < size; i += 2)
        words.push_back(static_cast<uint16_t>(data[i] | (data[i + 1] << 8)));

    korvex::sim::PlcState state;
    const korvex::ConfigTable table = korvex::NewConfigTable();
    std::copy(table.begin(), table.end(), state.config.begin());
    state.config[korvex::cfg::RunState] = 1;
    if (!words.empty()) {
        // The first word sets a few inputs, and sometimes odd counts.
        state.image.inputs[0] = words[0];
        if (words[0] & 1)
            state.config[korvex::cfg::Coils] = static_cast<uint16_t>(words[0]);
    }
    state.program = words;
    korvex::sim::ToPlcForm(state.program);
    korvex::sim::ScanEngine engine;
    for (int scan = 0; scan < 3; ++scan)
        engine.Scan(state, 10);
    const auto networks = korvex::sim::DecodeSimProgram(state.program);
    if (state.highlight.size() != networks.size())
        __builtin_trap();
    for (const auto& [page, w] : state.highlight)
        if (w.size() != korvex::sim::kHighlightWords || w[0] != 12)
            __builtin_trap();

    korvex::Network net;
    for (size_t i = 0; i < net.cells.size() && i < words.size(); ++i)
        if (words[i] & 0x8000)
            net.cells[i].kind = korvex::ElementKind::CoilWire;
    (void)korvex::DecodeHighlight(words, net);
    return 0;
}
