// korvex-cli's commands on a running PLC's values: watch and write.

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "cli/cli_command.h"
#include "cli/link_cli_messages.h"
#include "cli/plc_command.h"
#include "core/common/link_state.h"
#include "core/common/text_conv.h"
#include "core/link/display_format.h"
#include "core/link/link_modes.h"
#include "core/link/live_value.h"
#include "core/link/monitor_cache.h"
#include "core/link/online_connection.h"
#include "core/link/status_pages.h"
#include "core/link/write_reference.h"
#include "core/project/project_data.h"
#include "core/project/project_parameters.h"

namespace korvex::cli {
namespace {

// Written only by OnInterrupt and never set back to 0; Watch polls it to end its loop and, at its
// end, to excuse an unreached --count.
volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) { g_interrupted = 1; }

// Prints the watched values once per update of the monitoring loop: a line
// whenever every reference has been read again since the last line.
int Watch(const Options& o, CliServices& face)
{
    if (!OpenCheckedProject(o))
        return 1;
    // refs and names stay parallel: names[i] is the text printed before '=' for refs[i].
    std::vector<Parameter> refs;
    std::vector<std::u16string> names;
    ReferenceRanges ranges;
    {
        // The ranges are copied under DataLock once, so the refresh sink and the print loop can
        // use them later without taking the lock.
        std::lock_guard lock(DataLock());
        ranges = ReferenceRanges::From(Project().configTable);
    }
    for (const auto& text : o.positional) {
        auto p = ParseStatusReference(FromUtf8(text), ranges);
        // A reference that does not parse is bad usage (exit 2), caught before any connection is
        // made.
        if (!p) {
            face.Fail(u"korvex-cli: " + FromUtf8(text));
            return 2;
        }
        refs.push_back(*p);
        names.push_back(ParameterText(p->kind, p->value, ranges));
    }
    const int format = o.format;
    // The stand-in view: it marks what it shows on every online refresh.
    SetOnlineRefreshSink([refs, format, ranges] {
        CollectingRequests() = true;
        for (const auto& r : refs)
            LiveValueText(r, format, true, TickCount(), ranges);
        CollectingRequests() = false;
    });
    // These handlers exist only around the online session; both signals go back to their default
    // action once the session is over.
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    std::atomic<bool> ended{false};
    long printed = 0;
    if (GoOnlineAndWait(face, ended, o.project.has_value())) {
        // Stamps start at 0 here, so the first line waits until every reference has a stamp other
        // than 0 that is also fresh.
        std::vector<uint32_t> last(refs.size(), 0);
        while (!ended && !g_interrupted && (!o.count || printed < *o.count)) {
            // The loop polls the monitor cache every 5 ms rather than waiting on a signal from the
            // link.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            bool all = true;
            std::vector<uint32_t> now(refs.size());
            for (size_t i = 0; i < refs.size(); ++i) {
                now[i] = MonitorRecord(*MonitorIndex(refs[i].kind, refs[i].value)).stamp;
                // One unchanged or stale stamp holds back the whole line: with last {10,15} and
                // now {10,20}, the first stamp is unchanged, so nothing is printed and last stays
                // as it was.
                all = all && now[i] != last[i] && IsFresh(now[i], TickCount());
            }
            if (!all)
                continue;
            last = now;
            std::u16string line;
            for (size_t i = 0; i < refs.size(); ++i) {
                if (i)
                    line += u' ';
                line += names[i] + u'=' + LiveValueText(refs[i], format, true, TickCount(), ranges);
            }
            face.Print(TerminalText(line));
            ++printed;
        }
        GoOffline();
    }
    JoinLinkThreads();
    SetOnlineRefreshSink({});
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    // Reaching fewer than --count lines is a failure unless the user interrupted: with --count 5,
    // a link that ends after 3 lines returns 1, while Ctrl-C after 3 lines returns 0 if nothing
    // else failed.
    if (!face.LoggedIn() || (o.count && printed < *o.count && !g_interrupted))
        return 1;
    return face.Failed() ? 1 : 0;
}

// Writes one value or force through the write-reference worker while online.
int Write(const Options& o, CliServices& face)
{
    if (!OpenCheckedProject(o))
        return 1;
    const std::u16string ref = FromUtf8(o.positional[0]);
    const std::u16string text = o.force ? std::u16string() : FromUtf8(o.positional[1]);
    // With --force no value argument is read, and the force byte takes the place of the format as
    // the worker's choice.
    const uint8_t choice = o.force ? *o.force : static_cast<uint8_t>(o.format);
    // An empty value (a script's unset variable) is a mistake, never a force.
    if (!o.force && text.empty()) {
        face.Fail(Text(msg::CliEmptyValue));
        return 1;
    }
    {
        std::lock_guard lock(DataLock());
        const ReferenceRanges ranges = ReferenceRanges::From(Project().configTable);
        // The items are built offline from the project's ranges, so a reference that yields
        // nothing fails before any connection is made.
        if ((o.force ? ReferenceForceItems(ref, choice, ranges) : ReferenceWriteItems(ref, text, choice, ranges))
                .empty()) {
            face.Fail(Text(msg::CliNothingToWrite));
            return 1;
        }
    }
    std::atomic<bool> ended{false};
    bool ok = false;
    if (GoOnlineAndWait(face, ended, o.project.has_value())) {
        // The worker gets the raw reference text and choice, not the items checked above.
        ok = o.force ? ForceReferenceWorker(ref, choice) : WriteReferenceWorker(ref, text, choice);
        if (ok)
            face.Report(Text(msg::CliWritten));
        GoOffline();
    }
    JoinLinkThreads();
    return ok && !face.Failed() ? 0 : 1;
}

int RunWatch(int argc, char* argv[]) { return RunPlcCommand(argc, argv, Watch); }
int RunWrite(int argc, char* argv[]) { return RunPlcCommand(argc, argv, Write); }

// Registered during static initialisation; this help text is what the usage prints under the PLC
// commands.
const CommandRegistrar kWatch({"watch", "", "", 0, nullptr, 0, "", RunWatch,
                               "  watch REF... [--format NAME] [--count N] [--project FILE]\n"
                               "                 print live values once per update (N lines, else until interrupted)\n"});
const CommandRegistrar kWrite({"write", "", "", 0, nullptr, 0, "", RunWrite,
                               "  write REF VALUE [--format NAME] | write REF --force | --release   [--project FILE]\n"
                               "                 write one value, or force or release a bit\n"
                               "                 (--project: also check that the PLC runs FILE's program)\n"});

}  // namespace
}  // namespace korvex::cli
