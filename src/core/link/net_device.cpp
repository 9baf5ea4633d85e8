#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/common/text_conv.h"
#include "core/link/line_device.h"
#include "core/link/link_messages.h"
#include "core/link/telnet_com_port.h"

namespace korvex {
namespace {

using Clock = std::chrono::steady_clock;

int MsUntil(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

std::u16string SystemReason(int error) { return FromUtf8(std::strerror(error)); }

// The bytes as one line of printable text, else empty.
std::u16string ServerText(const uint8_t* bytes, size_t n)
{
    std::u16string text;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t c = bytes[i];
        if (c == '\r' || c == '\n' || c == '\t')
            continue;
        if (c < 0x20 || c > 0x7E)
            return {};
        text += static_cast<char16_t>(c);
    }
    while (!text.empty() && text.back() == u' ')
        text.pop_back();
    return text.size() >= 4 && text.size() <= 200 ? text : std::u16string();
}

// Raw bytes over TCP, as a device server in TCP-server mode passes them.
class TcpDevice : public LineDevice {
public:
    // `timeoutMs`: the connection time-out, which also bounds a flush.
    TcpDevice(int fd, int timeoutMs) : fd_(fd), timeout_(std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 1)) {}
    ~TcpDevice() override { ::close(fd_); }
    int Fd() const override { return fd_; }
    bool IsNetwork() const override { return true; }
    void DiscardInput() override
    {
        // A socket has no input queue to flush: read what is there and drop it,
        // for no longer than the connection time-out (a server that never
        // stops sending would keep the flush going for ever; what it sends
        // after that goes to the answer, which it spoils).
        // The last bytes dropped are kept: if the server closes after them,
        // they are what it said.
        const auto deadline = Clock::now() + timeout_;
        uint8_t scrap[512];
        while (Pending() && Clock::now() < deadline) {
            ssize_t k = Read(scrap, sizeof scrap);
            if (k <= 0 && (k == 0 || (errno != EAGAIN && errno != EINTR)))
                break;
            if (k > 0) {
                dropped_.insert(dropped_.end(), scrap, scrap + k);
                if (dropped_.size() > 512)
                    dropped_.erase(dropped_.begin(), dropped_.end() - 512);
            }
        }
    }
    std::vector<uint8_t> LastWords() const override { return dropped_; }
    ssize_t Read(uint8_t* buffer, size_t size) override { return ::recv(fd_, buffer, size, MSG_DONTWAIT); }

protected:
    bool Pending() const
    {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
    }
    int fd_;
    Clock::duration timeout_;
    std::vector<uint8_t> dropped_;
};

// Telnet with the COM port option: the server sets its serial line as we
// ask, and the line's bytes travel escaped.
class ComPortDevice : public TcpDevice {
public:
    ComPortDevice(int fd, int timeoutMs, const ComPortLine& line) : TcpDevice(fd, timeoutMs), codec_(line) {}
    TelnetComPort& Codec() { return codec_; }
    // While the line settings are awaited, no send may outlast the connection's own deadline.
    void LimitSends(Clock::time_point until) { sendLimit_ = until; }
    void Encode(const uint8_t* data, size_t n, std::vector<uint8_t>& out) override
    {
        TelnetComPort::Escape(data, n, out);
    }
    ssize_t Read(uint8_t* buffer, size_t size) override
    {
        ssize_t k = ::recv(fd_, buffer, size, MSG_DONTWAIT);
        if (k <= 0)
            return k;
        reply_.clear();
        const size_t n = codec_.Receive(buffer, static_cast<size_t>(k), buffer, reply_);
        // Option answers are a few bytes on an idle direction, but a server
        // that keeps sending options and reads nothing fills that direction.
        // A server that has gone shows itself on the receiving side, as before.
        if (!reply_.empty() && !SendAll(reply_.data(), reply_.size(), sendLimit_) && errno == ETIMEDOUT)
            return -1;
        if (n == 0) {
            errno = EAGAIN;
            return -1;
        }
        return static_cast<ssize_t>(n);
    }
    // False with errno when the bytes could not all be sent. A send that
    // has to wait for room starts a clock, which stops only once the server
    // has taken everything sent to it: a server that reads nothing may still
    // make room now and then (its system packs what it holds), but never
    // catches up. Once the clock has run for the connection time-out, or at
    // `limit`, the send fails with ETIMEDOUT.
    bool SendAll(const uint8_t* data, size_t n, Clock::time_point limit)
    {
        if (heldSince_ && Unsent() == 0)
            heldSince_.reset();
        size_t done = 0;
        while (done < n) {
            ssize_t k = ::send(fd_, data + done, n - done, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (k > 0) {
                done += static_cast<size_t>(k);
                continue;
            }
            if (k < 0 && errno == EINTR)
                continue;
            if (k == 0 || errno != EAGAIN)
                return false;
            if (!heldSince_)
                heldSince_ = Clock::now();
            const int left = MsUntil(std::min(*heldSince_ + timeout_, limit));
            if (left == 0) {
                errno = ETIMEDOUT;
                return false;
            }
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, left);
        }
        return true;
    }
    // A send had to wait for room, and the server has not caught up since.
    bool HeldUp() const { return heldSince_ && Unsent() > 0; }

private:
    // Bytes sent that the server has not taken yet.
    int Unsent() const
    {
        int bytes = 0;
        return ::ioctl(fd_, SIOCOUTQ, &bytes) == 0 ? bytes : 0;
    }

    TelnetComPort codec_;
    std::vector<uint8_t> reply_;
    Clock::time_point sendLimit_ = Clock::time_point::max();
    std::optional<Clock::time_point> heldSince_;
};

// A non-blocking connect to one address, bounded by `deadline`.
int ConnectOne(const addrinfo* a, Clock::time_point deadline, int& error)
{
    int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    // The link has one frame in flight at a time, so a small send buffer is
    // plenty; with it a server that stops reading is noticed after a few
    // kilobytes of answers to its own commands, not after megabytes.
    const int sendBuffer = 16 * 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
        if (errno != EINPROGRESS) {
            error = errno;
            ::close(fd);
            return -1;
        }
        pollfd p{fd, POLLOUT, 0};
        int r;
        do {
            r = ::poll(&p, 1, MsUntil(deadline));
        } while (r < 0 && errno == EINTR);
        if (r == 0) {
            error = ETIMEDOUT;
            ::close(fd);
            return -1;
        }
        int soError = 0;
        socklen_t len = sizeof soError;
        if (r < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0 || soError != 0) {
            error = r < 0 ? errno : (soError != 0 ? soError : errno);
            ::close(fd);
            return -1;
        }
    }
    // A frame goes out in one piece, now: no waiting to fill a segment.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

}  // namespace

std::u16string NetClosedReason(const uint8_t* bytes, size_t n)
{
    const std::u16string words = ServerText(bytes, n);
    return words.empty() ? Text(msg::NetClosed) : Text(msg::NetClosed) + u": \"" + words + u"\"";
}

std::u16string SendStalledReason(bool network, int ms)
{
    return Text(network ? msg::NetSendStalled : msg::LineSendStalled) + FromUtf8(std::to_string(ms)) +
           Text(msg::SendStalledEnd);
}

bool IsNetworkDevice(const std::string& device)
{
    return device.rfind("tcp://", 0) == 0 || device.rfind("rfc2217://", 0) == 0;
}

bool ParseNetAddress(const std::string& device, NetAddress& out)
{
    std::string rest;
    if (device.rfind("tcp://", 0) == 0) {
        out.kind = NetAddress::Kind::Raw;
        rest = device.substr(6);
    } else if (device.rfind("rfc2217://", 0) == 0) {
        out.kind = NetAddress::Kind::ComPort;
        rest = device.substr(10);
    } else {
        return false;
    }
    const size_t colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    std::string host = rest.substr(0, colon);
    const std::string port = rest.substr(colon + 1);
    if (host.front() == '[') {
        if (host.size() < 3 || host.back() != ']')
            return false;
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string::npos) {
        return false;  // an IPv6 host needs its brackets
    }
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long number = std::stol(port);
    if (number < 1 || number > 65535)
        return false;
    out.host = host;
    out.port = static_cast<uint16_t>(number);
    return true;
}

std::unique_ptr<LineDevice> OpenNetworkDevice(const NetAddress& address, const NetOpenParams& params,
                                              std::u16string& error)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(params.connectTimeout > 0 ? params.connectTimeout : 1);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(address.port);
    if (int r = ::getaddrinfo(address.host.c_str(), service.c_str(), &hints, &found); r != 0) {
        error = r == EAI_SYSTEM ? SystemReason(errno)
                                : Text(msg::NetUnknownHost) + u" (" + FromUtf8(::gai_strerror(r)) + u")";
        return nullptr;
    }
    int fd = -1;
    int lastError = ETIMEDOUT;
    for (const addrinfo* a = found; a && fd < 0 && MsUntil(deadline) > 0; a = a->ai_next)
        fd = ConnectOne(a, deadline, lastError);
    ::freeaddrinfo(found);
    if (fd < 0) {
        error = lastError == ETIMEDOUT ? Text(msg::NetConnectTimeOut) : SystemReason(lastError);
        return nullptr;
    }
    const int timeout = params.connectTimeout > 0 ? params.connectTimeout : 1;
    if (address.kind == NetAddress::Kind::Raw)
        return std::make_unique<TcpDevice>(fd, timeout);

    ComPortLine line;
    line.baudRate = static_cast<uint32_t>(params.baudRate);
    line.parity = ComPortParity(params.parity);
    auto device = std::make_unique<ComPortDevice>(fd, timeout, line);
    device->LimitSends(deadline);
    TelnetComPort& codec = device->Codec();
    const std::vector<uint8_t> opening = codec.Opening();
    if (!device->SendAll(opening.data(), opening.size(), deadline)) {
        if (errno == ETIMEDOUT)
            error = SendStalledReason(true, timeout);
        else
            error = errno == EPIPE || errno == ECONNRESET ? Text(msg::NetClosed) : SystemReason(errno);
        return nullptr;
    }
    // Out of time: a server that does not even take our answers is not reading.
    auto tooLate = [&] { return device->HeldUp() ? SendStalledReason(true, timeout) : Text(msg::NetComPortNoAnswer); };
    // The line is ours only once the server has put our settings on it, and
    // that within the connection time-out, however busy the server keeps us
    // meanwhile.
    uint8_t buffer[512];
    std::vector<uint8_t> early;
    while (!codec.LineAcknowledged()) {
        if (codec.ComPortRefused()) {
            error = Text(msg::NetComPortRefused);
            return nullptr;
        }
        if (MsUntil(deadline) == 0) {
            error = tooLate();
            return nullptr;
        }
        pollfd p{fd, POLLIN, 0};
        int r = ::poll(&p, 1, MsUntil(deadline));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            error = r == 0 ? tooLate() : SystemReason(errno);
            return nullptr;
        }
        ssize_t k = device->Read(buffer, sizeof buffer);
        if (k == 0 || (k < 0 && (errno == ECONNRESET || errno == EPIPE))) {
            error = NetClosedReason(early.data(), early.size());
            return nullptr;
        }
        if (k < 0 && errno != EAGAIN && errno != EINTR) {
            error = errno == ETIMEDOUT ? SendStalledReason(true, timeout) : SystemReason(errno);
            return nullptr;
        }
        // Line bytes before the settings are in force belong to nobody,
        // unless the server closes after them: then they say why.
        if (k > 0 && early.size() < 512)
            early.insert(early.end(), buffer, buffer + std::min<size_t>(static_cast<size_t>(k), 512 - early.size()));
    }
    device->LimitSends(Clock::time_point::max());
    return device;
}

}  // namespace korvex
