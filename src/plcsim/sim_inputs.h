#pragma once
// The inputs channel: the one way the world outside the program reaches the
// simulated PLC's data. The field sets discrete inputs (1xxxx) and input
// registers (3xxxx); the programmer forces a bit (an input or a coil) to a
// value and releases it, as the PLC's forcing does. The inputs file of
// korvex-plcsim, program tests and the simulated field all go through it.
//
// The inputs file, which tests and demos edit while the PLC runs: one
// "REFERENCE=VALUE" per line, "10001=1" for a discrete input, "30001=123"
// for an input register. Blank lines and lines from "#" on are ignored, as
// is anything else that does not parse.

#include <cstddef>
#include <cstdint>
#include <optional>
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

// A bit the programmer can force: a coil (0xxxx) or a discrete input (1xxxx).
struct ForcedBit {
    bool coil = false;   // else a discrete input
    uint32_t index = 0;  // reference number - 1
};

class InputsChannel {
public:
    explicit InputsChannel(PlcState& state) : state_(state) {}

    // A discrete input as the field sets it; a forced input keeps its value
    // (false then). Indices beyond the data image are ignored (false).
    bool SetInput(uint32_t index, bool on);
    void SetInputRegister(uint32_t index, uint16_t value);
    void Apply(const InputSetting& setting);
    void Apply(const std::vector<InputSetting>& settings);

    // The bit takes `on` and keeps it against the field and the program
    // until it is released; released, it keeps that value until the next
    // write.
    void Force(ForcedBit bit, bool on);
    void Release(ForcedBit bit);
    bool Forced(ForcedBit bit) const;
    bool Bit(ForcedBit bit) const;
    // The input's present value (0 or 1 for a discrete one; 0 beyond the image).
    uint16_t Value(const InputSetting& input) const;

private:
    PlcState& state_;
};

std::vector<InputSetting> ParseInputSettings(std::string_view text);
// Through the inputs channel: forced inputs keep their value.
void ApplyInputSettings(PlcState& state, const std::vector<InputSetting>& settings);

// Far more than every input written out with a comment each.
inline constexpr size_t kInputsFileLimit = 4u << 20;

// Applies the file whenever its contents change.
class InputsFile {
public:
    explicit InputsFile(std::string path) : path_(std::move(path)) {}
    // The settings when the file changed since the last call and was read
    // (needs no lock: the caller applies them under its own); nullopt when
    // it is unchanged or cannot be read, which Error() then says.
    std::optional<std::vector<InputSetting>> Check();
    // Check() and apply: true when the file was (re)read and applied.
    bool Poll(PlcState& state);
    // Why the file was not read the last time (a text naming it), or empty.
    const std::string& Error() const { return error_; }
    // How often the file's contents were read (the stamp alone is cheap).
    size_t Reads() const { return reads_; }

private:
    struct Stamp {
        int64_t modified = 0, changed = 0;  // ns
        uint64_t size = 0, inode = 0, device = 0;
        bool operator==(const Stamp&) const = default;
    };
    std::string path_;
    bool seen_ = false;
    Stamp stamp_;
    std::string last_;
    std::string error_;
    size_t reads_ = 0;
};

}  // namespace korvex::sim
