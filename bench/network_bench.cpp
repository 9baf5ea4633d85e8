// An upload through a serial device server against the same upload on the
// pseudo-terminal itself: the simulated PLC, paced at 19200 bit/s, holds a
// program of about 1000 words; ser2net on loopback passes its terminal as
// raw TCP. "pty_s" and "tcp_s" are the seconds of each upload, "ratio" is
// tcp over pty (target at most 1.25). Needs ser2net (scripts/setup installs
// it); without it the benchmark is skipped with that reason.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "bench_networks.h"
#include "bench_services.h"
#include "core/common/language.h"
#include "core/common/text_conv.h"
#include "core/common/ui_services.h"
#include "core/link/link_port.h"
#include "core/link/package.h"
#include "core/link/transfer.h"
#include "core/settings/link_settings.h"
#include "plcsim/plc_simulator.h"

// posix_spawnp receives this environment, so ser2net inherits the benchmark's PATH and other
// variables.
extern char** environ;

namespace {

using namespace korvex;

// The ser2net configuration writes 19200 on its own. Changing this constant alone leaves the
// device server at the old rate.
constexpr int kBaud = 19200;

using bench::NoServices;

// A loopback port nobody listens on right now.
int FreePort()
{
    // Binding with a zero port lets the kernel pick a free one, and getsockname reads it back. The
    // socket is closed before returning so that ser2net can bind that port itself.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), len);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// A successful connect on loopback shows that something accepts on the port. The constructor polls
// this until ser2net is up.
bool Listening(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// ser2net in the foreground, passing `device` as raw TCP on a loopback port.
class Ser2net {
public:
    // The configuration file is named by process id, so simultaneous runs do not share one.
    // kickolduser lets each new TCP connection replace the previous one, which matters because
    // every upload opens a new connection.
    explicit Ser2net(const std::string& device)
    {
        port_ = FreePort();
        config_ = "/tmp/korvex-bench-ser2net-" + std::to_string(::getpid()) + ".yaml";
        std::ofstream(config_) << "connection: &plc\n"
                               << "  accepter: tcp,127.0.0.1," << port_ << "\n"
                               << "  connector: serialdev," << device << ",19200e81,local\n"
                               << "  options:\n    kickolduser: true\n";
        // The foreground flags keep pid_ as the server process itself, so the destructor's SIGTERM
        // and waitpid reach it.
        const char* argv[] = {"ser2net", "-n", "-d", "-c", config_.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // ser2net's output is discarded so it does not mix with the benchmark's report.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // If the spawn fails, pid_ stays -1, so Running() is false and the benchmark is skipped.
        if (::posix_spawnp(&pid_, "ser2net", &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The wait lasts at most 100 × 50 ms, that is 5 s, for the port to accept connections.
        for (int i = 0; pid_ > 0 && i < 100 && !Listening(port_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The process is terminated and reaped. The configuration file is removed even when the spawn
    // failed.
    ~Ser2net()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        std::remove(config_.c_str());
    }
    // Running() requires both a spawned process and a port that accepts connections.
    bool Running() const { return pid_ > 0 && Listening(port_); }
    std::string Url() const { return "tcp://127.0.0.1:" + std::to_string(port_); }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string config_;
};

// Eight 128-word full networks plus the two closing words give the simulator 1026 program words.
sim::SimOptions PacedPlc()
{
    SetLanguage(LanguageEnglish);
    BuildOperationNameTable();
    SetPlcPasswords("KVEX", "korvexpl");
    sim::SimOptions o;
    o.baud = kBaud;
    for (int i = 0; i < 8; ++i) {
        const Network n = bench::FullNetwork();
        o.program.insert(o.program.end(), n.code.begin(), n.code.end());
    }
    o.program.push_back(0xF000);
    o.program.push_back(0xA000);
    return o;
}

// The seconds of one upload from `device`; negative when it failed.
double UploadFrom(const std::string& device)
{
    // The upload runs synchronously on this thread, timed from the start of UploadWorker to its
    // return.
    Settings().device = device;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = UploadWorker();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ok ? took : -1;
}

void UploadPtyAndTcp(benchmark::State& state)
{
    // The simulator must start before ser2net, because ser2net is given the pty path that Start
    // returns.
    sim::PlcSimulator plc(PacedPlc());
    ResetLinkSettings();
    Settings().baudRate = kBaud;
    const std::string pty = plc.Start();
    auto services = std::make_shared<NoServices>();
    // NoServices answers the upload's questions and keeps the last report. The previous services
    // are restored after the runs.
    auto previous = SetServices(services);
    Ser2net server(pty);
    if (!server.Running()) {
        state.SkipWithError("ser2net is not installed or did not start (scripts/setup installs it)");
        for (auto _ : state) {
        }
    } else {
        double pty_s = 0, tcp_s = 0;
        for (auto _ : state) {
            // Each iteration uploads the same program, first over the pty directly and then
            // through ser2net, so the two times are comparable.
            const double a = UploadFrom(pty);
            const double b = UploadFrom(server.Url());
            if (a < 0 || b < 0) {
                // The last report shown by the upload is added to the skip reason.
                state.SkipWithError(("the upload failed: " + services->lastReport).c_str());
                break;
            }
            pty_s += a;
            tcp_s += b;
        }
        const double runs = static_cast<double>(state.iterations());
        state.counters["pty_s"] = pty_s / runs;
        state.counters["tcp_s"] = tcp_s / runs;
        // The ratio is 0 instead of a division by zero when no pty time was measured.
        state.counters["ratio"] = pty_s > 0 ? tcp_s / pty_s : 0;
    }
    // The previous services, a stopped simulator and default link settings are restored for the
    // benchmarks that follow.
    SetServices(previous);
    plc.Stop();
    ResetLinkSettings();
}
BENCHMARK(UploadPtyAndTcp)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
