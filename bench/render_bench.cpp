// Drawing a 1600 x 1000 view of the ladder into a QImage: at Smallest and
// Largest, offline and with live data, at the start, middle and end of a
// program filling the ladder memory, in both shapes (a few hundred full
// networks; 9,817 five-word networks). A frame must not cost more because
// the program is long: after the benchmarks, the frame at the end of the
// 9,817-network program is timed side by side with a 10-network program.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <mutex>

#include "bench_networks.h"
#include "core/common/language.h"
#include "core/common/link_state.h"
#include "core/common/view_options.h"
#include "core/edit/memory_registration.h"
#include "core/ladder/function_catalogue.h"
#include "core/ladder/translation.h"
#include "core/link/monitor_cache.h"
#include "core/project/project_data.h"
#include "core/session/startup.h"
#include "core/settings/link_settings.h"
#include "ui/render/ladder_draw.h"
#include "ui/render/ladder_layout.h"
#include "ui/render/ladder_palette.h"

using namespace korvex;
using namespace korvex::bench;

namespace {

constexpr QSize kView(1600, 1000);

enum Shape { FewLarge = 0, ManySmall = 1, TenSmall = 2 };

void LoadShape(Shape shape)
{
    static int loaded = -1;
    if (loaded == shape)
        return;
    std::vector<uint16_t> code;
    std::map<uint32_t, std::u16string> comments;
    const Network full = FullNetwork();
    const Network small = SmallNetwork();
    const Network& unit = shape == FewLarge ? full : small;
    const size_t limit = shape == TenSmall ? 10 * small.code.size() : static_cast<size_t>(kTotalMemory - 2);
    while (code.size() + unit.code.size() <= limit)
        code.insert(code.end(), unit.code.begin(), unit.code.end());
    if (shape != TenSmall)  // the rest of the memory in five-word rungs
        while (code.size() + small.code.size() <= limit)
            code.insert(code.end(), small.code.begin(), small.code.end());
    // The closing empty network.
    code.push_back(0xF000);
    code.push_back(0xA000);
    std::lock_guard lock(DataLock());
    ProjectData& p = Project();
    p.ladderCode = code;
    size_t networks = 0;
    for (uint16_t w : code)
        networks += w == 0xF000;
    for (size_t i = 0; i + 1 < networks; i += 3)
        comments[static_cast<uint32_t>(i)] = u"Conveyor section " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                                            u"\r\nstart, stop and seal-in";
    p.networkComments = comments;
    RebuildProgram(p);
    for (uint32_t r = 0; r < 64; ++r) {
        p.referenceComments[BitAddressText(r, p.configTable[cfg::DiscreteInputs])] = {u"Input " + std::u16string(1, static_cast<char16_t>(u'0' + r % 10)), u""};
        p.referenceComments[BitAddressText(2048 + r, p.configTable[cfg::DiscreteInputs])] = {u"Motor", u""};
    }
    p.selection.Clear();
    loaded = shape;
}

void SetLive(bool live)
{
    {
        std::lock_guard lock(StateLock());
        Link().onlineActive = live;
    }
    if (!live)
        return;
    // Fresh for the whole run: every page powered along row 0, every record ON.
    Settings().timeUpdateError = 1 << 30;
    const uint32_t now = TickCount();
    for (size_t page = 0; page < kMonitorPages; ++page)
        StorePage(page, {3, 0x7F, 0x7F7F, 0x7F00}, now);
    for (size_t i = 0; i < kMonitorRecords; ++i) {
        MonitorEntry& e = MonitorRecord(i);
        e.value = 0x5555;
        e.second = 0xFFFF;
        e.stamp = now;
    }
}

int AreaTop(int position)
{
    std::lock_guard lock(DataLock());
    const QSize extent = render::LadderExtent(Project().networks, render::ScaleOf(View().scaleIndex));
    const int last = std::max(0, extent.height() - kView.height());
    return position == 0 ? 0 : position == 1 ? last / 2 : last;
}

void DrawFrame(QImage& image, int top)
{
    QPainter painter(&image);
    render::DrawLadder(painter, QRect(QPoint(0, top), kView));
}

}  // namespace

// Arguments: shape, scale index, position (0 start, 1 middle, 2 end), live.
static void BM_DrawFrame(benchmark::State& state)
{
    LoadShape(static_cast<Shape>(state.range(0)));
    View().scaleIndex = static_cast<int>(state.range(1));
    SetLive(state.range(3) != 0);
    const int top = AreaTop(static_cast<int>(state.range(2)));
    QImage image(kView, QImage::Format_RGB32);
    for (auto _ : state) {
        DrawFrame(image, top);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["networks"] = static_cast<double>(Project().networks.size());
    SetLive(false);
}
BENCHMARK(BM_DrawFrame)
    ->ArgNames({"shape", "scale", "pos", "live"})
    ->ArgsProduct({{FewLarge, ManySmall}, {0, 4}, {0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

namespace {

// Milliseconds per frame of the end of the program, `frames` frames.
double TimeEnd(Shape shape, int frames)
{
    LoadShape(shape);
    const int top = AreaTop(2);
    QImage image(kView, QImage::Format_RGB32);
    DrawFrame(image, top);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        DrawFrame(image, top);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
}

// Frames of the two programs alternate, so both see the same machine load.
void SideBySide(int rounds)
{
    std::printf("\nFrame at the end of the program, side by side (%d rounds):\n", rounds);
    for (int scale : {0, 4}) {
        View().scaleIndex = scale;
        double many = 0, ten = 0;
        for (int r = 0; r < rounds; ++r) {
            many += TimeEnd(ManySmall, 10);
            ten += TimeEnd(TenSmall, 10);
        }
        many /= rounds;
        ten /= rounds;
        std::printf("  %-8s 9,817 networks %.3f ms, 10 networks %.3f ms, ratio %.2f\n",
                    scale == 0 ? "Smallest" : "Largest", many, ten, many / ten);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    SetLanguage(LanguageEnglish);
    InitialiseCore();
    render::CreateLadderResources();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bool smoke = false;
    for (int i = 1; i < argc; ++i)
        smoke = smoke || std::string(argv[i]).find("min_time=0.0") != std::string::npos;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SideBySide(smoke ? 1 : 20);
    return 0;
}
