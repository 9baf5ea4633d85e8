// The project documentation of a project that fills the ladder memory:
// 9,817 five-word networks (a comment on every third), 5,000 reference
// comments and 8 full status pages, written to a PDF as Export
// Documentation PDF writes it. Reports the pages, the file size and the
// process's peak memory beside the time (the aim: under 30 s and 500 MB).
// The test run's smoke mode prints a small program instead.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>
#include <QApplication>
#include <QFile>
#include <QString>
#include <cstdio>
#include <mutex>
#include <string>

#include "bench_networks.h"
#include "core/common/language.h"
#include "core/common/text_conv.h"
#include "core/edit/memory_registration.h"
#include "core/ladder/function_catalogue.h"
#include "core/ladder/translation.h"
#include "core/project/project_data.h"
#include "core/session/startup.h"
#include "ui/render/documentation.h"
#include "ui/render/ladder_palette.h"

using namespace korvex;
using namespace korvex::bench;

namespace {

// Smoke mode (the test run): a program of 500 networks and 300 comments.
bool smoke = false;

size_t FillFullProject()
{
    std::vector<uint16_t> code;
    const Network small = SmallNetwork();
    const size_t limit = smoke ? 500 * small.code.size() : static_cast<size_t>(kTotalMemory - 2);
    while (code.size() + small.code.size() <= limit) code.insert(code.end(), small.code.begin(), small.code.end());
    code.push_back(0xF000);  // the closing empty network
    code.push_back(0xA000);
    std::lock_guard lock(DataLock());
    ProjectData& p = Project();
    p.ladderCode = code;
    size_t networks = 0;
    for (uint16_t w : code) networks += w == 0xF000;
    p.networkComments.clear();
    for (size_t i = 0; i + 1 < networks; i += 3)
        p.networkComments[static_cast<uint32_t>(i)] = u"Conveyor section start, stop and seal-in";
    RebuildProgram(p);
    p.referenceComments.clear();
    for (int i = 0; i < (smoke ? 300 : 5000); ++i) {
        std::string ref = std::to_string(i % 4 == 0 ? i / 4 + 1 : 40001 + i);
        while (ref.size() < 5) ref.insert(0, "0");
        p.referenceComments[FromUtf8(ref)] = {u"电机 " + FromUtf8(std::to_string(i)) + u" 启动",
                                              u"Motor start, conveyor section"};
    }
    p.statusPages.clear();
    for (int page = 0; page < 8; ++page) {
        StatusPage& s = p.statusPages[u"Status " + FromUtf8(std::to_string(page + 1))];
        for (uint32_t row = 0; row < 16; ++row)
            for (uint32_t group = 0; group < 3; ++group)
                s[(row << 16) | group] = {FromUtf8(std::to_string(40001 + row * 3 + group)), static_cast<uint8_t>(row)};
    }
    p.selection.Clear();
    return networks;
}

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

}  // namespace

static void BM_FullProjectDocumentation(benchmark::State& state)
{
    const size_t networks = FillFullProject();
    const QString file = QStringLiteral("/tmp/korvex-doc-bench-%1.pdf").arg(getpid());
    int pages = 0;
    for (auto _ : state) {
        QString error;
        pages = render::ExportDocumentationPdf(file, &error);
        if (pages <= 0)
            state.SkipWithError(qPrintable(error));
    }
    state.counters["networks"] = static_cast<double>(networks);
    state.counters["pages"] = pages;
    state.counters["file_MB"] = QFile(file).size() / 1048576.0;
    state.counters["peak_MB"] = PeakMegabytes();
    QFile::remove(file);
}
BENCHMARK(BM_FullProjectDocumentation)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetLanguage(LanguageEnglish);
    InitialiseCore();
    render::CreateLadderResources();
    // Before the library takes its options out of argv.
    for (int i = 1; i < argc; ++i) smoke = smoke || std::string(argv[i]).find("min_time=0.0") != std::string::npos;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("peak memory of the process: %.0f MB\n", PeakMegabytes());
    return 0;
}
