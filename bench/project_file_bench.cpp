// Project file speed: a project that fills the ladder memory, with 5000
// reference comments and 8 full status pages, written and read back.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "core/common/text_conv.h"
#include "core/files/project_file.h"
#include "core/project/project_data.h"

namespace {

void FillBigProject(korvex::ProjectTables& t)
{
    korvex::ResetProjectTables(t);
    t.ladderCode.clear();
    while (t.ladderCode.size() + 16 <= t.configTable[korvex::cfg::TotalLadderMemory]) {
        t.ladderCode.push_back(0xF000);
        for (int i = 0; i < 15; ++i)
            t.ladderCode.push_back(static_cast<uint16_t>(0xA000 + i));
    }
    for (int i = 0; i < 5000; ++i) {
        std::string ref = std::to_string(i % 4 == 0 ? i / 4 + 1 : 40001 + i);
        while (ref.size() < 5)
            ref.insert(0, "0");
        t.referenceComments[korvex::FromUtf8(ref)] = {u"电机 " + korvex::FromUtf8(std::to_string(i)) + u" 启动",
                                                      u"Motor start, conveyor section"};
    }
    t.statusPages.clear();
    for (int p = 0; p < 8; ++p) {
        korvex::StatusPage& page = t.statusPages[u"状态页 " + korvex::FromUtf8(std::to_string(p + 1))];
        for (uint32_t row = 0; row < 16; ++row)
            for (uint32_t group = 0; group < 3; ++group)
                page[(row << 16) | group] = {korvex::FromUtf8(std::to_string(40001 + row * 3 + group)),
                                             static_cast<uint8_t>(row)};
    }
}

std::u16string TempPath()
{
    return korvex::FromUtf8("/tmp/korvex-bench-" + std::to_string(getpid()) + ".fpp");
}

}  // namespace

// The whole save and open: file image, replacing write with flush, read back.
static void BM_ProjectWriteThenRead(benchmark::State& state)
{
    korvex::ProjectData& p = korvex::Project();
    FillBigProject(p);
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
    FillBigProject(t);
    for (auto _ : state) {
        std::vector<uint8_t> image = korvex::SerialiseProject(t);
        korvex::ProjectTables back;
        korvex::ResetProjectTables(back);
        korvex::ReadProjectBytes(image, back);
        benchmark::DoNotOptimize(back.ladderCode.size());
    }
}
BENCHMARK(BM_ProjectImageRoundTrip)->Unit(benchmark::kMillisecond);
