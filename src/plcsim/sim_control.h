#pragma once
// The control lines korvex-plcsim reads on its standard input when started
// with --control (the window that starts it drives its simulated field this
// way). One command a line, each answered with one line on standard output:
//
//   set REF=VALUE ...   field inputs through the inputs channel, as the
//                       inputs file writes them: 10001=1, 30001=123
//   pause               the scan stops and the program's time stands still
//   run                 the scan runs again at the scan time
//   step [N]            pauses, then N scans (1 to 1000, default 1), each
//                       one scan time later in the program's time
//   status              only the answer
//   get REF ...         the present values of field inputs (10001, 30001),
//                       whoever set them (the inputs file, a test, forcing)
//
// The answer: "scan COUNT MILLISECONDS running|paused plc-running|plc-stopped"
// (scans and simulated time since the start, whether the scan is paused, and
// whether the PLC is in run), or "error TEXT" for a line that is not a
// command. `get` answers "inputs REF=VALUE ..." instead, in the order asked.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plcsim/sim_inputs.h"

namespace korvex::sim {

inline constexpr uint32_t kMaxStepScans = 1000;
// Longer lines are refused whole.
inline constexpr size_t kControlLineLimit = 4096;

struct ControlCommand {
    enum class Kind { Invalid, Set, Pause, Run, Step, Status, Get };
    Kind kind = Kind::Invalid;
    std::vector<InputSetting> settings;  // Set; Get: the inputs asked for (values 0)
    uint32_t scans = 1;                  // Step
    std::string error;                   // Invalid: why
};

// An input answer can hold a value for every input a request line names.
inline constexpr size_t kAnswerLineLimit = 4 * kControlLineLimit;

// Blank lines give nullopt (no answer is due).
std::optional<ControlCommand> ParseControlLine(std::string_view line);

struct ScanStatus {
    uint64_t scans = 0;
    uint64_t simulatedMs = 0;
    bool paused = false;
    bool plcRunning = false;
};

std::string FormatScanStatus(const ScanStatus& status);
// The answer line as the window reads it; nullopt for anything else (an
// error answer, a device path the simulator announces).
std::optional<ScanStatus> ParseScanStatus(std::string_view line);

// The answer to `get`, and the window's reading of it: nullopt for any
// other line.
std::string FormatInputValues(const std::vector<InputSetting>& values);
std::optional<std::vector<InputSetting>> ParseInputValues(std::string_view line);

// The reference as the control lines and the inputs file write it: "10001",
// "30001".
std::string InputReference(const InputSetting& input);

}  // namespace korvex::sim
