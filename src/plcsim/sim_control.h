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
//
// The answer: "scan COUNT MILLISECONDS running|paused plc-running|plc-stopped"
// (scans and simulated time since the start, whether the scan is paused, and
// whether the PLC is in run), or "error TEXT" for a line that is not a
// command.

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
    enum class Kind { Invalid, Set, Pause, Run, Step, Status };
    Kind kind = Kind::Invalid;
    std::vector<InputSetting> settings;  // Set
    uint32_t scans = 1;                  // Step
    std::string error;                   // Invalid: why
};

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

}  // namespace korvex::sim
