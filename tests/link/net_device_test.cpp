// Link devices on a network: the Telnet COM port codec on its own, and the
// port against a scripted device server on a loopback socket (raw TCP and
// RFC 2217: negotiation, line settings, escaped 0xFF both ways, refusals,
// and servers that would keep a command waiting for ever).

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <future>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "core/common/error_text.h"
#include "core/common/text_conv.h"
#include "core/link/line_device.h"
#include "core/link/link_port.h"
#include "core/link/telnet_com_port.h"

using namespace korvex;
using namespace korvex::telnet;
using Bytes = std::vector<uint8_t>;

namespace {

// Feeds `in` to the codec in pieces of `step` bytes; returns the line bytes.
Bytes Decode(TelnetComPort& codec, const Bytes& in, size_t step, Bytes* reply = nullptr)
{
    Bytes out, scratch;
    Bytes answers;
    for (size_t i = 0; i < in.size(); i += step) {
        Bytes piece(in.begin() + static_cast<std::ptrdiff_t>(i),
                    in.begin() + static_cast<std::ptrdiff_t>(std::min(in.size(), i + step)));
        size_t n = codec.Receive(piece.data(), piece.size(), piece.data(), answers);
        out.insert(out.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(n));
    }
    if (reply)
        *reply = answers;
    return out;
}

bool Contains(const Bytes& hay, const Bytes& needle)
{
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

}  // namespace

TEST(TelnetComPort, LineBytesComeOutWhateverTheCommandsAroundThemAndHoweverSplit)
{
    struct Case {
        const char* what;
        Bytes in;
        Bytes out;
    } cases[] = {
        {"doubled 0xFF", {1, IAC, IAC, 2, IAC, IAC}, {1, IAC, 2, IAC}},
        {"no-op and go-ahead dropped", {1, IAC, 241, 2, IAC, 249, 3}, {1, 2, 3}},
        {"subnegotiation with an escaped 0xFF dropped",
         {7, IAC, SB, COM_PORT_OPTION, 107, IAC, IAC, IAC, SE, 8},
         {7, 8}},
        {"options between bytes", {9, IAC, WILL, 1, IAC, DO, 24, 10}, {9, 10}},
        {"CR NUL outside binary mode", {'\r', 0, 5}, {'\r', 5}},
        {"unterminated long subnegotiation then data", [] {
             Bytes b{IAC, SB, COM_PORT_OPTION};
             b.insert(b.end(), 300, 0x55);
             b.insert(b.end(), {IAC, SE, 4});
             return b;
         }(), {4}},
    };
    for (const Case& c : cases)
        for (size_t step : {size_t{1}, size_t{2}, size_t{3}, size_t{1000}}) {
            TelnetComPort codec{ComPortLine{}};
            EXPECT_EQ(Decode(codec, c.in, step), c.out) << c.what << ", pieces of " << step;
        }
}

TEST(TelnetComPort, AgreesToBinaryAndTheComPortOptionAndRefusesEverythingElse)
{
    TelnetComPort codec{ComPortLine{}};
    EXPECT_EQ(codec.Opening(), (Bytes{IAC, WILL, COM_PORT_OPTION, IAC, WILL, BINARY, IAC, DO, BINARY}));
    // What a device server offers right after connecting.
    Bytes reply;
    Decode(codec,
           {IAC, WILL, SUPPRESS_GO_AHEAD, IAC, DO, SUPPRESS_GO_AHEAD, IAC, WILL, 1, IAC, DONT, 1, IAC, DO, BINARY,
            IAC, WILL, BINARY, IAC, DO, 24, IAC, WILL, 5},
           1, &reply);
    EXPECT_EQ(reply, (Bytes{IAC, DO, SUPPRESS_GO_AHEAD, IAC, WILL, SUPPRESS_GO_AHEAD, IAC, DONT, 1, IAC, WONT, 24,
                            IAC, DONT, 5}));
    EXPECT_TRUE(codec.BinaryBothWays());
    // In binary mode a NUL after CR is a byte of the line.
    EXPECT_EQ(Decode(codec, {'\r', 0}, 1), (Bytes{'\r', 0}));
    EXPECT_FALSE(codec.ComPortAgreed());
    EXPECT_FALSE(codec.LineAcknowledged());
}

TEST(TelnetComPort, SendsTheLineSettingsOnceTheServerAgreesAndTakesItsAcknowledgements)
{
    ComPortLine line;
    line.baudRate = 0x0100FF;  // a 0xFF inside a value is doubled too
    line.parity = ComPortParity(4);
    TelnetComPort codec{line};
    codec.Opening();
    Bytes reply;
    Decode(codec, {IAC, DO, COM_PORT_OPTION}, 1, &reply);
    EXPECT_EQ(reply, (Bytes{IAC, SB, 44, 1, 0, 1, 0, IAC, IAC, IAC, SE, IAC, SB, 44, 2, 8, IAC, SE, IAC, SB, 44, 3,
                            5, IAC, SE, IAC, SB, 44, 4, 1, IAC, SE}));
    EXPECT_TRUE(codec.ComPortAgreed());
    // A second DO changes nothing and owes nothing.
    Decode(codec, {IAC, DO, COM_PORT_OPTION}, 1, &reply);
    EXPECT_TRUE(reply.empty());
    Decode(codec,
           {IAC, SB, 44, 101, 0, 0, 0x4B, 0, IAC, SE, IAC, SB, 44, 102, 8, IAC, SE, IAC, SB, 44, 103, 3, IAC, SE},
           2);
    EXPECT_FALSE(codec.LineAcknowledged());
    Decode(codec, {IAC, SB, 44, 104, 1, IAC, SE}, 3);
    EXPECT_TRUE(codec.LineAcknowledged());
    EXPECT_EQ(codec.ServerLine().baudRate, 19200u);
    EXPECT_EQ(codec.ServerLine().parity, 3);
    EXPECT_EQ(ComPortParity(0), 1);
    EXPECT_EQ(ComPortParity(2), 3);
}

TEST(TelnetComPort, ARefusedComPortOptionIsSeen)
{
    TelnetComPort codec{ComPortLine{}};
    codec.Opening();
    Bytes reply;
    Decode(codec, {IAC, WONT, COM_PORT_OPTION, IAC, DONT, COM_PORT_OPTION}, 1, &reply);
    EXPECT_TRUE(codec.ComPortRefused());
    EXPECT_FALSE(Contains(reply, {IAC, WONT, COM_PORT_OPTION}));  // a refusal of a request is not answered
}

TEST(NetAddress, Parsing)
{
    struct Case {
        const char* text;
        bool ok;
        NetAddress::Kind kind;
        const char* host;
        int port;
    } cases[] = {
        {"tcp://127.0.0.1:4001", true, NetAddress::Kind::Raw, "127.0.0.1", 4001},
        {"rfc2217://line-3.plant:2217", true, NetAddress::Kind::ComPort, "line-3.plant", 2217},
        {"tcp://[::1]:7", true, NetAddress::Kind::Raw, "::1", 7},
        {"tcp://host", false, {}, "", 0},
        {"tcp://:80", false, {}, "", 0},
        {"tcp://host:0", false, {}, "", 0},
        {"tcp://host:65536", false, {}, "", 0},
        {"tcp://host:12a", false, {}, "", 0},
        {"tcp://::1:80", false, {}, "", 0},
        {"udp://host:80", false, {}, "", 0},
        {"/dev/ttyS0", false, {}, "", 0},
    };
    for (const Case& c : cases) {
        NetAddress a;
        EXPECT_EQ(ParseNetAddress(c.text, a), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(a.kind, c.kind) << c.text;
            EXPECT_EQ(a.host, c.host) << c.text;
            EXPECT_EQ(a.port, c.port) << c.text;
        }
    }
    EXPECT_TRUE(IsNetworkDevice("rfc2217://x:1"));
    EXPECT_FALSE(IsNetworkDevice("/dev/pts/3"));
}

namespace {

// One scripted device server on a loopback port: it accepts one client and
// runs `script` on the connection in a thread of its own. A `receiveBuffer`
// above 0 makes the server's receive buffer that small, so that a server
// that reads nothing soon takes nothing more.
class FakeServer {
public:
    explicit FakeServer(std::function<void(FakeServer&)> script, int receiveBuffer = 0)
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0)
            ::setsockopt(listen_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(listen_, 1) != 0 ||
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            throw std::runtime_error("listen");
        port_ = ntohs(a.sin_port);
        done_ = std::async(std::launch::async, [this, script] {
            pollfd p{listen_, POLLIN, 0};
            if (::poll(&p, 1, 20000) <= 0)
                return;
            fd_ = ::accept(listen_, nullptr, nullptr);
            if (fd_ >= 0)
                script(*this);
        });
    }
    ~FakeServer()
    {
        ::shutdown(listen_, SHUT_RDWR);  // wakes a wait for a client that never came
        if (done_.valid())
            done_.wait();
        if (fd_ >= 0)
            ::close(fd_);
        ::close(listen_);
    }
    std::string Url(const char* scheme) const { return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_); }
    int Port() const { return port_; }

    // Reads until `count` bytes came or nothing more arrives within the wait.
    Bytes Read(size_t count, int ms = 10000)
    {
        Bytes b;
        while (b.size() < count) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, ms) <= 0)
                break;
            uint8_t buf[512];
            ssize_t k = ::recv(fd_, buf, std::min(sizeof buf, count - b.size()), 0);
            if (k <= 0)
                break;
            b.insert(b.end(), buf, buf + k);
        }
        return b;
    }
    void Write(const Bytes& b) { ::send(fd_, b.data(), b.size(), MSG_NOSIGNAL); }
    // Sends `unit` again and again, `gapMs` apart (0: as fast as the client
    // takes them), reading nothing, until the client has gone or `forMs`
    // have passed; then hangs up, which frees a client stuck on a send.
    void Repeat(const Bytes& unit, int gapMs, int forMs)
    {
        Bytes chunk;
        while (chunk.size() < (gapMs > 0 ? 1u : 4096u))
            chunk.insert(chunk.end(), unit.begin(), unit.end());
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(forMs);
        size_t at = 0;
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{fd_, POLLOUT, 0};
            if (::poll(&p, 1, 100) < 0 || (p.revents & (POLLERR | POLLHUP)))
                break;
            if (!(p.revents & POLLOUT))
                continue;
            const ssize_t k = ::send(fd_, chunk.data() + at, chunk.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (k < 0 && errno != EAGAIN && errno != EINTR)
                break;  // the client has gone
            if (k > 0)
                at += static_cast<size_t>(k);
            if (at == chunk.size()) {
                at = 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
            }
        }
        Close();
    }
    void Finish() { done_.wait(); }
    // The server hangs up.
    void Close()
    {
        ::close(fd_);
        fd_ = -1;
    }

private:
    int listen_ = -1;
    int fd_ = -1;
    int port_ = 0;
    std::future<void> done_;
};

PortParams NetParams(const std::string& url)
{
    PortParams p;
    p.device = url;
    p.netTimeWait = 5000;
    p.readInterval = 30;
    p.connectTimeout = 5000;
    return p;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

const Bytes kRequest{0x01, 0x0D, 0xFF, 0x02, 0xFF, 0xFF};
const Bytes kAnswer{0x01, 0x0D, 0x00, 0xFF, 0x42};

}  // namespace

TEST(NetworkDevice, RawTcpCarriesTheFrameUntouched)
{
    Bytes seen;
    FakeServer server([&](FakeServer& s) {
        seen = s.Read(kRequest.size());
        s.Write(kAnswer);
    });
    LinkPort port;
    ASSERT_TRUE(port.Open(NetParams(server.Url("tcp")))) << port.OpenError();
    Bytes data = kRequest;
    port.ExchangeFrame(data, AnswerShape{});
    server.Finish();
    EXPECT_EQ(seen, kRequest);
    EXPECT_EQ(data, kAnswer);
}

TEST(NetworkDevice, ComPortNegotiatesSetsTheLineAndEscapesBothWays)
{
    Bytes opening, settings, frame;
    FakeServer server([&](FakeServer& s) {
        // Offers first, as a device server does, then the client's opening.
        s.Write({IAC, WILL, SUPPRESS_GO_AHEAD, IAC, WILL, 1, IAC, DO, BINARY, IAC, WILL, BINARY});
        opening = s.Read(9 + 6);  // its opening plus its answers to our offers
        s.Write({IAC, DO, COM_PORT_OPTION, IAC, SB, 44, 107, 0, IAC, SE});
        settings = s.Read(31);
        s.Write({IAC, SB, 44, 101, 0, 0, 0x4B, 0, IAC, SE, IAC, SB, 44, 102, 8, IAC, SE, IAC, SB, 44, 103, 2, IAC,
                 SE, IAC, SB, 44, 104, 1, IAC, SE});
        frame = s.Read(kRequest.size() + 3);
        // The answer with its 0xFF doubled and a notice in the middle.
        s.Write({0x01, 0x0D, 0x00, IAC, IAC, IAC, SB, 44, 106, 0x10, IAC, SE, IAC, 241, 0x42});
    });
    LinkPort port;
    PortParams p = NetParams(server.Url("rfc2217"));
    p.parity = 1;
    ASSERT_TRUE(port.Open(p)) << port.OpenError();
    Bytes data = kRequest;
    port.ExchangeFrame(data, AnswerShape{});
    server.Finish();
    EXPECT_TRUE(Contains(opening, {IAC, WILL, COM_PORT_OPTION}));
    EXPECT_TRUE(Contains(opening, {IAC, DO, SUPPRESS_GO_AHEAD}));
    EXPECT_TRUE(Contains(opening, {IAC, DONT, 1}));  // no echo
    EXPECT_EQ(settings, (Bytes{IAC, SB, 44, 1, 0, 0, 0x4B, 0, IAC, SE, IAC, SB, 44, 2, 8, IAC, SE, IAC, SB, 44, 3, 2,
                               IAC, SE, IAC, SB, 44, 4, 1, IAC, SE}));
    EXPECT_EQ(frame, (Bytes{0x01, 0x0D, IAC, IAC, 0x02, IAC, IAC, IAC, IAC}));
    EXPECT_EQ(data, kAnswer);
}

TEST(NetworkDevice, OpenFailuresNameTheDeviceAndTheReason)
{
    struct Case {
        const char* what;
        std::function<void(FakeServer&)> script;
        const char* scheme;
        const char* reason;
    } cases[] = {
        {"refused option", [](FakeServer& s) { s.Read(9); s.Write({IAC, DONT, COM_PORT_OPTION}); s.Read(1, 2000); },
         "rfc2217", "refuses serial port control"},
        {"silent server", [](FakeServer& s) { s.Read(100, 3000); }, "rfc2217", "did not confirm"},
        {"closed after the opening", [](FakeServer& s) { s.Read(9); s.Close(); }, "rfc2217", "closed the connection"},
        // A device server whose port another client has: it says so and closes.
        {"busy port", [](FakeServer& s) { s.Write(Text("Port already in use\r\n")); s.Close(); }, "rfc2217",
         "the server closed the connection: \"Port already in use\""},
    };
    for (const Case& c : cases) {
        FakeServer server(c.script);
        LinkPort port;
        PortParams p = NetParams(server.Url(c.scheme));
        p.connectTimeout = 1000;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(port.Open(p)) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << c.what;
        EXPECT_EQ(port.OpenError().rfind(server.Url(c.scheme) + ": ", 0), 0u) << port.OpenError();
        EXPECT_NE(port.OpenError().find(c.reason), std::string::npos) << port.OpenError();
        EXPECT_FALSE(port.IsOpen());
    }
    // Nobody listens: a port we just had and gave back.
    int closedPort = 0;
    {
        FakeServer gone([](FakeServer&) {});
        closedPort = gone.Port();
    }
    LinkPort port;
    const std::string url = "tcp://127.0.0.1:" + std::to_string(closedPort);
    EXPECT_FALSE(port.Open(NetParams(url)));
    EXPECT_EQ(port.OpenError(), url + ": Connection refused");
    EXPECT_FALSE(port.Open(NetParams("tcp://no-such-host.invalid:80")));
    EXPECT_NE(port.OpenError().find("unknown host"), std::string::npos) << port.OpenError();
    EXPECT_FALSE(port.Open(NetParams("rfc2217://host")));
    EXPECT_NE(port.OpenError().find("tcp://HOST:PORT"), std::string::npos) << port.OpenError();
}

// A raw device server that turns the client away after taking the
// connection: its words reach the user, whether they arrive as the answer
// to the first request or were already waiting (and dropped as stale
// input) when the next request found the connection gone.
TEST(NetworkDevice, AServerTurningTheClientAwayIsQuoted)
{
    for (const bool beforeRequest : {false, true}) {
        SCOPED_TRACE(beforeRequest ? "words before the request" : "words as the answer");
        FakeServer server([beforeRequest](FakeServer& s) {
            if (!beforeRequest)
                s.Read(kRequest.size());
            s.Write(Text("Port already in use\r\n"));
            s.Close();
        });
        LinkPort port;
        ASSERT_TRUE(port.Open(NetParams(server.Url("tcp"))));
        if (beforeRequest)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::string error;
        // Two tries, as the link's retry would make.
        for (int attempt = 0; attempt < 2 && error.empty(); ++attempt) {
            Bytes data = kRequest;
            try {
                port.ExchangeFrame(data, AnswerShape{});
            } catch (const ErrorText& e) {
                error = ToUtf8(e.text());
            }
        }
        EXPECT_NE(error.find(server.Url("tcp") + ": the server closed the connection: \"Port already in use\""),
                  std::string::npos)
            << error;
    }
    // Bytes that are not a line of text are not quoted.
    EXPECT_EQ(ToUtf8(NetClosedReason(kAnswer.data(), kAnswer.size())), "the server closed the connection");
    const Bytes shortWord = Text("ok\r\n");
    EXPECT_EQ(ToUtf8(NetClosedReason(shortWord.data(), shortWord.size())), "the server closed the connection");
}

TEST(NetworkDevice, AClosedConnectionIsALostLineNotASilentPlc)
{
    FakeServer server([](FakeServer& s) {
        s.Read(kRequest.size());
        s.Close();
    });
    LinkPort port;
    ASSERT_TRUE(port.Open(NetParams(server.Url("tcp"))));
    Bytes data = kRequest;
    std::u16string error;
    try {
        port.ExchangeFrame(data, AnswerShape{});
    } catch (const ErrorText& e) {
        error = e.text();
    }
    EXPECT_NE(ToUtf8(error).find("closed the connection"), std::string::npos) << ToUtf8(error);
}

namespace {

// A device server that agrees to everything: the COM port option, binary
// both ways and the four line settings, acknowledged as asked.
void Agree(FakeServer& s)
{
    s.Read(9);  // the client's opening
    s.Write({IAC, DO, COM_PORT_OPTION, IAC, DO, BINARY, IAC, WILL, BINARY});
    s.Read(31);  // the line settings
    s.Write({IAC, SB, 44, 101, 0, 0, 0x4B, 0, IAC, SE, IAC, SB, 44, 102, 8, IAC, SE, IAC, SB, 44, 103, 3, IAC, SE,
             IAC, SB, 44, 104, 1, IAC, SE});
}

// How long a misbehaving server keeps on: far longer than any deadline here,
// so that a read or send without one shows as a failure, not a passing test.
constexpr int kServerKeepsOnMs = 12000;
// What the machine may add to a deadline (other builds share its cores).
constexpr int kSlackMs = 3000;

}  // namespace

// Servers that would keep a command waiting without end: each step fails by
// its deadline with a reason that follows the device's name. With the
// table's settings: the connection time-out 1000 ms bounds the opening and
// every send; an answer has 2000 (first byte) + 296 (516 bytes at 19200 bit/s,
// 11 bits a byte) + 250 (the quiet interval) + 1000 ms.
TEST(NetworkDevice, AServerThatKeepsTheLinkWaitingIsLeftByTheDeadline)
{
    const Bytes echo{IAC, WILL, 1};
    const Bytes noOp{IAC, 241};
    struct Case {
        const char* what;
        const char* scheme;
        std::function<void(FakeServer&)> script;
        bool atOpen;         // the opening fails; else the exchange
        const char* reason;  // what follows "DEVICE: "
        int deadlineMs;
    } cases[] = {
        {"options without end while the line settings are awaited, nothing read", "rfc2217",
         [&](FakeServer& s) { s.Repeat(echo, 0, kServerKeepsOnMs); }, true,
         "the server did not take what was sent to it within 1000 ms", 1000},
        {"options without end after the request, nothing read", "rfc2217",
         [&](FakeServer& s) {
             Agree(s);
             s.Read(kRequest.size() + 3);
             s.Repeat(echo, 0, kServerKeepsOnMs);
         },
         false, "the server did not take what was sent to it within 1000 ms", 1000},
        {"one line byte, then a no-op every 30 ms", "rfc2217",
         [&](FakeServer& s) {
             Agree(s);
             s.Read(kRequest.size() + 3);
             s.Write({0x01});
             s.Repeat(noOp, 30, kServerKeepsOnMs);
         },
         false, "the answer did not end within 3546 ms", 3546},
        {"one byte every 40 ms", "tcp",
         [&](FakeServer& s) {
             s.Read(kRequest.size());
             s.Repeat({0x55}, 40, kServerKeepsOnMs);
         },
         false, "the answer did not end within 3546 ms", 3546},
    };
    ASSERT_EQ(AnswerDeadlineMs(2000, AnswerShape{true, 1, true}, 19200, 250), 3546);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeServer server(c.script, 4096);
        const std::string device = server.Url(c.scheme);
        PortParams p = NetParams(device);
        p.connectTimeout = 1000;
        p.netTimeWait = 2000;
        p.readInterval = 250;  // well above the gaps the servers leave, even on a busy machine
        LinkPort port;
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        if (c.atOpen) {
            EXPECT_FALSE(port.Open(p));
            error = port.OpenError();
        } else {
            ASSERT_TRUE(port.Open(p)) << port.OpenError();
            Bytes data = kRequest;
            try {
                port.ExchangeFrame(data, AnswerShape{true, 1, true});
            } catch (const ErrorText& e) {
                error = ToUtf8(e.text());
            }
        }
        using std::chrono::milliseconds;
        const auto took = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
        EXPECT_LT(took.count(), c.deadlineMs + kSlackMs);
        EXPECT_NE(error.find(device + ": " + c.reason), std::string::npos) << error;
    }
}

// The deadline of an answer: the first-byte wait, the longest answer of the
// shape at the line's speed, the quiet interval and a second.
TEST(LinkPort, AnswerDeadlineGrowsWithTheLongestAnswerAndTheSlowerLine)
{
    struct Case {
        int firstWait;
        AnswerShape shape;
        int baud;
        int interval;
        int ms;
    } cases[] = {
        {2500, {true, 1, false}, 19200, 50, 2500 + 150 + 50 + 1000},     // 261 bytes
        {2500, {true, 1, true}, 19200, 50, 2500 + 296 + 50 + 1000},      // 516 bytes
        {3000, {}, 19200, 50, 3000 + 2347 + 50 + 1000},                  // the whole buffer
        {2500, {true, 1, true}, 300, 50, 2500 + 18920 + 50 + 1000},
        {100, {true, 1, true}, 115200, 0, 100 + 50 + 0 + 1000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnswerDeadlineMs(c.firstWait, c.shape, c.baud, c.interval), c.ms) << c.baud;
}
