// Link devices on a network: the Telnet COM port codec on its own, and the
// port against a scripted device server on a loopback socket (raw TCP and
// RFC 2217: negotiation, line settings, escaped 0xFF both ways, refusals).

#include <gtest/gtest.h>

#include <arpa/inet.h>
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
// runs `script` on the connection in a thread of its own.
class FakeServer {
public:
    explicit FakeServer(std::function<void(FakeServer&)> script)
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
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
