// Package exchanges through the simulated PLC over a real pseudo-terminal.
// Paced at 19200 bit/s, an exchange should cost little more than its bytes'
// wire time plus the command sleep: the "ratio" counter is the measured time
// over that (target at most 1.10). Unpaced, the rate is what the link and a
// pty can do.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "core/link/link_port.h"
#include "core/link/package.h"
#include "core/link/package_builders.h"
#include "core/settings/link_settings.h"
#include "plcsim/plc_simulator.h"

namespace {

using namespace korvex;

// Request: station, 13, code, marker, CRC. Answer: the same plus 128 table bytes.
constexpr double kRequestBytes = 6;
constexpr double kAnswerBytes = 6 + 128;

struct Line {
    std::unique_ptr<sim::PlcSimulator> plc;
    explicit Line(int baud, int commandSleep)
    {
        BuildOperationNameTable();
        sim::SimOptions o;
        o.baud = baud;
        plc = std::make_unique<sim::PlcSimulator>(o);
        ResetLinkSettings();
        Settings().device = plc->Start();
        Settings().baudRate = baud ? baud : 19200;
        Settings().timeCommandSleep = commandSleep;
        Port().Open(PortParamsFrom(Settings()));
    }
    ~Line()
    {
        Port().Close();
        plc->Stop();
        ResetLinkSettings();
    }
};

void ReadConfigTablePaced(benchmark::State& state)
{
    const int baud = 19200;
    Line line(baud, LinkSettings{}.timeCommandSleep);  // the shipped command sleep
    const int sleepMs = Settings().timeCommandSleep;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::vector<uint8_t> table;
        pkg::ReadConfigTable(table, pkg::CommandDelay());
        if (table.size() != 128)
            state.SkipWithError("short table");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double wire = (kRequestBytes + kAnswerBytes) * 11.0 / baud + sleepMs / 1000.0;
    state.counters["ratio"] = seconds / (wire * static_cast<double>(state.iterations()));
    state.counters["wire_ms"] = wire * 1000.0;
}
BENCHMARK(ReadConfigTablePaced)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();

void ReadConfigTableUnpaced(benchmark::State& state)
{
    Line line(0, 0);
    for (auto _ : state) {
        std::vector<uint8_t> table;
        pkg::ReadConfigTable(table, 0);
        if (table.size() != 128)
            state.SkipWithError("short table");
    }
    state.counters["exchanges"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(ReadConfigTableUnpaced)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
