// Program tests in simulated time: one hour of it (360,000 scans at 10 ms)
// on the example project and on a program that fills the ladder memory,
// run as `korvex-cli test` runs a test (the same runner and scan engine),
// with the scans per second. The example's hour is meant to take under 5 s.

#include <benchmark/benchmark.h>

#include "bench_networks.h"
#include "core/common/paths.h"
#include "core/files/project_file.h"
#include "core/plcconfig/config_table.h"
#include "plcsim/program_test_file.h"
#include "plcsim/program_test_run.h"
#include "plcsim/project_power_on.h"

namespace {

using namespace korvex;

// The motor started, then an hour of the belt running; the last step checks
// that the hour really passed.
constexpr char kHour[] = "test \"an hour\"\n"
                         "  set 10001=1\n"
                         "  wait 60min\n"
                         "  expect 00002=1\n"
                         "  expect 40001=30\n";

void RunHour(benchmark::State& state, const sim::PlcState& plc, const char* text)
{
    const sim::ProgramTestFile file = sim::ReadProgramTests(text);
    uint64_t scans = 0;
    for (auto _ : state) {
        const sim::TestOutcome out = sim::RunProgramTest(plc, file.tests[0]);
        if (!out.passed) {
            state.SkipWithError("the hour's test failed");
            return;
        }
        scans += out.scans;
    }
    state.counters["scans_per_s"] = benchmark::Counter(static_cast<double>(scans), benchmark::Counter::kIsRate);
    state.counters["scans"] = static_cast<double>(scans / std::max<uint64_t>(1, state.iterations()));
}

void BM_ExampleHour(benchmark::State& state)
{
    ProjectTables project;
    try {
        ReadProjectPath(ExecutableDir() + "/examples/conveyor.fpp", project);
    } catch (...) {
        state.SkipWithError("examples/conveyor.fpp is not built");
        return;
    }
    RunHour(state, sim::PowerOnState(project), kHour);
}
BENCHMARK(BM_ExampleHour)->Unit(benchmark::kMillisecond)->Iterations(1);

// Full pages of contacts and coils until the memory of the largest
// configuration is used up: every place of every network is solved each scan.
void BM_FullMemoryHour(benchmark::State& state)
{
    ProjectTables project;
    project.configTable = NewConfigTable();
    const Network full = bench::FullNetwork();
    while (project.ladderCode.size() + full.code.size() <= static_cast<size_t>(bench::kTotalMemory))
        project.ladderCode.insert(project.ladderCode.end(), full.code.begin(), full.code.end());
    state.counters["networks"] = static_cast<double>(project.ladderCode.size() / full.code.size());
    RunHour(state, sim::PowerOnState(project), "test \"an hour\"\n  set 10001=1\n  wait 60min\n");
}
BENCHMARK(BM_FullMemoryHour)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
