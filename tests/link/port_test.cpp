// The serial port over a pseudo-terminal: opening rules, the waits, input
// flushing and the early end of a complete answer.

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "core/common/error_text.h"
#include "core/link/link_port.h"
#include "link/scripted_line.h"
#include "support/test_support.h"

using namespace korvex;
using korvex::test::ErrorOf;
using korvex::test::Bytes;

namespace {

// The far end of the line: the master side of a pty pair.
class PtyEnd {
public:
    PtyEnd()
    {
        int slave = -1;
        char name[256] = {};
        if (openpty(&master_, &slave, name, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty");
        termios t{};
        tcgetattr(slave, &t);
        cfmakeraw(&t);
        tcsetattr(slave, TCSANOW, &t);
        ::close(slave);
        path_ = name;
    }
    ~PtyEnd() { Hang(); }
    // The far end goes away, as a pulled adapter or a stopped simulator.
    void Hang()
    {
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }
    const std::string& path() const { return path_; }

    // Reads one request (whatever arrives within `ms`).
    Bytes Read(int ms = 2000)
    {
        Bytes b;
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0)
            return b;
        for (;;) {
            uint8_t buf[512];
            ssize_t k = ::read(master_, buf, sizeof buf);
            if (k <= 0)
                break;
            b.insert(b.end(), buf, buf + k);
            if (::poll(&p, 1, 20) <= 0)
                break;
        }
        return b;
    }
    void Write(const Bytes& b) { ASSERT_EQ(::write(master_, b.data(), b.size()), static_cast<ssize_t>(b.size())); }

private:
    int master_ = -1;
    std::string path_;
};

PortParams Fast(const std::string& device)
{
    PortParams p;
    p.device = device;
    p.timeWait = 300;
    p.readInterval = 30;
    return p;
}

}  // namespace

TEST(LinkPort, PortNumbersOutsideTheRangeAreRefusedUntouched)
{
    for (int n : {0, -1, 1025, 5000}) {
        LinkPort port;
        PortParams p;
        p.portNumber = n;
        EXPECT_FALSE(port.Open(p)) << n;
        EXPECT_TRUE(port.DeviceName().empty()) << n;  // no device was even named
    }
    LinkPort port;
    PortParams p;
    p.portNumber = 10;
    port.Open(p);  // may or may not exist here
    EXPECT_EQ(port.DeviceName(), "/dev/ttyS9");
    LinkSettings s;
    s.port = 10;
    EXPECT_EQ(LinkDevicePath(s), "/dev/ttyS9");
}

TEST(LinkPort, LineSettings)
{
    PtyEnd plc;
    for (int parity = 0; parity <= 4; ++parity) {
        LinkPort port;
        PortParams p = Fast(plc.path());
        p.parity = parity;
        EXPECT_TRUE(port.Open(p)) << "parity " << parity;
    }
    struct Bad {
        int baud;
        int parity;
    } bad[] = {{19200, 5}, {19200, -1}, {12345, 2}, {0, 0}};
    for (auto b : bad) {
        LinkPort port;
        PortParams p = Fast(plc.path());
        p.baudRate = b.baud;
        p.parity = b.parity;
        EXPECT_FALSE(port.Open(p)) << b.baud << " " << b.parity;
        EXPECT_FALSE(port.IsOpen());
    }
    LinkPort port;
    EXPECT_FALSE(port.Open(Fast("/nonexistent/tty")));
}

// A pseudo-terminal drops the parity bit, so the flags each parity setting
// asks of a real line are checked on the attributes themselves.
TEST(LinkPort, ParityAndSpeedFlagsOfEachSetting)
{
    struct Case {
        int parity;
        tcflag_t set;    // must be on
        tcflag_t clear;  // must be off
    };
    const Case cases[] = {
        {0, 0, PARENB | PARODD | CMSPAR},
        {1, PARENB | PARODD, CMSPAR},
        {2, PARENB, PARODD | CMSPAR},
        {3, PARENB | CMSPAR | PARODD, 0},  // mark: the parity bit always 1
        {4, PARENB | CMSPAR, PARODD},      // space: always 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parity);
        termios t{};
        // Start from a terminal set up the opposite way, so nothing passes by chance.
        t.c_cflag = PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | CS7;
        t.c_iflag = IXON | IXOFF | INPCK | PARMRK;
        t.c_lflag = ICANON | ECHO;
        ASSERT_TRUE(ConfigureLine(t, 19200, c.parity));
        EXPECT_EQ(t.c_cflag & c.set, c.set);
        EXPECT_EQ(t.c_cflag & c.clear, 0u);
        EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(t.c_cflag & (CSTOPB | CRTSCTS), 0u);  // one stop bit, no hardware flow control
        EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY | INPCK | PARMRK), 0u);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
        EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B19200));
        EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B19200));
        EXPECT_EQ(t.c_cc[VMIN], 0);
        EXPECT_EQ(t.c_cc[VTIME], 0);
    }
    const std::pair<int, speed_t> speeds[] = {{1200, B1200}, {9600, B9600}, {38400, B38400}, {115200, B115200}};
    for (auto [baud, speed] : speeds) {
        termios t{};
        ASSERT_TRUE(ConfigureLine(t, baud, 2));
        EXPECT_EQ(cfgetospeed(&t), speed) << baud;
    }
    termios t{};
    EXPECT_FALSE(ConfigureLine(t, 12345, 2));
    EXPECT_FALSE(ConfigureLine(t, 19200, 5));
}

TEST(LinkPort, ExchangeFailures)
{
    LinkPort port;
    Bytes data = {1, 2};
    EXPECT_EQ(ErrorOf([&] { port.ExchangeFrame(data, {}); }), u"Exch Data - Comm Port Is Not Open.");

    PtyEnd plc;
    ASSERT_TRUE(port.Open(Fast(plc.path())));
    Bytes empty;
    EXPECT_EQ(ErrorOf([&] { port.ExchangeFrame(empty, {}); }), u"Exch Data - Send Data Length Error.");
    data = {1, 0x0D, 0, 0, 0x90, 0x1B};
    EXPECT_EQ(ErrorOf([&] { port.ExchangeFrame(data, {}); }), u"Exch Data - Time Out Waiting Comm Port.");
    EXPECT_EQ(plc.Read(), (Bytes{1, 0x0D, 0, 0, 0x90, 0x1B}));
    EXPECT_TRUE(port.IsOpen());  // a failed exchange leaves the port open
}

// A line that goes away names the device and the system's reason after the
// exchange's own text, so a lost line is told apart from a silent PLC.
TEST(LinkPort, LostLineNamesDeviceAndReason)
{
    struct Case {
        const char* what;
        bool beforeRequest;  // gone before the request is sent, else once it has arrived
        const char16_t* text;
        const char16_t* reason;
    };
    const Case cases[] = {
        // Writing to a hung-up line fails with the system's error.
        {"gone before the request", true, u"Exch Data - Send Data Error. (", u"Input/output error)"},
        // Reading one ends at once: the line reports the hang-up.
        {"gone while waiting for the answer", false, u"Exch Data - Receive Data Error. (", u"the line was hung up)"},
    };
    for (const auto& c : cases) {
        PtyEnd plc;
        LinkPort port;
        ASSERT_TRUE(port.Open(Fast(plc.path())));
        std::future<void> far;
        if (c.beforeRequest)
            plc.Hang();
        else
            far = std::async(std::launch::async, [&] {
                plc.Read();
                plc.Hang();
            });
        Bytes data = {0x01, 0x0D, 0x01, 0x00, 0x91, 0x8B};
        const std::u16string error = ErrorOf([&] { port.ExchangeFrame(data, {}); });
        if (far.valid())
            far.get();
        const std::u16string expected =
            std::u16string(c.text) + std::u16string(plc.path().begin(), plc.path().end()) + u": " + c.reason;
        EXPECT_EQ(error, expected) << c.what;
    }
}

TEST(LinkPort, AnswerEndsWhenTheLineGoesQuiet)
{
    PtyEnd plc;
    LinkPort port;
    ASSERT_TRUE(port.Open(Fast(plc.path())));
    // A late answer to an earlier request is still in the input: it is dropped.
    plc.Write({0xDE, 0xAD});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto far = std::async(std::launch::async, [&] {
        Bytes req = plc.Read();
        plc.Write({0x01, 0x0D, 0x00});
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // well inside the interval
        plc.Write({0x05, 0x06});
        return req;
    });
    Bytes data = {0x01, 0x0D, 0x01, 0x00, 0x91, 0x8B};
    port.ExchangeFrame(data, {});
    EXPECT_EQ(far.get(), (Bytes{0x01, 0x0D, 0x01, 0x00, 0x91, 0x8B}));
    EXPECT_EQ(data, (Bytes{0x01, 0x0D, 0x00, 0x05, 0x06}));
}

TEST(LinkPort, CompleteAnswerEndsTheReadAtOnce)
{
    PtyEnd plc;
    LinkPort port;
    PortParams p = Fast(plc.path());
    p.readInterval = 5000;  // a quiet line would only end the read after this
    ASSERT_TRUE(port.Open(p));
    std::promise<void> returned;
    auto done = returned.get_future();
    const Bytes answer = test::Frame(1, {0x01, 0x00});
    auto far = std::async(std::launch::async, [&] {
        plc.Read();
        plc.Write(answer);
        // Trailing bytes are sent only if the read did not end by itself.
        if (done.wait_for(std::chrono::seconds(2)) != std::future_status::ready)
            plc.Write({0xEE});
    });
    Bytes data = {0x01, 0x0D, 0x01, 0x00, 0x91, 0x8B};
    port.ExchangeFrame(data, AnswerShape{true, 1, false});
    returned.set_value();
    far.get();
    EXPECT_EQ(data, answer);
}

TEST(LinkPort, IncompleteAnswerWaitsForTheInterval)
{
    PtyEnd plc;
    LinkPort port;
    ASSERT_TRUE(port.Open(Fast(plc.path())));
    // An answer for another station is not taken as finished: the rest that
    // follows within the interval is part of the same read.
    Bytes other = test::Frame(2, {0x01, 0x00});
    auto far = std::async(std::launch::async, [&] {
        plc.Read();
        plc.Write(other);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        plc.Write({0x77});
    });
    Bytes data = {0x01, 0x0D, 0x01, 0x00, 0x91, 0x8B};
    port.ExchangeFrame(data, AnswerShape{true, 1, false});
    far.get();
    other.push_back(0x77);
    EXPECT_EQ(data, other);
}
