// korvex-soak: keeps a project online against a PLC (the simulator with
// its injected faults, in scripts/soak) for a given time, the way the main
// window does: the online connection on a link thread, and a stand-in view
// that on every online refresh marks the 20 values of a status page and the
// highlight words of the ladder page it shows. It counts monitoring cycles
// and recoveries, watches the values move with the driven inputs, and
// measures the resident memory of itself and of the PLC process.
//
// Exit status: 0 passed; 1 the connection ended, hung, or memory grew by
// the allowed amount or more; 2 bad options or a project that cannot be
// opened.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/common/language.h"
#include "core/common/link_state.h"
#include "core/common/text_conv.h"
#include "core/common/ui_services.h"
#include "core/common/view_options.h"
#include "core/ladder/parameter_code.h"
#include "core/link/link_messages.h"
#include "core/link/link_modes.h"
#include "core/link/live_value.h"
#include "core/link/monitor_cache.h"
#include "core/link/monitor_messages.h"
#include "core/link/online_connection.h"
#include "core/link/status_pages.h"
#include "core/plcconfig/config_table.h"
#include "core/project/project_data.h"
#include "core/project/project_parameters.h"
#include "core/project/ui_notify.h"
#include "core/session/project_operations.h"
#include "core/session/startup.h"
#include "core/settings/link_settings.h"

using namespace korvex;
using Clock = std::chrono::steady_clock;

namespace {

// The command line's settings; station, baud, password and warm-up stay empty unless given, so
// station and baud leave the link settings as they are, and warm-up falls back to the default
// worked out in main.
struct Options {
    std::string project;
    std::string device;
    std::optional<int> station, baud;
    std::optional<std::string> password;
    double minutes = 1;
    long simPid = 0;
    int hangSeconds = 30;
    int stillSeconds = 60;
    std::optional<double> warmUpSeconds;  // default: a minute, at most a fifth of the run
    int reportSeconds = 60;
    int pageSeconds = 15;
    long maxGrowthKb = 1024;
    bool quick = false;
    bool verbose = false;
};

// Printed on stdout for --help and on stderr when the project or the device is missing.
void Usage(std::FILE* out)
{
    std::fputs("usage: korvex-soak PROJECT --device PATH [OPTIONS]\n"
               "\n"
               "  --minutes X        how long to stay online (fractions allowed; default 1)\n"
               "  --station N, --baud N\n"
               "  --password TEXT    the log-in password (default: none)\n"
               "  --sim-pid PID      the PLC process whose resident memory is measured too\n"
               "  --hang-seconds N   no new monitoring cycle for N s is a hang (default 30)\n"
               "  --still-seconds N  cycles without a changed value for N s fail the run\n"
               "                     (default 60; the inputs are meant to move all the time)\n"
               "  --warm-up-seconds N\n"
               "                     memory is measured from the first cycle + N s (default 60,\n"
               "                     at most a fifth of the run)\n"
               "  --report-seconds N a progress line on stderr every N s (default 60)\n"
               "  --page-seconds N   the ladder view moves to the next page every N s (default 15)\n"
               "  --max-growth-kb N  allowed growth of either process's memory (default 1024)\n"
               "  --quick            the short waits of the link tests instead of the program's,\n"
               "                     to pack many more cycles into a run\n"
               "  -v                 every warning line on stderr as it comes\n",
               out);
}

// One pass over argv. The first argument not starting with '-' is the project, and a second one is
// refused. Parsing stops at the first bad option after naming it. --help prints the usage and
// exits with 0 at once.
bool ParseOptions(int argc, char* argv[], Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // The following argument, or null after the last one. Options that take a value read it
        // from here.
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        // Reads v with strtod and always takes it (++i), then refuses an empty value, trailing
        // text or a value below low, and truncates into the target's type: "--hang-seconds 2.9"
        // gives 2, "--baud 9600x" fails on the 'x', and "--station -1" fails for being below 0.
        auto number = [&](auto& out, double low) {
            if (!v)
                return false;
            char* end = nullptr;
            const double d = std::strtod(v, &end);
            ++i;
            if (!*v || *end || d < low)
                return false;
            // out is an int, a long or a double, so the cast takes the type of whichever field was
            // passed.
            out = static_cast<std::remove_reference_t<decltype(out)>>(d);
            return true;
        };
        bool ok = true;
        // With no following argument, --device and --password fall through to the last branch and
        // are refused, because they start with '-'.
        if (a == "--device" && v)
            o.device = argv[++i];
        else if (a == "--password" && v)
            o.password = argv[++i];
        else if (a == "--station")
            ok = number(o.station.emplace(), 0);
        else if (a == "--baud")
            ok = number(o.baud.emplace(), 1);
        else if (a == "--minutes")
            ok = number(o.minutes, 0.01);
        else if (a == "--sim-pid")
            ok = number(o.simPid, 1);
        else if (a == "--hang-seconds")
            ok = number(o.hangSeconds, 1);
        else if (a == "--still-seconds")
            ok = number(o.stillSeconds, 1);
        else if (a == "--warm-up-seconds")
            ok = number(o.warmUpSeconds.emplace(), 0);
        else if (a == "--report-seconds")
            ok = number(o.reportSeconds, 1);
        else if (a == "--page-seconds")
            ok = number(o.pageSeconds, 1);
        else if (a == "--max-growth-kb")
            ok = number(o.maxGrowthKb, 1);
        else if (a == "-v")
            o.verbose = true;
        else if (a == "--quick")
            o.quick = true;
        else if (a == "--help" || a == "-h") {
            Usage(stdout);
            std::exit(0);
        } else if (o.project.empty() && !a.empty() && a[0] != '-')
            o.project = a;
        else
            ok = false;
        if (!ok) {
            std::cerr << "korvex-soak: bad option " << a << std::endl;
            return false;
        }
    }
    // Both are required; everything else has a default.
    if (o.project.empty() || o.device.empty()) {
        Usage(stderr);
        return false;
    }
    return true;
}

// A memory line of a process's status ("VmRSS:", "RssAnon:") in kB; -1 when
// it cannot be read (the process is gone).
long StatusKb(const std::string& pid, const char* field)
{
    // pid may be "self" for this process. A line reads like "VmRSS:     12345 kB"; strtol skips
    // the spaces after the field name and stops at " kB", giving 12345.
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0)
            return std::strtol(line.c_str() + length, nullptr, 10);
    return -1;
}

// Resident memory, and the part of it that is anonymous (heap and stacks,
// not pages of the program's files).
struct Resident {
    // -1 is "unknown", printed by Kb as such and kept out of the growth check.
    long all = -1, anonymous = -1;
};
Resident ResidentOf(const std::string& pid) { return {StatusKb(pid, "VmRSS:"), StatusKb(pid, "RssAnon:")}; }

// One measurement of both processes; plc stays unknown when no --sim-pid was given.
struct Memory {
    Resident self, plc;
};

// Answers what the link asks and keeps what it says: boxes are the end of a
// connection (or a failure), warning lines the failed attempts.
class SoakFace : public UiServices {
public:
    SoakFace(std::optional<std::string> password, bool verbose) : password_(std::move(password)), verbose_(verbose) {}

    // Each box is kept and echoed, under the lock because the link calls this from its own thread.
    // A box with only OK is answered OK, and any other is answered No.
    int MessageBox(std::u16string_view text, int style, std::u16string_view, bool) override
    {
        std::lock_guard lock(mutex_);
        boxes_.emplace_back(text);
        std::cerr << "korvex-soak: box: " << ToUtf8(text) << std::endl;
        return (style & mb::ButtonMask) == mb::Ok ? mb::IdOk : mb::IdNo;
    }
    // Answers with the --password text each time; without one it gives no password.
    std::optional<std::u16string> AskPassword() override
    {
        if (!password_)
            return std::nullopt;
        return FromUtf8(*password_);
    }
    // No clock is ever offered; progress reports are ignored.
    std::optional<ClockBlock> AskClock(const ClockBlock&) override { return std::nullopt; }
    void Progress(std::u16string_view, int, int) override {}

    // Only output lines matter. A warning line is counted, the program-differs line sets a flag,
    // and any other line is kept as the last one, which explains an ended connection when no box
    // was shown.
    void OnNotify(NotifyCode code, const NotifyArg& arg)
    {
        if (code != NotifyCode::OutputLine)
            return;
        std::lock_guard lock(mutex_);
        const std::u16string line(arg.text);
        const std::u16string prefix = Text(msg::WarningPrefix);
        const size_t warning = line.find(prefix);
        if (warning != std::u16string::npos) {
            // "[0.n]" a failed exchange, "[1.n]" a failed page read (after its exchange's own line).
            const bool pageRead = std::u16string_view(line).substr(warning + prefix.size()).starts_with(u"[1.");
            // Picks the counter by reference: a page-read warning goes to failedPageReads_, and
            // any other warning goes to failedExchanges_.
            ++(pageRead ? failedPageReads_ : failedExchanges_);
            if (verbose_)
                std::cerr << "korvex-soak: " << ToUtf8(line) << std::endl;
        } else if (line == Text(msg::ProgramDiffers))
            programDiffers_ = true;
        else
            lastLine_ = line;
        // Checked apart from the chain above, so the log-in line is also kept as the last line.
        if (line == Text(msg::LogInPlcOk))
            loggedIn_ = true;
    }

    // Each accessor reads under the same lock that OnNotify and MessageBox write under, since
    // those run on the link thread.
    bool LoggedIn()
    {
        std::lock_guard lock(mutex_);
        return loggedIn_;
    }
    bool ProgramDiffers()
    {
        std::lock_guard lock(mutex_);
        return programDiffers_;
    }
    long FailedExchanges()
    {
        std::lock_guard lock(mutex_);
        return failedExchanges_;
    }
    long FailedPageReads()
    {
        std::lock_guard lock(mutex_);
        return failedPageReads_;
    }
    // Returns a copy, so the report can use it without holding the lock.
    std::vector<std::u16string> Boxes()
    {
        std::lock_guard lock(mutex_);
        return boxes_;
    }
    std::u16string LastLine()
    {
        std::lock_guard lock(mutex_);
        return lastLine_;
    }

private:
    std::optional<std::string> password_;
    bool verbose_;
    std::mutex mutex_;
    std::vector<std::u16string> boxes_;
    std::u16string lastLine_;
    long failedExchanges_ = 0, failedPageReads_ = 0;
    bool loggedIn_ = false;
    bool programDiffers_ = false;
};

// The status page the soak shows: inputs, coils and registers of the
// example, 20 cells in three column groups.
const char16_t* const kPageName = u"Soak";
// row counts down a column group; group is 0 to 2.
struct Cell {
    int row, group;
    const char16_t* reference;
};
// Eight cells in group 0, eight in group 1 and four in group 2: the 20 values the report watches.
const Cell kCells[] = {
    {0, 0, u"10001"}, {1, 0, u"10002"}, {2, 0, u"10003"}, {3, 0, u"10004"}, {4, 0, u"10005"},
    {5, 0, u"10006"}, {6, 0, u"10007"}, {7, 0, u"10008"}, {0, 1, u"00001"}, {1, 1, u"00002"},
    {2, 1, u"00003"}, {3, 1, u"00004"}, {4, 1, u"00005"}, {5, 1, u"00006"}, {6, 1, u"00007"},
    {7, 1, u"00008"}, {0, 2, u"30001"}, {1, 2, u"30002"}, {2, 2, u"40001"}, {3, 2, u"40002"},
};

// A cell as the check needs it: its parsed reference, its display format, and the index of its
// record in the monitor cache.
struct ShownItem {
    Parameter ref;
    int format = 0;
    size_t record = 0;
};

// Adds the page to the open project; false (said on stderr) when a cell is refused.
bool AddStatusPage(std::vector<ShownItem>& items, ReferenceRanges& ranges)
{
    // The lock is held for the whole edit, because the page lives in the project.
    std::lock_guard lock(DataLock());
    // Copied out so the refresh sink and the report can parse and name references without the
    // lock.
    ranges = ReferenceRanges::From(Project().configTable);
    StatusPage& page = Project().statusPages[kPageName];
    // A page of the same name in the opened project is replaced, not added to.
    page.clear();
    for (const Cell& c : kCells) {
        if (!EditStatusReference(page, c.row, c.group, c.reference, ranges)) {
            std::cerr << "korvex-soak: the status page refuses " << ToUtf8(c.reference) << std::endl;
            return false;
        }
    }
    // items follow the page's own order, which need not be the order of kCells.
    for (const auto& [key, item] : page) {
        const auto ref = ParseStatusReference(item.reference, ranges);
        const auto record = ref ? MonitorIndex(ref->kind, ref->value) : std::nullopt;
        // A reference that parses but has no monitor record also fails, with no message.
        if (!record)
            return false;
        items.push_back({*ref, item.format, *record});
    }
    // True only when every cell gave one item.
    return items.size() == std::size(kCells);
}

// The value a cell shows, from the cache: the bit, or the register.
uint32_t CachedValue(const ShownItem& item)
{
    // For a bit reference, the record's word is masked with the reference's bit, giving 0 or 1; a
    // register gives the whole word.
    const uint16_t word = MonitorRecord(item.record).value;
    return IsBitKind(item.ref.kind) ? uint32_t{(word & BitMask(item.ref.value)) != 0} : word;
}

// The handler only sets the flag, and the main loop polls it every 50 ms.
volatile std::sig_atomic_t g_interrupted = 0;
void OnInterrupt(int) { g_interrupted = 1; }

// E.g. 90 seconds gives "1.50".
std::string Minutes(Clock::duration d)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", std::chrono::duration<double>(d).count() / 60.0);
    return text;
}

std::string Kb(long kb) { return kb < 0 ? std::string("unknown") : std::to_string(kb) + " kB"; }

}  // namespace

int main(int argc, char* argv[])
{
    Options o;
    if (!ParseOptions(argc, argv, o))
        return 2;
    SetLanguage(LanguageEnglish);
    // Shared by the services and by the notify sink's lambda, so it lives as long as either holds
    // it.
    auto face = std::make_shared<SoakFace>(o.password, o.verbose);
    SetServices(face);
    SetUiNotifySink([face](NotifyCode code, const NotifyArg& arg) { face->OnNotify(code, arg); });
    InitialiseCore();
    // Each failed attempt says so in a warning line, as with the option on in the window.
    View().showLinkWarnings = true;
    LinkSettings& s = Settings();
    s.device = o.device;
    if (o.station)
        s.station = static_cast<uint8_t>(*o.station);
    if (o.baud)
        s.baudRate = *o.baud;
    // Shorter waits pack more cycles into a run of the same length.
    if (o.quick) {
        s.timeWait = 300;
        s.readIntervalTimeout = 20;
        s.timeUpdateUi = 20;
        s.timeUpdateSleep = 5;
        s.timeUpdatePageSleep = 2;
        Pauses().yield = 20;
    }
    // The project must be open before AddStatusPage writes its page into it.
    if (!OpenProject(FromUtf8(o.project))) {
        std::cerr << "korvex-soak: cannot open " << o.project << std::endl;
        return 2;
    }
    std::vector<ShownItem> items;
    ReferenceRanges ranges;
    if (!AddStatusPage(items, ranges))
        return 2;
    // Counted once, under the lock; the page rotation in the loop takes it modulo this.
    size_t networks = 0;
    {
        std::lock_guard lock(DataLock());
        networks = Project().networks.size();
    }

    // The stand-in view: the status page's values, then the ladder page on show.
    std::atomic<int> shownPage{0};
    // Runs on each online refresh. The page's request and the 20 value lookups fall between
    // setting CollectingRequests and clearing it, and the text LiveValueText returns is not used.
    // ranges is captured by copy.
    SetOnlineRefreshSink([&items, &shownPage, ranges] {
        CollectingRequests() = true;
        const int page = shownPage.load();
        RequestPageData(page, page);
        for (const ShownItem& item : items)
            LiveValueText(item.ref, item.format, IsOnlineActive(), TickCount(), ranges);
        CollectingRequests() = false;
    });
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);

    // Empty when no PLC pid was given; the PLC's memory then stays unknown.
    const std::string simPid = o.simPid > 0 ? std::to_string(o.simPid) : std::string();
    auto measure = [&] { return Memory{ResidentOf("self"), simPid.empty() ? Resident{} : ResidentOf(simPid)}; };

    // Set by the link thread when RunOnlineConnection returns, whether it failed or was asked to
    // go offline.
    std::atomic<bool> ended{false};
    StartLinkThread([&] {
        RunOnlineConnection(true, {}, true);
        ended = true;
    });

    const auto start = Clock::now();
    const auto runFor = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.minutes * 60));
    // Without the option: a minute, or a fifth of the run if less. E.g. --minutes 2 gives 120 / 5
    // = 24 s, and --minutes 10 gives 60 s.
    const double warmUp = o.warmUpSeconds.value_or(std::min(60.0, o.minutes * 60 / 5));
    const auto hangAfter = std::chrono::seconds(o.hangSeconds);
    std::optional<Clock::time_point> firstCycleAt, baselineAt;
    Memory atFirstCycle, baseline;
    // Starting at the start time makes a run that never reaches a first cycle a hang as well.
    auto lastCycleAt = start;
    uint32_t lastCycles = 0;
    long valuesChanged = 0;
    std::optional<Clock::time_point> lastChangeAt;
    Clock::duration longestStill{};
    std::vector<uint32_t> values;
    std::map<std::u16string, long> changesByReference;
    auto nextReport = start + std::chrono::seconds(o.reportSeconds);
    auto nextPage = start + std::chrono::seconds(o.pageSeconds);
    bool hung = false;

    // Polls every 50 ms until the time is up, the connection ends, a hang is seen or a signal
    // comes.
    while (!ended && !g_interrupted) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto now = Clock::now();
        if (now - start >= runFor)
            break;
        const uint32_t cycles = Link().monitorCycles;
        // Any number of cycles since the last poll counts as one new cycle here.
        if (cycles != lastCycles) {
            lastCycles = cycles;
            lastCycleAt = now;
            std::vector<uint32_t> read;
            for (const ShownItem& item : items)
                read.push_back(CachedValue(item));
            bool changed = false;
            // The first cycle only takes the values; changes are counted from the second one on.
            if (!values.empty())
                for (size_t i = 0; i < read.size(); ++i)
                    if (read[i] != values[i]) {
                        changed = true;
                        ++valuesChanged;
                        ++changesByReference[ParameterText(items[i].ref.kind, items[i].ref.value, ranges)];
                    }
            // Also set at the first cycle, so the still time is counted from the first cycle, not
            // from the start.
            if (changed || !lastChangeAt)
                lastChangeAt = now;
            // Updated only at cycles, so stillness after the last cycle is not included.
            longestStill = std::max(longestStill, now - *lastChangeAt);
            values = std::move(read);
            // The first-cycle memory is printed for comparison; growth is measured from the
            // baseline instead.
            if (!firstCycleAt) {
                firstCycleAt = now;
                atFirstCycle = measure();
            }
        } else if (now - lastCycleAt >= hangAfter) {
            hung = true;
            break;
        }
        // Taken once, warmUp seconds after the first cycle.
        if (firstCycleAt && !baselineAt && now - *firstCycleAt >= std::chrono::duration<double>(warmUp)) {
            baselineAt = now;
            baseline = measure();
        }
        if (now >= nextReport) {
            // Advanced by a fixed step, so reports keep their schedule even when a poll comes
            // late.
            nextReport += std::chrono::seconds(o.reportSeconds);
            const Memory m = measure();
            std::cerr << "korvex-soak: " << Minutes(now - start) << " min: cycles " << cycles << ", recoveries "
                      << Link().recoveries << ", failed exchanges " << face->FailedExchanges() << ", values changed "
                      << valuesChanged << ", VmRSS self " << Kb(m.self.all) << ", plc " << Kb(m.plc.all) << std::endl;
        }
        // Moves the shown ladder page round the networks: with 3 networks it goes 0, 1, 2, 0. The
        // check on networks keeps the modulo away from zero.
        if (now >= nextPage && networks > 0) {
            nextPage += std::chrono::seconds(o.pageSeconds);
            shownPage = static_cast<int>((shownPage + 1) % static_cast<int>(networks));
        }
    }
    // Taken before going offline, so the waiting that follows is not counted in the run's time.
    const auto stoppedAt = Clock::now();
    const Memory atEnd = measure();
    // True when the connection ended by itself before the loop stopped.
    const bool endedEarly = ended.load();

    // Going offline ends the connection at its next yield; one that does not
    // end within the hang time hangs too (and is then left as it is).
    bool joined = false;
    // After a hang the link is left as it is; otherwise it is asked offline and given up to the
    // hang time, polled every 20 ms.
    if (!hung) {
        GoOffline();
        const auto deadline = Clock::now() + hangAfter;
        while (!ended && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        joined = ended.load();
        hung = !joined;
    }

    std::printf("soak report\n");
    std::printf("  minutes:            %s (asked %.2f)\n", Minutes(stoppedAt - start).c_str(), o.minutes);
    // Guards the cycles-a-minute figure against a division by zero.
    const double ranMinutes = std::chrono::duration<double>(stoppedAt - start).count() / 60.0;
    std::printf("  cycles:             %u (%.0f a minute)\n", Link().monitorCycles.load(),
                ranMinutes > 0 ? Link().monitorCycles.load() / ranMinutes : 0.0);
    std::printf("  recoveries:         %u\n", Link().recoveries.load());
    std::printf("  failed exchanges:   %ld (%ld of them page reads, retried by the page step)\n",
                face->FailedExchanges(), face->FailedPageReads());
    std::printf("  packages exchanged: %u\n", Link().messageCounter.load());
    std::printf("  values changed:     %ld", valuesChanged);
    const char* separator = " (";
    for (const auto& [reference, count] : changesByReference) {
        std::printf("%s%s %ld", separator, ToUtf8(reference).c_str(), count);
        separator = ", ";
    }
    std::printf("%s\n", changesByReference.empty() ? "" : ")");
    bool failed = false;
    // This flag is set whenever the link reports that line, at any time in the run.
    if (face->ProgramDiffers()) {
        // The PLC runs the project's own program: a difference is a misread.
        std::printf("  PROGRAM: the check said the PLC's program differs from the project\n");
        failed = true;
    }
    if (hung) {
        const double silent = std::chrono::duration<double>(stoppedAt - lastCycleAt).count();
        std::printf("  HANG: no monitoring cycle for %.0f s%s\n", silent,
                    joined || lastCycles == 0 ? "" : " (or the connection did not end when asked)");
        failed = true;
    }
    if (endedEarly) {
        const auto boxes = face->Boxes();
        // The reason shown is the last box, or else the last plain output line, with its line
        // breaks turned into spaces to keep it on one report line.
        std::u16string text = boxes.empty() ? face->LastLine() : boxes.back();
        std::replace(text.begin(), text.end(), u'\n', u' ');
        std::printf("  connection ended:   %s\n", ToUtf8(text).c_str());
        failed = true;
    } else if (!face->LoggedIn()) {
        std::printf("  never logged in\n");
        failed = true;
    }
    // Growth counts from the start measurement; true when it reaches the limit.
    auto line = [&](const char* name, const Resident& first, const Resident& from, const Resident& to) {
        std::printf("  VmRSS %-14s first cycle %s, start %s, end %s", name, Kb(first.all).c_str(), Kb(from.all).c_str(),
                    Kb(to.all).c_str());
        const bool known = from.all >= 0 && to.all >= 0;
        if (known)
            std::printf(", growth %+ld kB", to.all - from.all);
        if (from.anonymous >= 0 && to.anonymous >= 0)
            std::printf(" (RssAnon %ld -> %ld kB)", from.anonymous, to.anonymous);
        std::printf("\n");
        return known && to.all - from.all >= o.maxGrowthKb;
    };
    const bool selfGrew = line("korvex-soak:", atFirstCycle.self, baseline.self, atEnd.self);
    // Short-circuits, so with no PLC pid there is neither a line nor a check.
    const bool plcGrew = !simPid.empty() && line("korvex-plcsim:", atFirstCycle.plc, baseline.plc, atEnd.plc);
    if (baselineAt && firstCycleAt)
        std::printf("  (start: the first cycle + %.0f s of warm-up, %s min into the run)\n", warmUp,
                    Minutes(*baselineAt - start).c_str());
    else
        std::printf("  (no start measurement: the run ended before the warm-up did)\n");
    if (selfGrew || plcGrew) {
        std::printf("  MEMORY: grew by %ld kB or more\n", o.maxGrowthKb);
        failed = true;
    }
    // A run too short for its warm-up cannot show that memory holds still, so it fails.
    if (!baselineAt)
        failed = true;
    const double still = std::chrono::duration<double>(longestStill).count();
    std::printf("  longest time without a changed value: %.1f s\n", still);
    // Fails when nothing moved at all, or when the longest still stretch reached --still-seconds.
    if (valuesChanged == 0 || still >= o.stillSeconds) {
        std::printf("  VALUES: %s\n", valuesChanged == 0 ? "none of the watched values changed"
                                                         : "the watched values stood still too long");
        failed = true;
    }
    std::printf("  result:             %s\n", failed ? "FAILED" : "passed");
    // Flushed here because _Exit below skips the normal flushing at exit.
    std::fflush(stdout);
    // _Exit skips destructors and exit handlers, which leaves the still-running link thread
    // untouched.
    if (!joined)
        std::_Exit(1);  // a link thread that does not end cannot be joined
    // The sink is cleared only after the link threads are joined, because its lambda refers to
    // this function's locals.
    JoinLinkThreads();
    SetOnlineRefreshSink({});
    return failed ? 1 : 0;
}
