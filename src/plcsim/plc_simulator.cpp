/*
 * Serves a simulated PLC, and any further stations sharing its line, over a pseudo-terminal. Start
 * opens the terminal and a wake pipe, then runs two threads: Serve gathers bytes and lets
 * TakeFrame cut frames by announced length and CRC, and ScanLoop feeds field inputs and scans the
 * program. The other stations run only a scan thread and are reached through this one's
 * HandleFrame. Answer applies the drop, wrong-station, corrupt and delay faults around
 * HandleFrame, which builds the reply from AnswerPackage under stateMutex_, and Send writes it
 * paced at the baud rate. Stop wakes both threads through the pipe and scanWake_, joins them, and
 * only then closes the descriptors.
 */
#include "plcsim/plc_simulator.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "core/common/crc16.h"
#include "core/common/text_conv.h"
#include "core/link/package.h"
#include "core/plcconfig/config_table.h"
#include "plcsim/sim_program.h"
#include "plcsim/sim_rack.h"

namespace korvex::sim {
namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

// True when the last two bytes are the CRC of all before them, low byte first; a frame shorter
// than four bytes never passes.
bool CrcHolds(const uint8_t* b, size_t n)
{
    if (n < 4)
        return false;
    const uint16_t crc = Crc16(b, n - 2);
    return b[n - 2] == (crc & 0xFF) && b[n - 1] == (crc >> 8);
}

// Appends the CRC low byte first, the order CrcHolds checks.
void AppendCrc(Bytes& b)
{
    const uint16_t crc = Crc16(b);
    b.push_back(static_cast<uint8_t>(crc & 0xFF));
    b.push_back(static_cast<uint8_t>(crc >> 8));
}

// Time a run of bytes takes on the line at 11 bits a byte: 8 bytes at 9600 baud take
// 8*11*1000000/9600 = 9166 µs. A baud of zero or less costs nothing.
std::chrono::microseconds WireTime(size_t bytes, int baud)
{
    return std::chrono::microseconds(baud > 0 ? static_cast<long long>(bytes) * 11 * 1000000 / baud : 0);
}

// Leaves the terminal's mode alone when its attributes cannot be read.
void SetRaw(int fd)
{
    termios t{};
    if (::tcgetattr(fd, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(fd, TCSANOW, &t);
    }
}

}  // namespace

PlcSimulator::PlcSimulator(SimOptions options)
    : options_(std::move(options)),
      dropEvery_(options_.dropEvery),
      corruptEvery_(options_.corruptEvery),
      wrongStationEvery_(options_.wrongStationEvery),
      delayMs_(options_.delayMs)
{
    machine_.flashProtected = options_.flashProtected;
    machine_.stateFile = options_.stateFile;
    if (!options_.inputsFile.empty())
        inputs_.emplace(options_.inputsFile);

    // A PLC fresh from the factory: the new-project table with its own type name.
    ConfigTable table = NewConfigTable();
    // Fills the configuration from the new-project table; the type name, run state, password and
    // program counters are overwritten below.
    std::copy(table.begin(), table.end(), state_.config.begin());
    // A zeroed table serves only to encode the type name; just its type-name words are copied
    // over.
    ConfigTable named{};
    SetTypeName(named, "KORVEX-SIM 5.1");
    for (int i = 0; i < cfg::TypeNameWords; ++i)
        state_.config[cfg::TypeName + i] = named[cfg::TypeName + i];
    state_.config[cfg::RunState] = 0;
    state_.systemMap = BuildSystemMap(options_.modulesFile.empty() ? std::vector<RackModule>{}
                                                                   : ReadModuleCatalogue(options_.modulesFile));
    state_.userMap = EmptyMap();
    state_.UpdateProgramCounters();
    // A readable state file replaces the configuration, program, latch and user map set so far,
    // and becomes the flash contents; the system map stays the one built here.
    if (!options_.stateFile.empty())
        if (auto image = ReadStateFile(options_.stateFile))
            state_.LoadImage(*image);
    // A program given in the options wins over the one from the state file, and is converted to
    // the PLC's form before the counters are updated.
    if (!options_.program.empty()) {
        state_.program = options_.program;
        ToPlcForm(state_.program);
        state_.UpdateProgramCounters();
    }
    // The run and password options come after the state file, so they override what it held.
    if (options_.run)
        state_.config[cfg::RunState] = 1;
    if (!options_.password.empty()) {
        auto words = PasswordWordsFromBytes(EncodePasswordBytes(options_.password));
        for (int i = 0; i < cfg::PasswordWords; ++i)
            state_.config[cfg::Password + i] = words[i];
    }
    // Each other station gets a copy of these options, faults and log included. A station equal to
    // ours, or one already created, is skipped, so duplicates in the list make one PLC.
    for (uint8_t station : options_.otherStations) {
        if (station == options_.station || Station(station))
            continue;
        SimOptions other = options_;
        other.station = station;
        // Clearing the list keeps the copies from creating stations of their own, and only the
        // terminal's owner reports device changes.
        other.otherStations.clear();
        other.deviceChanged = nullptr;
        // For station 3, a state file "plc.img" becomes "plc.img.3".
        if (!other.stateFile.empty())
            other.stateFile += "." + std::to_string(station);
        others_.push_back(std::make_unique<PlcSimulator>(std::move(other)));
    }
}

// Searches this simulator and its direct others. The others have empty lists, so the lookup never
// goes deeper.
PlcSimulator* PlcSimulator::Station(uint8_t station)
{
    if (station == options_.station)
        return this;
    for (auto& other : others_)
        if (other->options_.station == station)
            return other.get();
    return nullptr;
}

// Used for the other stations, which have no terminal of their own: only the scan thread runs, and
// setting running_ lets Stop join it.
void PlcSimulator::StartScanning()
{
    running_ = true;
    scanThread_ = std::thread([this] { ScanLoop(); });
}

PlcSimulator::~PlcSimulator() { Stop(); }

int PlcSimulator::OpenTerminal(std::string& path)
{
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    SetRaw(slave);
    // The link opens the device itself (and exclusively); keeping our own
    // slave descriptor would stand in its way.
    ::close(slave);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    path = name;
    return master;
}

std::string PlcSimulator::Start()
{
    // Calling again while running starts nothing and returns the current path.
    if (running_)
        return DevicePath();
    std::string path;
    master_ = OpenTerminal(path);
    // The wake pipe lets Stop interrupt Serve's poll and Answer's delay. On failure the new
    // terminal is closed and master_ reset, so Stop finds nothing to close.
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(master_);
        master_ = -1;
        throw std::runtime_error("pipe failed");
    }
    {
        std::lock_guard lock(deviceMutex_);
        devicePath_ = path;
    }
    // The other stations' scan threads start before this one's threads.
    for (auto& other : others_)
        other->StartScanning();
    running_ = true;
    thread_ = std::thread([this] { Serve(); });
    scanThread_ = std::thread([this] { ScanLoop(); });
    return path;
}

void PlcSimulator::ReopenIfLocked()
{
    const std::string path = DevicePath();
    // Probes by opening the device path itself, as a client would.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        // We may open it (nobody marked it, or we may pass the mark): a
        // stale mark is cleared so that a less privileged client gets in.
        int exclusive = 0;
        if (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive)
            ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        return;
    }
    // Any failure other than EBUSY is not the exclusive mark, so nothing is done.
    if (errno != EBUSY)
        return;
    // A client that opened the device just now holds the mark rightly.
    pollfd p{master_, POLLIN, 0};
    // POLLHUP on our end means no client has the slave open, so the mark is stale. A zero timeout
    // makes this a check without waiting.
    if (::poll(&p, 1, 0) < 0 || !(p.revents & POLLHUP))
        return;
    std::string fresh;
    int master = -1;
    try {
        master = OpenTerminal(fresh);
    } catch (const std::exception&) {
        return;  // no terminal to be had: the old one stays, locked
    }
    ::close(master_);
    master_ = master;
    {
        std::lock_guard lock(deviceMutex_);
        devicePath_ = fresh;
    }
    Log("the terminal " + path + " was left locked; now " + fresh);
    if (options_.deviceChanged)
        options_.deviceChanged(fresh);
}

void PlcSimulator::Stop()
{
    // exchange lets only the first call go on; a second call, or one on a simulator never started,
    // returns at once.
    if (!running_.exchange(false))
        return;
    // One byte on the wake pipe makes Serve leave its loop and cuts short Answer's delay wait.
    if (wake_[1] >= 0) {
        [[maybe_unused]] ssize_t k = ::write(wake_[1], "x", 1);
    }
    {
        // Notifying under scanMutex_ keeps the signal from falling between ScanLoop's check of
        // running_ and its wait.
        std::lock_guard lock(scanMutex_);
        scanWake_.notify_all();
    }
    // The threads are joined before any descriptor closes, so neither thread uses a closed one.
    // The other stations are stopped after ours.
    if (thread_.joinable())
        thread_.join();
    if (scanThread_.joinable())
        scanThread_.join();
    for (auto& other : others_)
        other->Stop();
    // The other stations never opened a terminal, so their master_ is -1 and they close nothing
    // here.
    if (master_ >= 0) {
        ::close(master_);
        ::close(wake_[0]);
        ::close(wake_[1]);
    }
    master_ = wake_[0] = wake_[1] = -1;
}

void PlcSimulator::SetFlashProtected(bool on)
{
    std::lock_guard lock(stateMutex_);
    machine_.flashProtected = on;
}

void PlcSimulator::SetOperationFault(int code, OperationFault fault, int after)
{
    std::lock_guard lock(faultMutex_);
    // seen restarts at zero, so `after` counts from this call.
    faultRule_ = FaultRule{code, fault, after, 0};
}

std::optional<PlcSimulator::OperationFault> PlcSimulator::OperationFaultFor(uint8_t code)
{
    std::lock_guard lock(faultMutex_);
    if (faultRule_.code != code)
        return std::nullopt;
    // seen counts every request of the code. With after 1, the first request passes, and the
    // second and every later one meets the fault. A code of -1 never matches any byte.
    if (faultRule_.seen++ < faultRule_.after)
        return std::nullopt;
    return faultRule_.fault;
}

SimStats PlcSimulator::Stats() const
{
    std::lock_guard lock(statsMutex_);
    return stats_;
}

void PlcSimulator::Log(const std::string& line) const
{
    if (options_.log)
        options_.log(line);
}

std::optional<Bytes> PlcSimulator::HandleFrame(const Bytes& frame)
{
    // A frame whose first byte names another station on this line is handed to that simulator,
    // which answers under its own state lock.
    if (!frame.empty() && frame[0] != options_.station)
        if (PlcSimulator* other = Station(frame[0]))
            return other->HandleFrame(frame);
    // Six bytes is the least a request has: station, function 13, operation code, marker and two
    // CRC bytes. Anything else gets silence.
    if (frame.size() < 6 || !CrcHolds(frame.data(), frame.size()) || frame[0] != options_.station ||
        frame[1] != 13)
        return std::nullopt;
    Bytes package(frame.begin() + 2, frame.end() - 2);
    sim::Answer a;
    {
        std::lock_guard lock(stateMutex_);
        a = AnswerPackage(state_, machine_, package);
    }
    // An exception answer is station, 0x8D and the code; a normal one is station, 13 and the
    // package. Each is closed by its CRC.
    Bytes out = {options_.station};
    if (a.exception) {
        out.push_back(0x8D);
        out.push_back(a.exceptionCode);
    } else {
        out.push_back(13);
        out.insert(out.end(), a.package.begin(), a.package.end());
    }
    AppendCrc(out);
    return out;
}

bool PlcSimulator::TakeFrame(Bytes& pending)
{
    // At least six bytes are needed before the code and marker can be read.
    if (pending.size() < 6)
        return false;
    // The marker fixes the payload length only modulo 256, so lengths base, base+256 and so on are
    // tried until a CRC holds. With base 4 the candidate frames are 10, 266 and 522 bytes. When
    // none holds yet, the bytes stay pending for more to arrive.
    const size_t base = RequestPayloadLength(pending[2], pending[3]);
    for (size_t len = base; 6 + len <= pending.size(); len += 256) {
        const size_t n = 6 + len;
        if (!CrcHolds(pending.data(), n))
            continue;
        Bytes frame(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(n));
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(n));
        Answer(frame);
        return true;
    }
    return false;
}

void PlcSimulator::Answer(const Bytes& request)
{
    // Only frames with a good CRC reach here. Those for no station on this line, or with a
    // function other than 13, are only counted as ignored.
    if (!Station(request[0]) || request[1] != 13) {
        std::lock_guard lock(statsMutex_);
        ++stats_.ignored;
        return;
    }
    uint64_t n;
    {
        std::lock_guard lock(statsMutex_);
        // n numbers the requests across all stations served here, and each every-N fault uses it:
        // with dropEvery 3, requests 3, 6 and 9 are lost.
        n = ++stats_.requests;
    }
    const std::u16string name = OperationName(request[2]);
    std::string opText = name.empty() ? "#" + std::to_string(request[2]) : ToUtf8(name);
    if (!others_.empty())
        opText = "station " + std::to_string(request[0]) + ": " + opText;
    // An interval of zero or less never fires.
    auto every = [n](int k) { return k > 0 && n % static_cast<uint64_t>(k) == 0; };
    const std::optional<OperationFault> ruled = OperationFaultFor(request[2]);
    // A dropped request is neither executed nor answered, and its wire time is not spent.
    if (every(dropEvery_) || ruled == OperationFault::Drop) {
        {
            std::lock_guard lock(statsMutex_);
            ++stats_.dropped;
        }
        Log(opText + ": dropped");
        return;
    }
    // The request's own wire time passes before it is executed.
    std::this_thread::sleep_for(WireTime(request.size(), options_.baud));
    auto answer = HandleFrame(request);
    if (!answer)
        return;
    std::string fault;
    // The station byte is raised by one (255 wraps to 0) and the CRC redone, so the answer is well
    // formed but comes from a different station.
    if (every(wrongStationEvery_) || ruled == OperationFault::WrongStation) {
        (*answer)[0] = static_cast<uint8_t>(request[0] + 1);
        answer->resize(answer->size() - 2);
        AppendCrc(*answer);
        fault = " (other station)";
    }
    // Applied after the wrong-station change, so both can hit one answer. Flipping bits in the
    // last CRC byte makes the CRC fail.
    if (every(corruptEvery_) || ruled == OperationFault::Corrupt) {
        answer->back() ^= 0x5A;
        fault += " (bad CRC)";
    }
    if (int d = delayMs_; d > 0) {
        // Waits on the wake pipe, so that Stop() need not sit out the delay.
        pollfd p{wake_[0], POLLIN, 0};
        ::poll(&p, 1, d);
        // A stop during the delay ends the request without sending.
        if (!running_)
            return;
    }
    // The logged sizes are payload bytes: each frame less station, function, code, marker and CRC.
    const bool exception = (*answer)[1] == 0x8D;
    Log(opText + ": " + std::to_string(request.size() - 6) + " -> " +
        (exception ? "exception " + std::to_string((*answer)[2]) : std::to_string(answer->size() - 6) + " bytes") +
        fault);
    Send(std::move(*answer));
    std::lock_guard lock(statsMutex_);
    ++stats_.answered;
    // damaged counts an answer once, even when both faults hit it.
    stats_.damaged += !fault.empty();
}

void PlcSimulator::Send(Bytes frame)
{
    // Paces the frame as if it were sent at the baud rate; a baud of zero writes it all at once. A
    // stop ends the sending midway.
    const auto start = Clock::now();
    size_t sent = 0;
    while (sent < frame.size() && running_) {
        size_t due = frame.size();
        if (options_.baud > 0) {
            // Byte i has crossed the line at start + (i + 1) wire times.
            const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
            // due is how many bytes have had their wire time: after 2 ms at 9600 baud,
            // 2000*9600/11000000 = 1 byte.
            due = std::min(frame.size(), static_cast<size_t>(elapsed.count() * options_.baud / 11000000));
            if (due <= sent) {
                // With nothing due, sleeps until the next byte's time.
                std::this_thread::sleep_until(start + WireTime(sent + 1, options_.baud));
                continue;
            }
        }
        ssize_t k = ::write(master_, frame.data() + sent, due - sent);
        if (k > 0) {
            sent += static_cast<size_t>(k);
        } else if (k < 0 && errno == EAGAIN) {
            // A full terminal buffer is waited on for up to 50 ms before the next try.
            pollfd p{master_, POLLOUT, 0};
            ::poll(&p, 1, 50);
        } else if (!(k < 0 && errno == EINTR)) {
            return;  // nobody at the other end
        }
    }
}

void PlcSimulator::ScanLoop()
{
    // A scanMs of zero or less scans every millisecond.
    const auto period = std::chrono::milliseconds(options_.scanMs > 0 ? options_.scanMs : 1);
    auto last = Clock::now();
    std::string inputsError;
    // The loop holds scanMutex_ except while waiting, so Stop's notify can only arrive while the
    // thread waits.
    std::unique_lock wait(scanMutex_);
    while (running_) {
        scanWake_.wait_for(wait, period, [this] { return !running_; });
        if (!running_)
            break;
        // elapsed counts whole milliseconds: with 10.7 ms gone, the scan gets 10 and last moves on
        // 10, so 0.7 ms carries over.
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last).count();
        last += std::chrono::milliseconds(elapsed);  // the part of a millisecond left counts next time
        // The file is read outside the PLC's lock: the link is served meanwhile.
        std::optional<std::vector<InputSetting>> settings;
        if (inputs_) {
            settings = inputs_->Check();
            // An inputs error is printed only when it changes, not on every scan.
            if (inputs_->Error() != inputsError) {
                inputsError = inputs_->Error();
                if (!inputsError.empty())
                    std::fprintf(stderr, "korvex-plcsim: inputs %s\n", inputsError.c_str());
            }
        }
        std::lock_guard lock(stateMutex_);
        // Inputs are applied even while paused, under the state lock.
        if (settings)
            InputsChannel(state_).Apply(*settings);
        // Paused, the time goes by unseen by the program.
        if (!paused_)
            ScanOnce(static_cast<uint32_t>(elapsed));
    }
}

void PlcSimulator::ScanOnce(uint32_t elapsedMs)
{
    // The engine scans on every call; scans and simulated time count only when the PLC is running
    // after the scan.
    engine_.Scan(state_, elapsedMs);
    if (state_.Running()) {
        ++scans_;
        simulatedMs_ += elapsedMs;
    }
}

ScanStatus PlcSimulator::StatusLocked() const
{
    // Callers hold stateMutex_.
    ScanStatus s;
    s.scans = scans_;
    s.simulatedMs = simulatedMs_;
    s.paused = paused_;
    s.plcRunning = state_.Running();
    return s;
}

ScanStatus PlcSimulator::Status() const
{
    std::lock_guard lock(stateMutex_);
    return StatusLocked();
}

void PlcSimulator::SetPaused(bool paused)
{
    std::lock_guard lock(stateMutex_);
    paused_ = paused;
}

ScanStatus PlcSimulator::Step(uint32_t scans)
{
    std::lock_guard lock(stateMutex_);
    // Pausing first keeps the scan thread from adding its own time. Each scan gets scanMs (at
    // least 1), so Step(5) at 10 ms adds 50 ms while running. The lock is held across all the
    // scans, so requests wait until they are done.
    paused_ = true;
    const uint32_t scanMs = static_cast<uint32_t>(options_.scanMs > 0 ? options_.scanMs : 1);
    for (uint32_t i = 0; i < scans; ++i)
        ScanOnce(scanMs);
    return StatusLocked();
}

std::string PlcSimulator::ControlLine(std::string_view line)
{
    const auto command = ParseControlLine(line);
    // A line the parser yields nothing for gets an empty answer.
    if (!command)
        return {};
    using Kind = ControlCommand::Kind;
    switch (command->kind) {
    case Kind::Invalid:
        return "error " + command->error;
    case Kind::Set: {
        std::lock_guard lock(stateMutex_);
        InputsChannel(state_).Apply(command->settings);
        return FormatScanStatus(StatusLocked());
    }
    // Get answers with the current value of each named input, not with the scan status.
    case Kind::Get: {
        std::lock_guard lock(stateMutex_);
        std::vector<InputSetting> values = command->settings;
        for (InputSetting& v : values)
            v.value = InputsChannel(state_).Value(v);
        return FormatInputValues(values);
    }
    // Pause and Run, like Status, answer with the scan status after the change.
    case Kind::Pause:
    case Kind::Run:
        SetPaused(command->kind == Kind::Pause);
        break;
    case Kind::Step:
        return FormatScanStatus(Step(command->scans));
    case Kind::Status:
        break;
    }
    return FormatScanStatus(Status());
}

void PlcSimulator::Serve()
{
    Bytes pending;
    auto lastByte = Clock::now();
    // Whether the last client has gone since we last looked at the terminal
    // (none had it at the start).
    bool hungUp = true;
    while (running_) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        // Polls every 20 ms while a partial frame waits, so the 100 ms quiet rule is checked
        // promptly, and every 200 ms otherwise.
        int r = ::poll(fds, 2, pending.empty() ? 200 : 20);
        // A readable wake pipe means Stop was called.
        if (!running_ || (r > 0 && (fds[1].revents & POLLIN)))
            break;
        // A poll without hangup, timeouts included, shows that a client has the device open.
        if (r >= 0 && !(fds[0].revents & (POLLHUP | POLLERR)))
            hungUp = false;
        if (r > 0 && (fds[0].revents & POLLIN)) {
            uint8_t buf[4096];
            ssize_t k = ::read(master_, buf, sizeof buf);
            if (k > 0) {
                pending.insert(pending.end(), buf, buf + k);
                lastByte = Clock::now();
                // Takes every complete frame; continue skips the quiet check because a byte just
                // arrived.
                while (TakeFrame(pending)) {
                }
                continue;
            }
        }
        // POLLHUP keeps coming while no client has the device, so the 20 ms sleep keeps this from
        // spinning. ReopenIfLocked runs only on the first hangup after a client was present, and
        // partial bytes are dropped.
        if (r > 0 && (fds[0].revents & (POLLHUP | POLLERR))) {
            // Nobody has the device open: wait for the link to come.
            if (!hungUp)
                ReopenIfLocked();
            hungUp = true;
            pending.clear();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        // A line quiet for 100 ms ends whatever did not make a frame.
        if (!pending.empty() && Clock::now() - lastByte > std::chrono::milliseconds(100)) {
            // Leftover bytes count once as ignored, however many there are.
            std::lock_guard lock(statsMutex_);
            ++stats_.ignored;
            pending.clear();
        }
    }
}

}  // namespace korvex::sim
