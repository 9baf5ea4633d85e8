// Project file speed: a project that fills the ladder memory, with 5000
// reference comments and 8 full status pages, written and read back.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "core/common/text_conv.h"
#include "core/files/project_file.h"
#include "core/project/project_data.h"
#include "bench_projects.h"

namespace {

std::u16string TempPath()
{
    return korvex::FromUtf8("/tmp/korvex-bench-" + std::to_string(getpid()) + ".fpp");
}

}  // namespace

// The whole save and open: file image, replacing write with flush, read back.
static void BM_ProjectWriteThenRead(benchmark::State& state)
{
    korvex::ProjectData& p = korvex::Project();
    korvex::bench::FillBigProject(p);
    const korvex::ProjectTables source = p;
    const std::u16string path = TempPath();
    for (auto _ : state) {
        korvex::WriteProjectFile(path);
        korvex::ResetProjectTables(p);
        korvex::ReadProjectFile(path);
        benchmark::DoNotOptimize(p.referenceComments.size());
        state.PauseTiming();
        static_cast<korvex::ProjectTables&>(p) = source;
        state.ResumeTiming();
    }
    std::remove(korvex::ToUtf8(path).c_str());
    korvex::ResetProjectTables(p);
}
BENCHMARK(BM_ProjectWriteThenRead)->Unit(benchmark::kMillisecond);

// The same without the disk: building the image and parsing it.
static void BM_ProjectImageRoundTrip(benchmark::State& state)
{
    korvex::ProjectTables t;
    korvex::bench::FillBigProject(t);
    for (auto _ : state) {
        std::vector<uint8_t> image = korvex::SerialiseProject(t);
        korvex::ProjectTables back;
        korvex::ResetProjectTables(back);
        korvex::ReadProjectBytes(image, back);
        benchmark::DoNotOptimize(back.ladderCode.size());
    }
}
BENCHMARK(BM_ProjectImageRoundTrip)->Unit(benchmark::kMillisecond);
