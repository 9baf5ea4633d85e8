// Any bytes as the simulator's control lines and as the answers the window
// reads back: a parsed command stays inside its limits, a command that is
// turned down says why, and a status or inputs answer written again reads
// the same.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "plcsim/plc_state.h"
#include "plcsim/sim_control.h"

using namespace korvex::sim;

// Each input is split at newlines and every line is offered to all three parsers, so one byte
// string exercises command parsing and both answer round trips together.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty()) {
        const size_t eol = text.find('\n');
        const std::string_view line = text.substr(0, eol);
        // Without a newline, substr(0, npos) takes the rest and text becomes empty, ending the
        // loop; a final newline leaves nothing to parse, but "a\n\nb" passes an empty middle line.
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        // A line that is no command yields nothing; a recognised but refused one comes back as
        // Kind::Invalid and must carry its error text.
        if (const auto command = ParseControlLine(line)) {
            if (command->kind == ControlCommand::Kind::Invalid && command->error.empty())
                __builtin_trap();
            if (command->kind == ControlCommand::Kind::Step && (command->scans < 1 || command->scans > kMaxStepScans))
                __builtin_trap();
            if ((command->kind == ControlCommand::Kind::Set || command->kind == ControlCommand::Kind::Get) &&
                command->settings.empty())
                __builtin_trap();
            for (const auto& s : command->settings) {
                // Registers are indexed one by one up to kInputRegisters; bit indexes run across
                // kInputWords words of 16 bits, and a bit's value is only 0 or 1.
                const size_t capacity = s.registerValue ? kInputRegisters : kInputWords * 16;
                if (s.index >= capacity || (!s.registerValue && s.value > 1))
                    __builtin_trap();
            }
        }
        if (const auto status = ParseScanStatus(line)) {
            // Formatting a parsed status and parsing it again must give back all four fields
            // unchanged.
            const auto again = ParseScanStatus(FormatScanStatus(*status));
            if (!again || again->scans != status->scans || again->simulatedMs != status->simulatedMs ||
                again->paused != status->paused || again->plcRunning != status->plcRunning)
                __builtin_trap();
        }
        if (const auto values = ParseInputValues(line)) {
            const auto again = ParseInputValues(FormatInputValues(*values));
            // The round trip must keep the count, and each setting's kind, index and value,
            // position by position.
            if (!again || again->size() != values->size())
                __builtin_trap();
            for (size_t i = 0; i < values->size(); ++i)
                if ((*again)[i].registerValue != (*values)[i].registerValue || (*again)[i].index != (*values)[i].index ||
                    (*again)[i].value != (*values)[i].value || (!(*values)[i].registerValue && (*values)[i].value > 1))
                    __builtin_trap();
        }
    }
    return 0;
}
