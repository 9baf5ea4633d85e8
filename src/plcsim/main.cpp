// korvex-plcsim: a PLC at the other end of a pseudo-terminal, for people
// without hardware and for tests. Prints the device path, then answers
// until interrupted.

#include <csignal>
#include <pthread.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

#include "core/common/ini_file.h"
#include "core/common/paths.h"
#include "core/common/text_conv.h"
#include "core/link/package.h"
#include "core/link/station_list.h"
#include "core/settings/link_settings.h"
#include "core/settings/module_catalogue.h"
#include "plcsim/plc_simulator.h"

namespace {

// Prints the option list to stdout for --help (exit 0), or to stderr after an unknown option (exit
// 2).
void Usage(std::FILE* out)
{
    std::fputs("usage: korvex-plcsim [OPTIONS]\n"
               "\n"
               "  --link PATH              make PATH a symbolic link to the device\n"
               "  --station N              answer as station N (default 1)\n"
               "  --stations LIST          answer as several PLCs on the one line, each with its\n"
               "                           own memory and state: 1,2,5 or 1-3 (state files get\n"
               "                           .N appended for all but the first)\n"
               "  --password TEXT          the password the PLC holds\n"
               "  --flash-protected        the flash refuses writes\n"
               "  --state FILE             keep the flash contents in FILE across restarts\n"
               "  --modules FILE           module catalogue for the reported hardware\n"
               "  --drop-every N           lose every Nth request\n"
               "  --corrupt-every N        damage the CRC of every Nth answer\n"
               "  --wrong-station-every N  answer every Nth request as another station\n"
               "  --delay-ms N             answer N ms late\n"
               "  --baud N                 pace the line at N bit/s (11 bits a byte)\n"
               "  --scan-ms N              scan the program every N ms while running (default 10)\n"
               "  --inputs FILE            take field inputs from FILE whenever it changes:\n"
               "                           lines like 10001=1 or 30001=123\n"
               "  --control                read control lines on standard input (set 10001=1,\n"
               "                           pause, run, step [N], status, get 10001 30001),\n"
               "                           each answered with one line on standard output\n"
               "  --program FILE           start with these code words in memory (hexadecimal,\n"
               "                           as korvex-cli code prints them)\n"
               "  --run                    start running\n"
               "  --stats                  at the end, the request and fault counts on stderr\n"
               "  -v                       one line per package on stderr\n"
               "  -h, --help               print these options and exit\n",
               out);
}

bool Number(const char* text, int& out)
{
    // Only a whole decimal string from 0 to 100000000 passes: empty text fails on text[0], and
    // "12x" leaves end at 'x' and fails. The upper bound keeps the cast to int exact.
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!text[0] || *end || v < 0 || v > 100000000)
        return false;
    out = static_cast<int>(v);
    return true;
}

// Whitespace-separated hexadecimal words, at most what the memory counters count.
bool ReadProgram(const char* path, std::vector<uint16_t>& out)
{
    std::FILE* f = std::fopen(path, "r");
    if (!f)
        return false;
    out.clear();
    char word[16];
    bool ok = true;
    // Each token is at most 15 characters, read as base 16 so "1A2F" is 0x1A2F. A token with a
    // non-hex character, a value above 0xFFFF, or a count that reaches 0xFFFF words sets ok to
    // false and ends the loop.
    while (ok && std::fscanf(f, "%15s", word) == 1) {
        char* end = nullptr;
        const unsigned long v = std::strtoul(word, &end, 16);
        ok = *end == '\0' && v <= 0xFFFF && out.size() < 0xFFFF;
        out.push_back(static_cast<uint16_t>(v));
    }
    std::fclose(f);
    // An empty file fails too, so --program never leaves zero words.
    return ok && !out.empty();
}

// Device paths and control answers share standard output, a line at a time.
std::mutex outMutex;

void PrintLine(const std::string& line)
{
    // The lock spans the write and the flush, so a device path from the simulator's callback and a
    // control answer from the reader thread never mix within a line. The flush lets a script
    // reading the pipe see each line at once.
    std::lock_guard lock(outMutex);
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Control lines until standard input ends; a line beyond the limit is
// refused whole.
void ReadControlLines(korvex::sim::PlcSimulator& plc)
{
    std::string line;
    bool tooLong = false;
    // Characters are taken one at a time. Once the kept text has passed kControlLineLimit, further
    // characters are dropped and the line is marked too long.
    for (int c; (c = std::getchar()) != EOF;) {
        if (c != '\n') {
            if (line.size() <= korvex::sim::kControlLineLimit)
                line.push_back(static_cast<char>(c));
            else
                tooLong = true;
            continue;
        }
        const std::string answer = tooLong ? std::string("error line too long") : plc.ControlLine(line);
        // An empty answer from ControlLine prints nothing, and text after the last newline at end
        // of input is never answered.
        if (!answer.empty())
            PrintLine(answer);
        line.clear();
        // Both are reset so the next line is judged on its own.
        tooLong = false;
    }
}

}  // namespace

// Reads the options into SimOptions, loads passwords and the module catalogue, starts the
// simulator, and publishes its device path. It then waits for a stop signal and tears down.
int main(int argc, char* argv[])
{
    korvex::sim::SimOptions options;
    std::string link;
    bool verbose = false;
    bool stats = false;
    bool control = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the following argument and advances i past it, so the loop does not read the value
        // as an option; a missing value exits with status 2.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "korvex-plcsim: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        auto number = [&](int& out) {
            const char* v = value();
            if (!Number(v, out)) {
                std::fprintf(stderr, "korvex-plcsim: bad number for %s: %s\n", a.c_str(), v);
                std::exit(2);
            }
        };
        int n = 0;
        if (a == "--link") {
            link = value();
        } else if (a == "--station") {
            number(n);
            // Number already refuses negatives, so only the top of 0..255 needs checking here.
            if (n > 255) {
                std::fprintf(stderr, "korvex-plcsim: station must be 0..255\n");
                return 2;
            }
            options.station = static_cast<uint8_t>(n);
            // Clearing the extra stations lets a later --station override an earlier --stations;
            // the last option given wins.
            options.otherStations.clear();
        } else if (a == "--stations") {
            const char* v = value();
            std::vector<uint8_t> stations;
            if (!korvex::ParseStationList(v, stations)) {
                std::fprintf(stderr, "korvex-plcsim: bad station list %s (like 1,2,5 or 1-3; stations 0..255)\n", v);
                return 2;
            }
            // The first station of the list becomes the main one and the rest answer alongside it.
            options.station = stations.front();
            options.otherStations.assign(stations.begin() + 1, stations.end());
        } else if (a == "--password") {
            options.password = value();
        } else if (a == "--flash-protected") {
            options.flashProtected = true;
        } else if (a == "--state") {
            options.stateFile = value();
        } else if (a == "--modules") {
            options.modulesFile = value();
        } else if (a == "--drop-every") {
            number(options.dropEvery);
        } else if (a == "--corrupt-every") {
            number(options.corruptEvery);
        } else if (a == "--wrong-station-every") {
            number(options.wrongStationEvery);
        } else if (a == "--delay-ms") {
            number(options.delayMs);
        } else if (a == "--baud") {
            number(options.baud);
        } else if (a == "--scan-ms") {
            number(options.scanMs);
            // Zero passes Number but is refused here, along with anything above 10000.
            if (options.scanMs < 1 || options.scanMs > 10000) {
                std::fprintf(stderr, "korvex-plcsim: scan time must be 1..10000 ms\n");
                return 2;
            }
        } else if (a == "--inputs") {
            options.inputsFile = value();
        } else if (a == "--control") {
            control = true;
        } else if (a == "--program") {
            const char* path = value();
            // ReadProgram clears options.program first, so a later --program replaces an earlier
            // one.
            if (!ReadProgram(path, options.program)) {
                std::fprintf(stderr, "korvex-plcsim: cannot read code words from %s\n", path);
                return 2;
            }
        } else if (a == "--run") {
            options.run = true;
        } else if (a == "--stats") {
            stats = true;
        } else if (a == "-v" || a == "--verbose") {
            verbose = true;
        } else if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "korvex-plcsim: unknown option %s\n", a.c_str());
            Usage(stderr);
            return 2;
        }
    }

    // The passwords as the user's settings file has them (the shipped ones
    // until the user has a file of their own), and the shipped module catalogue.
    {
        std::string settings = korvex::LinkSettingsPath();
        if (!korvex::PathExists(settings))
            settings = korvex::ShippedLinkSettingsPath();
        const auto ini = korvex::IniFile::Load(settings);
        // A file that does not parse passes null to LoadPlcPasswords.
        korvex::LoadPlcPasswords(ini ? &*ini : nullptr);
    }
    // An explicit --modules wins; the catalogue path is only used when that file exists.
    if (options.modulesFile.empty() && korvex::PathExists(korvex::ModuleCataloguePath()))
        options.modulesFile = korvex::ModuleCataloguePath();
    korvex::BuildOperationNameTable();
    // Without -v, options.log is left as it is and nothing is logged per package.
    if (verbose)
        options.log = [](const std::string& line) { std::fprintf(stderr, "plcsim: %s\n", line.c_str()); };

    // A fresh terminal after a client left the old one locked: the link is
    // turned to it in one step, so a client never finds no link at all, and
    // the new path is printed as the first one was.
    options.deviceChanged = [&link](const std::string& device) {
        if (!link.empty()) {
            // The new link is built beside the old one and renamed over it; rename replaces the
            // old link in one step.
            const std::string next = link + ".new";
            std::error_code ec;
            // Any .new left by an earlier failed attempt is removed first, and the error from a
            // missing one is ignored.
            std::filesystem::remove(next, ec);
            std::filesystem::create_symlink(device, next, ec);
            // The rename only runs if the link was made; any error from either step is reported,
            // but serving goes on.
            if (!ec)
                std::filesystem::rename(next, link, ec);
            if (ec)
                std::fprintf(stderr, "korvex-plcsim: cannot make the link %s: %s\n", link.c_str(),
                             ec.message().c_str());
        }
        // The path is printed even without --link, so a reader of stdout always learns the new
        // device.
        PrintLine(device);
    };
    // The signals that end us are taken by sigwait below, never by the serving thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    // The mask is set before the simulator starts, so any threads it creates inherit it and the
    // three signals reach only sigwait.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // The optional lets construction sit inside the try while the object lives until main ends.
    std::optional<korvex::sim::PlcSimulator> simulator;
    std::string device;
    try {
        simulator.emplace(options);
        device = simulator->Start();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvex-plcsim: %s\n", e.what());
        return 1;
    }
    if (!link.empty()) {
        std::error_code ec;
        // Only an existing symbolic link is removed; any other file at that path makes
        // create_symlink fail and the program exit 1.
        if (std::filesystem::is_symlink(link, ec))
            std::filesystem::remove(link, ec);
        std::filesystem::create_symlink(device, link, ec);
        if (ec) {
            std::fprintf(stderr, "korvex-plcsim: cannot make the link %s: %s\n", link.c_str(),
                         ec.message().c_str());
            return 1;
        }
    }
    PrintLine(device);
    // Blocked in reading when we end, which it need not see.
    if (control)
        std::thread([&plc = *simulator] { ReadControlLines(plc); }).detach();
    int received = 0;
    // Any of SIGINT, SIGTERM or SIGHUP ends the wait; received holds which one, but it is not
    // used.
    sigwait(&stopSignals, &received);
    korvex::sim::PlcSimulator& plc = *simulator;
    plc.Stop();
    if (stats) {
        // The counts are read only after Stop has returned.
        const korvex::sim::SimStats n = plc.Stats();
        std::fprintf(stderr, "korvex-plcsim: requests %llu, answered %llu, lost %llu, damaged %llu, ignored %llu\n",
                     static_cast<unsigned long long>(n.requests), static_cast<unsigned long long>(n.answered),
                     static_cast<unsigned long long>(n.dropped), static_cast<unsigned long long>(n.damaged),
                     static_cast<unsigned long long>(n.ignored));
    }
    if (!link.empty()) {
        std::error_code ec;
        // The link is removed on the way out; a failure is ignored.
        std::filesystem::remove(link, ec);
    }
    // The control reader may still be inside the simulator: it goes with us
    // before anything is taken apart.
    if (control) {
        // _Exit does not flush stdio buffers, so they are flushed first; it also skips
        // destructors, so the simulator is never destroyed under the reader.
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}
