#pragma once
// Field inputs of the simulated PLC, driven from a text file that tests and
// demos edit while it runs: one "REFERENCE=VALUE" per line, "10001=1" for a
// discrete input, "30001=123" for an input register. Blank lines and lines
// from "#" on are ignored, as is anything else that does not parse.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plcsim/plc_state.h"

namespace korvex::sim {

struct InputSetting {
    bool registerValue = false;  // 3xxxx, else 1xxxx
    uint32_t index = 0;          // reference number - 1
    uint16_t value = 0;
};

std::vector<InputSetting> ParseInputSettings(std::string_view text);
// Forced inputs keep their value.
void ApplyInputSettings(PlcState& state, const std::vector<InputSetting>& settings);

// Applies the file whenever its contents change.
class InputsFile {
public:
    explicit InputsFile(std::string path) : path_(std::move(path)) {}
    // True when the file was (re)read and applied.
    bool Poll(PlcState& state);

private:
    std::string path_;
    bool seen_ = false;
    std::string last_;
};

}  // namespace korvex::sim
