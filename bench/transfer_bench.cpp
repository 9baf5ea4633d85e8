// Download then upload of a whole project through the simulated PLC, paced
// at 19200 bit/s, answering No to flash, run and staying online. The
// "ratio" counter is the measured time over the wire time of every byte
// sent and received plus the command sleep before each package (target at
// most 1.10); "seconds" and "wire_s" are per download-and-upload.
//
// The 1000-word program always runs. The program that fills the whole
// ladder memory (49084 words) takes over two minutes on the paced line, so
// it runs only when KORVEX_BENCH_FULL_TRANSFER=1 is set.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench_services.h"
#include "core/common/language.h"
#include "core/common/link_state.h"
#include "core/common/text_conv.h"
#include "core/common/ui_services.h"
#include "core/ladder/translation.h"
#include "core/link/link_port.h"
#include "core/link/package.h"
#include "core/link/transfer.h"
#include "core/project/project_data.h"
#include "core/session/project_operations.h"
#include "core/settings/link_settings.h"
#include "plcsim/plc_simulator.h"

namespace {

using namespace korvex;

constexpr int kBaud = 19200;
constexpr double kBitsPerByte = 11.0;

// Counts what crosses the line on its way to the port.
class CountingTransport : public FrameTransport {
public:
    void ExchangeFrame(std::vector<uint8_t>& data, const AnswerShape& shape) override
    {
        bytes += data.size();
        Port().ExchangeFrame(data, shape);
        bytes += data.size();
        ++exchanges;
    }
    size_t bytes = 0;
    size_t exchanges = 0;
};

using bench::NoServices;

// A normalised network of contacts with exactly `words` code words (2..128):
// one column per seven contacts, the extended ones taking two words.
Network ContactNetwork(int words)
{
    Network n;
    int k = 0;
    while (1 + std::max(1, (k + 6) / 7) + 2 * k < words)
        ++k;
    int extended = words - (1 + std::max(1, (k + 6) / 7) + k);
    for (int i = 0; i < k; ++i) {
        Cell& c = n.cell(i / 7, i % 7);
        c.Reset();
        c.kind = ElementKind::OpenContact;
        c.ref = extended-- > 0 ? 9000u + static_cast<BitAddress>(i) : static_cast<BitAddress>(i);
    }
    NormaliseNetwork(n);
    return n;
}

// A program of exactly `words` words, ending with the empty network.
std::vector<uint16_t> ProgramOf(int words)
{
    std::vector<uint16_t> code;
    int rest = words - 2;
    while (rest > 0) {
        const int take = rest <= 128 ? rest : 120;
        const Network n = ContactNetwork(take);
        code.insert(code.end(), n.code.begin(), n.code.end());
        rest -= take;
    }
    code.push_back(0xF000);
    code.push_back(0xA000);
    return code;
}

// A paced simulated PLC with the link pointed at it, No to every question,
// and a project holding a `words` program; everything is put back at the end.
class PacedLine {
public:
    explicit PacedLine(int words) : plc_(Options())
    {
        ResetLinkSettings();
        LinkSettings& s = Settings();
        s.device = plc_.Start();
        s.baudRate = kBaud;
        s.downloadMap = true;
        previous_ = SetServices(services);
        std::lock_guard lock(DataLock());
        SetNewState(Project(), false);
        Project().ladderCode = ProgramOf(words);
        RebuildDerivedData();
    }
    ~PacedLine()
    {
        SetServices(previous_);
        plc_.Stop();
        ResetLinkSettings();
    }
    const std::shared_ptr<NoServices> services = std::make_shared<NoServices>();

private:
    // Before the simulator is made: it takes its stored password from here.
    static sim::SimOptions Options()
    {
        SetLanguage(LanguageEnglish);
        BuildOperationNameTable();
        SetPlcPasswords("KVEX", "korvexpl");  // the PLC's and the link's, as Config.ini ships them
        sim::SimOptions o;
        o.baud = kBaud;
        return o;
    }
    sim::PlcSimulator plc_;
    std::shared_ptr<UiServices> previous_;
};

// One download and upload of a `words` program through a fresh paced
// simulator; the failure shown, or empty.
std::string TransferOnce(int words)
{
    PacedLine line(words);
    const bool ok = DownloadWorker() && UploadWorker();
    return ok ? std::string() : "the transfer failed: " + line.services->lastReport;
}

void DownloadAndUpload(benchmark::State& state)
{
    const int words = static_cast<int>(state.range(0));
    PacedLine line(words);
    const auto& services = line.services;
    const int sleepMs = Settings().timeCommandSleep;  // the shipped command sleep
    CountingTransport counting;
    SetTransport(&counting);
    {
        std::lock_guard lock(DataLock());
        if (Project().ladderCode.size() != static_cast<size_t>(words))
            state.SkipWithError("the program is not the size asked for");
    }

    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = DownloadWorker() && UploadWorker();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!ok)
            state.SkipWithError(("the transfer failed: " + services->lastReport).c_str());
    }
    const double wire =
        static_cast<double>(counting.bytes) * kBitsPerByte / kBaud + static_cast<double>(counting.exchanges) * sleepMs / 1000.0;
    const double runs = static_cast<double>(state.iterations());
    state.counters["ratio"] = seconds / wire;
    state.counters["seconds"] = seconds / runs;
    state.counters["wire_s"] = wire / runs;
    state.counters["exchanges"] = static_cast<double>(counting.exchanges) / runs;
    {
        std::lock_guard lock(DataLock());
        if (Project().ladderCode.size() != static_cast<size_t>(words))
            state.SkipWithError("the upload brought back another program");
    }

    SetTransport(nullptr);
}
BENCHMARK(DownloadAndUpload)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The same download and upload with each way of ending a read, side by side
// in one run: ours ends a read as soon as the answer is a whole frame; the
// other waits for the line to be quiet for the interval time-out (50 ms as
// shipped) after every answer. "frame_s" and "interval_s" are the seconds of
// each, "ratio" interval over frame.
void ReadRules(benchmark::State& state)
{
    double frame = 0, interval = 0;
    for (auto _ : state) {
        for (ReadRule rule : {ReadRule::FrameComplete, ReadRule::IntervalOnly}) {
            SetReadRule(rule);
            const auto start = std::chrono::steady_clock::now();
            const std::string failure = TransferOnce(static_cast<int>(state.range(0)));
            const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!failure.empty())
                state.SkipWithError(failure.c_str());
            (rule == ReadRule::FrameComplete ? frame : interval) += took;
        }
        SetReadRule(ReadRule::FrameComplete);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["frame_s"] = frame / runs;
    state.counters["interval_s"] = interval / runs;
    state.counters["ratio"] = frame > 0 ? interval / frame : 0;
}
BENCHMARK(ReadRules)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The full ladder memory, only when asked for.
[[maybe_unused]] const bool kFullRegistered = [] {
    const char* full = std::getenv("KORVEX_BENCH_FULL_TRANSFER");
    if (full && std::string(full) == "1")
        benchmark::RegisterBenchmark("DownloadAndUploadFullMemory", DownloadAndUpload)
            ->Arg(49084)
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();
    return true;
}();

}  // namespace
