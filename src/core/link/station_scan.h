#pragma once
// Which stations answer on the link's line, and what each reports of
// itself: one read of the configuration table per station with a short
// wait and no retries, so a quiet line is walked in reasonable time.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korvex {

struct StationReport {
    uint8_t station = 0;
    bool running = false;
    uint16_t networks = 0;
    uint16_t usedMemory = 0, totalMemory = 0;  // ladder memory in words
    // Reference counts: 0xxxx coils, 1xxxx inputs, 3xxxx input and 4xxxx holding registers.
    uint16_t coils = 0, discreteInputs = 0, inputRegisters = 0, holdingRegisters = 0;
    std::string typeName;
};

// The first-byte wait of a scan when none is given, for a tty and for a
// network device (which also waits for the way there and back).
inline constexpr int kScanWaitTty = 100;
inline constexpr int kScanWaitNetwork = 150;

struct ScanRequest {
    std::vector<uint8_t> stations;
    int waitMs = 0;  // 0: kScanWaitTty or kScanWaitNetwork, by the device
    // Told before each station is asked (its index in `stations`); returning
    // false ends the scan there.
    std::function<bool(size_t index, uint8_t station)> progress;
    // Told of each station that answered, as it answers.
    std::function<void(const StationReport&)> found;
};

// What an answering station reports, as one line of text starting with its
// number (in the interface language).
std::string StationReportLine(const StationReport& report);

// The scan, as a link worker: takes the port in command mode, asks each
// station, puts the link's station and waits back. Throws ErrorText when the
// port cannot be opened; a silent station is no failure.
std::vector<StationReport> ScanStations(const ScanRequest& request);

}  // namespace korvex
