#include "core/link/link_port.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "core/common/crc16.h"
#include "core/common/error_text.h"
#include "core/common/text_conv.h"
#include "core/link/link_messages.h"
#include "core/link/port_access.h"

namespace korvex {
namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const MessageText& m) { throw ErrorText(Text(m)); }

// The line itself failed (an adapter pulled, the other end of a pseudo-
// terminal closed): the exchange's own text first, then which device and
// why, so the user can tell a lost line from a silent PLC.
[[noreturn]] void FailOnLine(const MessageText& m, const std::string& device, const std::u16string& reason)
{
    throw ErrorText(Text(m) + u" (" + FromUtf8(device) + u": " + reason + u")");
}

std::u16string SystemReason(int error) { return FromUtf8(std::strerror(error)); }

int NonNegative(int32_t v) { return v < 0 ? 0 : v; }

speed_t SpeedOf(int baud)
{
    switch (baud) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return B0;
    }
}

// Milliseconds left until `deadline`, never negative.
int MsUntil(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// poll() for one event with EINTR handled; returns the revents (0 on time-out, -1 on error).
int WaitFor(int fd, short events, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pollfd p{fd, events, 0};
        int r = ::poll(&p, 1, timeoutMs);
        if (r > 0)
            return p.revents;
        if (r == 0)
            return 0;
        if (errno != EINTR)
            return -1;
        timeoutMs = MsUntil(deadline);
    }
}

// A pseudo-terminal has no parity bit: the kernel drops PARENB and the C
// library then reports the whole setting as refused. Everything else must
// have been taken as asked.
bool OnlyParityRefusedByPty(int fd, const termios& asked)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !IsPseudoTerminal(st))
        return false;
    termios now{};
    if (::tcgetattr(fd, &now) != 0)
        return false;
    const tcflag_t parity = PARENB | PARODD | CMSPAR;
    return (now.c_cflag & ~parity) == (asked.c_cflag & ~parity) && now.c_iflag == asked.c_iflag &&
           now.c_oflag == asked.c_oflag && now.c_lflag == asked.c_lflag &&
           ::cfgetospeed(&now) == ::cfgetospeed(&asked);
}

}  // namespace

bool IsCompleteAnswer(const uint8_t* bytes, size_t size, const AnswerShape& shape)
{
    if (!shape.known || size < 6 || bytes[0] != shape.station || bytes[1] != 13)
        return false;
    const size_t payload = shape.wordMarker ? 2u * bytes[3] : bytes[3];
    if (size != 4 + payload + 2)
        return false;
    const uint16_t crc = Crc16(bytes, size - 2);
    return bytes[size - 2] == (crc & 0xFF) && bytes[size - 1] == (crc >> 8);
}

int AnswerDeadlineMs(int firstWait, const AnswerShape& shape, int baudRate, int interval)
{
    constexpr long long kBitsPerByte = 11;
    constexpr long long kMarginMs = 1000;
    const long long longest = !shape.known ? LinkPort::kBufferSize : 4 + (shape.wordMarker ? 2 * 255 : 255) + 2;
    const long long baud = baudRate > 0 ? baudRate : 1;
    const long long frameMs = (longest * kBitsPerByte * 1000 + baud - 1) / baud;
    const long long total = std::max(firstWait, 0) + frameMs + std::max(interval, 0) + kMarginMs;
    return static_cast<int>(std::min<long long>(total, std::numeric_limits<int>::max()));
}

namespace {
std::atomic<ReadRule> g_readRule{ReadRule::FrameComplete};
}  // namespace

void SetReadRule(ReadRule rule) { g_readRule = rule; }
ReadRule CurrentReadRule() { return g_readRule; }

bool ConfigureLine(termios& t, int baudRate, int parity)
{
    const speed_t speed = SpeedOf(baudRate);
    if (speed == B0 || parity < 0 || parity > 4)
        return false;
    ::cfmakeraw(&t);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | PARMRK);
    switch (parity) {
    case 1: t.c_cflag |= PARENB | PARODD; break;
    case 2: t.c_cflag |= PARENB; break;
    case 3: t.c_cflag |= PARENB | CMSPAR | PARODD; break;  // mark: the parity bit always 1
    case 4: t.c_cflag |= PARENB | CMSPAR; break;           // space: always 0
    default: break;
    }
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    return ::cfsetispeed(&t, speed) == 0 && ::cfsetospeed(&t, speed) == 0;
}

PortParams PortParamsFrom(const LinkSettings& s)
{
    PortParams p;
    p.portNumber = s.port;
    p.device = s.device;
    p.baudRate = s.baudRate;
    p.parity = s.parity;
    p.timeWait = NonNegative(s.timeWait);
    p.readInterval = NonNegative(s.readIntervalTimeout);
    p.readTotalMultiplier = NonNegative(s.readTotalTimeoutMultiplier);
    p.readTotalConstant = NonNegative(s.readTotalTimeoutConstant);
    p.writeTotalMultiplier = NonNegative(s.writeTotalTimeoutMultiplier);
    p.writeTotalConstant = NonNegative(s.writeTotalTimeoutConstant);
    p.netTimeWait = NonNegative(s.netTimeWait);
    p.connectTimeout = NonNegative(s.netConnectTimeout);
    return p;
}

namespace {

// The serial port itself: a tty under termios.
class TtyDevice : public LineDevice {
public:
    explicit TtyDevice(int fd) : fd_(fd) { haveErrorCounts_ = ReadLineErrors(lastErrors_); }
    ~TtyDevice() override
    {
        // The exclusive mark would outlive us on a pseudo-terminal whose
        // other end stays open, and keep the next open out.
        ::ioctl(fd_, TIOCNXCL);
        ::close(fd_);
    }
    int Fd() const override { return fd_; }
    void DiscardInput() override { ::tcflush(fd_, TCIFLUSH); }
    void DiscardOutput() override { ::tcflush(fd_, TCOFLUSH); }
    ssize_t Read(uint8_t* buffer, size_t size) override { return ::read(fd_, buffer, size); }
    bool TakeLineError() override
    {
        if (!haveErrorCounts_)
            return false;
        LineErrors now;
        if (!ReadLineErrors(now))
            return false;
        bool changed = !(now == lastErrors_);
        lastErrors_ = now;
        return changed;
    }

private:
    struct LineErrors {
        uint64_t frame = 0, parity = 0, overrun = 0, brk = 0, bufOverrun = 0;
        bool operator==(const LineErrors&) const = default;
    };
    bool ReadLineErrors(LineErrors& out) const
    {
        serial_icounter_struct c{};
        if (::ioctl(fd_, TIOCGICOUNT, &c) != 0)
            return false;  // not a UART (a pseudo-terminal, for one): no line errors to see
        out.frame = static_cast<uint64_t>(c.frame);
        out.parity = static_cast<uint64_t>(c.parity);
        out.overrun = static_cast<uint64_t>(c.overrun);
        out.brk = static_cast<uint64_t>(c.brk);
        out.bufOverrun = static_cast<uint64_t>(c.buf_overrun);
        return true;
    }

    int fd_;
    bool haveErrorCounts_ = false;
    LineErrors lastErrors_;
};

}  // namespace

LinkPort::~LinkPort() { Close(); }

bool LinkPort::Open(const PortParams& params)
{
    // Refused before the system is asked anything.
    openError_.clear();
    if (params.device.empty() && (params.portNumber < 1 || params.portNumber > 1024)) {
        openError_ = "COM" + std::to_string(params.portNumber) + ": no such port number";
        return false;
    }
    device_ = params.device.empty() ? "/dev/ttyS" + std::to_string(params.portNumber - 1) : params.device;
    const speed_t speed = SpeedOf(params.baudRate);
    if (speed == B0 || params.parity < 0 || params.parity > 4) {
        openError_ = device_ + ": unsupported line settings (" + std::to_string(params.baudRate) + " bit/s, parity " +
                     std::to_string(params.parity) + ")";
        return false;
    }
    Close();
    if (IsNetworkDevice(device_)) {
        NetAddress address;
        std::u16string why;
        if (!ParseNetAddress(device_, address)) {
            openError_ = device_ + ": " + ToUtf8(Text(msg::NetBadAddress));
            return false;
        }
        NetOpenParams net;
        net.baudRate = params.baudRate;
        net.parity = params.parity;
        net.connectTimeout = params.connectTimeout;
        line_ = OpenNetworkDevice(address, net, why);
        if (!line_) {
            openError_ = device_ + ": " + ToUtf8(why);
            return false;
        }
        params_ = params;
        return true;
    }
    auto systemError = [&](int error) {
        openError_ = error == EACCES || error == EPERM ? PortNotAllowedText(device_)
                                                        : device_ + ": " + std::strerror(error);
        return false;
    };
    // Nothing goes to a device another user may have put in the way: their
    // links are not followed, and their terminal, once open, is closed
    // before anything is written.
    const std::vector<DeviceLinkHop> links = DeviceLinks(device_);
    if (const ForeignDevice refused = JudgeDevice(device_, links, nullptr, ::geteuid())) {
        openError_ = ForeignDeviceText(refused);
        return false;
    }
    int fd = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return systemError(errno);
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        const int error = errno;
        ::close(fd);
        return systemError(error);
    }
    if (const ForeignDevice refused = JudgeDevice(device_, links, &opened, ::geteuid())) {
        ::close(fd);
        openError_ = ForeignDeviceText(refused);
        return false;
    }
    auto fail = [&] {
        const int error = errno;
        ::close(fd);
        return systemError(error);
    };
    // Nobody else may open the line while we hold it.
    if (::ioctl(fd, TIOCEXCL) != 0)
        return fail();
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return fail();
    if (!ConfigureLine(t, params.baudRate, params.parity))
        return fail();
    if (::tcsetattr(fd, TCSANOW, &t) != 0 && !OnlyParityRefusedByPty(fd, t))
        return fail();
    ::tcflush(fd, TCIOFLUSH);
    line_ = std::make_unique<TtyDevice>(fd);
    params_ = params;
    return true;
}

void LinkPort::Close() { line_.reset(); }

void LinkPort::WriteAll(const std::vector<uint8_t>& data)
{
    // The total write time-out; without one a write still may not wait past
    // the first-byte wait, so a stuck line can never hang the link.
    long long limit = static_cast<long long>(params_.writeTotalMultiplier) * static_cast<long long>(data.size()) +
                      params_.writeTotalConstant;
    if (limit <= 0)
        limit = params_.timeWait > 1000 ? params_.timeWait : 1000;
    const auto deadline = Clock::now() + std::chrono::milliseconds(limit);
    line_->Encode(data.data(), data.size(), encoded_);
    const int fd = line_->Fd();
    size_t done = 0;
    while (done < encoded_.size()) {
        // send() on a socket, so that a closed connection is an error and not a signal.
        ssize_t k = line_->IsNetwork() ? ::send(fd, encoded_.data() + done, encoded_.size() - done, MSG_NOSIGNAL)
                                       : ::write(fd, encoded_.data() + done, encoded_.size() - done);
        if (k > 0) {
            done += static_cast<size_t>(k);
            continue;
        }
        if (k < 0 && errno == EINTR)
            continue;
        if (k < 0 && line_->IsNetwork() && (errno == EPIPE || errno == ECONNRESET)) {
            const std::vector<uint8_t> words = line_->LastWords();
            FailOnLine(msg::ExchSendError, device_, NetClosedReason(words.data(), words.size()));
        }
        if (k < 0 && errno != EAGAIN)
            FailOnLine(msg::ExchSendError, device_, SystemReason(errno));
        int r = WaitFor(fd, POLLOUT, MsUntil(deadline));
        if (r < 0)
            FailOnLine(msg::ExchSendError, device_, SystemReason(errno));
        if (r & (POLLERR | POLLHUP | POLLNVAL))
            FailOnLine(msg::ExchSendError, device_, Text(msg::LineHungUp));
        if (r == 0)
            FailOnLine(msg::ExchSendError, device_, SendStalledReason(line_->IsNetwork(), static_cast<int>(limit)));
    }
}

void LinkPort::ExchangeFrame(std::vector<uint8_t>& data, const AnswerShape& shape)
{
    if (!IsOpen())
        Fail(msg::ExchPortNotOpen);
    if (data.empty())
        Fail(msg::ExchSendLengthError);
    // A line error left from before only clears the output side.
    if (line_->TakeLineError())
        line_->DiscardOutput();
    std::this_thread::yield();
    // Whatever is still in the input belongs to an earlier request.
    line_->DiscardInput();
    WriteAll(data);
    const auto sent = Clock::now();

    const int fd = line_->Fd();
    // Across a network the first byte also waits for the way there and back.
    const bool network = line_->IsNetwork();
    const int firstWait = network ? params_.netTimeWait : params_.timeWait;
    const auto firstDeadline = sent + std::chrono::milliseconds(firstWait);
    int r = WaitFor(fd, POLLIN, firstWait);
    if (r == 0)
        Fail(msg::ExchTimeOut);
    if (r < 0)
        FailOnLine(msg::ExchReceiveError, device_, SystemReason(errno));
    if (line_->TakeLineError()) {
        line_->DiscardInput();
        Fail(msg::ExchCommError);
    }

    // One read of up to 4096 bytes: it ends when the line has been quiet for
    // the interval time-out, when the total time-out has passed, when the
    // buffer is full, or as soon as the bytes form the whole expected answer.
    const auto start = Clock::now();
    const long long total = static_cast<long long>(params_.readTotalMultiplier) * kBufferSize +
                            params_.readTotalConstant;
    const bool haveTotal = total > 0;
    const auto totalDeadline = start + std::chrono::milliseconds(haveTotal ? total : 0);
    // Without an interval and a total time-out the answer would never end;
    // the first-byte wait then stands in for the interval.
    const int interval = params_.readInterval > 0 ? params_.readInterval : (haveTotal ? -1 : firstWait);
    // However the bytes come, the answer must be in by its deadline: a line
    // that trickles a byte now and then, or a device server that sends
    // Telnet commands between them, would otherwise hold the read for ever.
    const int answerMs = AnswerDeadlineMs(firstWait, shape, params_.baudRate, interval);
    const auto answerDeadline = sent + std::chrono::milliseconds(answerMs);
    const bool endOnFrame = CurrentReadRule() == ReadRule::FrameComplete;
    size_t n = 0;
    bool hungUp = false;
    bool lastLook = false;  // the first-byte wait has passed: what is there now is all
    for (;;) {
        ssize_t k = line_->Read(buffer_.data() + n, kBufferSize - n);
        if (k > 0) {
            n += static_cast<size_t>(k);
            if (n == kBufferSize || (endOnFrame && IsCompleteAnswer(buffer_.data(), n, shape)))
                break;
        } else if (k == 0) {
            hungUp = true;
            break;  // end of file: nothing more will come
        } else if (errno == EINTR) {
            continue;
        } else if (network && errno == ECONNRESET) {
            hungUp = true;
            break;  // the server is gone: as an end of file
        } else if (network && errno == ETIMEDOUT) {
            // The server takes nothing, not even the answers its own commands ask for.
            FailOnLine(msg::ExchSendError, device_, SendStalledReason(true, std::max(params_.connectTimeout, 1)));
        } else if (errno != EAGAIN) {
            if (n == 0)
                FailOnLine(msg::ExchReceiveError, device_, SystemReason(errno));
            break;
        }
        // Bytes of the transport alone (Telnet options) are not the answer's
        // first byte: until one of the line's arrives, the first-byte wait
        // holds, however many of them come.
        int wait = interval;
        if (network && n == 0) {
            if (lastLook)
                break;
            wait = MsUntil(firstDeadline);
            lastLook = wait == 0;
        }
        if (haveTotal) {
            int left = MsUntil(totalDeadline);
            if (left == 0)
                break;
            if (wait < 0 || left < wait)
                wait = left;
        }
        const int answerLeft = MsUntil(answerDeadline);
        if (answerLeft == 0)
            FailOnLine(msg::ExchReceiveError, device_,
                       Text(msg::AnswerNotEnded) + FromUtf8(std::to_string(answerMs)) + Text(msg::AnswerNotEndedEnd));
        const bool untilDeadline = wait < 0 || answerLeft <= wait;
        if (untilDeadline)
            wait = answerLeft;
        r = WaitFor(fd, POLLIN, wait);
        if (r == 0 && untilDeadline)
            continue;  // one more look, then the deadline has passed
        if (r <= 0 || !(r & POLLIN))
            break;
    }
    if (n == 0 && hungUp) {
        const std::vector<uint8_t> words = line_->LastWords();
        FailOnLine(msg::ExchReceiveError, device_,
                   network ? NetClosedReason(words.data(), words.size()) : Text(msg::LineHungUp));
    }
    // Not an answer but the server's last words before it closed: said so,
    // instead of a checksum error and a retry on a connection that is gone.
    if (network && hungUp && !IsCompleteAnswer(buffer_.data(), n, shape))
        FailOnLine(msg::ExchReceiveError, device_, NetClosedReason(buffer_.data(), n));
    if (n == 0)
        Fail(network ? msg::ExchTimeOut : msg::ExchReceiveLengthError);
    data.assign(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(n));
}

LinkPort& Port()
{
    static LinkPort port;
    return port;
}

}  // namespace korvex
