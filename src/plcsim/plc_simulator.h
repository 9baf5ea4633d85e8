#pragma once
// The simulated PLC on a pseudo-terminal: the link opens the device path
// like any serial port. A thread reads requests, answers them through
// AnswerPackage and can be told to misbehave:
//   dropEvery N         every Nth request is lost (not executed, no answer)
//   corruptEvery N      every Nth answer has a damaged CRC (the request is executed)
//   wrongStationEvery N every Nth answer comes from station + 1 (executed)
//   delayMs             every answer leaves this much later
//   baud                requests and answers cost their wire time at this rate,
//                       11 bits a byte
// While the PLC runs, a second thread scans the program every scanMs and
// takes field inputs from inputsFile when one is named.
// Requests for other stations and frames with a bad CRC get no answer, as on
// a Modbus line.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "plcsim/plc_machine.h"
#include "plcsim/plc_state.h"
#include "plcsim/scan_engine.h"
#include "plcsim/sim_control.h"
#include "plcsim/sim_inputs.h"

namespace korvex::sim {

struct SimOptions {
    uint8_t station = 1;
    // Further PLCs on the same line, each with its own memory, program,
    // configuration, clock, password and run state (a state file gets the
    // station's number appended for each of them).
    std::vector<uint8_t> otherStations;
    std::string password;       // the PLC's stored password as typed; empty keeps the table's
    bool flashProtected = false;
    std::string stateFile;      // flash kept across restarts
    std::string modulesFile;    // the module catalogue for the system map; empty: built-in modules
    int dropEvery = 0;
    int corruptEvery = 0;
    int wrongStationEvery = 0;
    int delayMs = 0;
    int baud = 0;
    int scanMs = 10;
    std::string inputsFile;
    // A program put in memory at start, as the project holds it (a download
    // would leave it in our form), and whether the PLC starts running.
    std::vector<uint16_t> program;
    bool run = false;
    // One line per package when set.
    std::function<void(const std::string&)> log;
    // Told the new device path when the terminal had to be opened again
    // (called on the serving thread).
    std::function<void(const std::string&)> deviceChanged;
};

struct SimStats {
    uint64_t requests = 0;  // frames for this station with a good CRC
    uint64_t answered = 0;
    uint64_t dropped = 0;
    uint64_t damaged = 0;   // answered with a bad CRC or as another station
    uint64_t ignored = 0;   // bad CRC, other station, or line noise
};

class PlcSimulator {
public:
    explicit PlcSimulator(SimOptions options = {});
    ~PlcSimulator();
    PlcSimulator(const PlcSimulator&) = delete;
    PlcSimulator& operator=(const PlcSimulator&) = delete;

    // Opens the pseudo-terminal and starts answering; returns the device
    // path the link should open. Throws std::runtime_error when no pty is had.
    std::string Start();
    void Stop();
    // The device path now: it changes when a client that went away without
    // closing properly left the terminal locked (see ReopenIfLocked).
    std::string DevicePath() const
    {
        std::lock_guard lock(deviceMutex_);
        return devicePath_;
    }

    // The PLC answering as `station` on this line (this one or one of the
    // other stations); nullptr when none does.
    PlcSimulator* Station(uint8_t station);

    // The PLC's memory, under its lock.
    template <class F>
    auto WithState(F&& f)
    {
        std::lock_guard lock(stateMutex_);
        return f(state_);
    }

    // Faults may change while running.
    void SetDropEvery(int n) { dropEvery_ = n; }
    void SetCorruptEvery(int n) { corruptEvery_ = n; }
    void SetWrongStationEvery(int n) { wrongStationEvery_ = n; }
    void SetDelayMs(int ms) { delayMs_ = ms; }
    // Loses every request of one operation code (-1: none), for tests that
    // make one step of a longer operation fail.
    void SetDropOperation(int code) { SetOperationFault(code, OperationFault::Drop); }
    // The same for any fault, and only after `after` requests of that code
    // have been served normally, so that a test can reach the one step of a
    // longer operation that uses the code a second time. Replaces the
    // previous operation fault; code -1 clears it.
    enum class OperationFault { Drop, Corrupt, WrongStation };
    void SetOperationFault(int code, OperationFault fault, int after = 0);
    void SetFlashProtected(bool on);
    SimStats Stats() const;

    // Scan control from the field's side: a paused scan leaves the program's
    // time standing; Step pauses and runs `scans` scans at once, each one
    // scan time later. Scans and simulated time count only while the PLC is
    // in run.
    void SetPaused(bool paused);
    ScanStatus Step(uint32_t scans);
    ScanStatus Status() const;
    // One control line (see sim_control.h) and its answer; empty for a
    // blank line.
    std::string ControlLine(std::string_view line);

    // The answer frame to one request frame, without faults or pacing; nullopt
    // when the PLC stays silent. Used by the serving thread and by tests.
    std::optional<std::vector<uint8_t>> HandleFrame(const std::vector<uint8_t>& frame);

private:
    void Serve();
    void ScanLoop();
    // Takes complete frames off the front of `pending`; true when one was taken.
    bool TakeFrame(std::vector<uint8_t>& pending);
    // A client killed while holding the device leaves its exclusive mark on
    // the terminal, and the kernel keeps every later open out for as long as
    // our end stays open. Called when the last client has gone: clears a
    // mark we may clear, or opens a fresh terminal when we may not.
    void ReopenIfLocked();
    // A new pseudo-terminal in raw mode; our end non-blocking. Returns its
    // master descriptor and sets `path`.
    static int OpenTerminal(std::string& path);
    void Answer(const std::vector<uint8_t>& request);
    void Send(std::vector<uint8_t> frame);
    void Log(const std::string& line) const;
    void StartScanning();
    // One scan of `elapsedMs`, under the state lock.
    void ScanOnce(uint32_t elapsedMs);
    ScanStatus StatusLocked() const;

    SimOptions options_;
    // The other stations of the line: their own PLCs, served by our terminal.
    std::vector<std::unique_ptr<PlcSimulator>> others_;
    MachineConfig machine_;
    PlcState state_;
    mutable std::mutex stateMutex_;
    std::atomic<int> dropEvery_, corruptEvery_, wrongStationEvery_, delayMs_;
    struct FaultRule {
        int code = -1;
        OperationFault fault = OperationFault::Drop;
        int after = 0;
        int seen = 0;  // requests of that code so far
    };
    // The fault this request meets from the operation rule, if any.
    std::optional<OperationFault> OperationFaultFor(uint8_t code);
    std::mutex faultMutex_;
    FaultRule faultRule_;
    std::atomic<bool> running_{false};
    int master_ = -1;
    int wake_[2] = {-1, -1};
    mutable std::mutex deviceMutex_;
    std::string devicePath_;
    std::thread thread_;
    std::thread scanThread_;
    std::mutex scanMutex_;
    std::condition_variable scanWake_;
    ScanEngine engine_;
    std::atomic<bool> paused_{false};
    uint64_t scans_ = 0;        // under stateMutex_
    uint64_t simulatedMs_ = 0;  // under stateMutex_
    std::optional<InputsFile> inputs_;
    mutable std::mutex statsMutex_;
    SimStats stats_;
};

}  // namespace korvex::sim
