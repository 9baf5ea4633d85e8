// The recovery copy of the largest project (ladder memory full, 5000
// comments, 8 status pages): its bytes, made on the window's thread while
// it holds the project, and their writing (list, file, flush to the disk,
// rename), which the window leaves to a thread of its own. The first is
// what a pause in typing costs the window; the second only how soon the
// copy is on the disk.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/common/text_conv.h"
#include "core/files/recovery.h"
#include "core/project/project_data.h"
#include "bench_projects.h"

namespace {

// A data folder of this run's own, beside the other benchmarks' files.
struct ScratchData {
    std::string folder = "/tmp/korvex-bench-recovery-" + std::to_string(getpid());
    ScratchData() { korvex::SetRecoveryDataFolderForTesting(folder); }
    ~ScratchData()
    {
        korvex::SetRecoveryDataFolderForTesting({});
        std::filesystem::remove_all(folder);
    }
};

korvex::ProjectTables BigProject()
{
    korvex::ProjectTables t;
    korvex::bench::FillBigProject(t);
    t.filePath = u"/plant/line 1/conveyor.fpp";
    t.modified = true;
    return t;
}

}  // namespace

// What the window does: the copy's bytes from the project.
static void BM_RecoveryImage(benchmark::State& state)
{
    const ScratchData data;
    const korvex::ProjectTables t = BigProject();
    size_t bytes = 0;
    for (auto _ : state) {
        korvex::RecoveryImage image = korvex::MakeRecoveryImage(t);
        bytes = image.bytes.size();
        benchmark::DoNotOptimize(image.bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RecoveryImage)->Unit(benchmark::kMillisecond);

// What the writer's thread does: the list line and the copy, flushed and renamed.
static void BM_RecoveryWrite(benchmark::State& state)
{
    const ScratchData data;
    const korvex::RecoveryImage image = korvex::MakeRecoveryImage(BigProject());
    for (auto _ : state)
        korvex::WriteRecoveryImage(image);
    korvex::RemoveRecovery(korvex::FromUtf8(image.projectPath));
}
BENCHMARK(BM_RecoveryWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
