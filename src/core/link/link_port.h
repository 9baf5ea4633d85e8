#pragma once
// The serial port of the link on a POSIX tty: opening and line settings,
// and the exchange of one request frame for one answer with the waits of the
// link settings. Only the thread that holds PortLock uses it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <termios.h>
#include <vector>

#include "core/link/line_device.h"
#include "core/settings/link_settings.h"

namespace korvex {

// What a finished answer looks like, so that the read can end as soon as the
// whole frame is in instead of waiting for the line to go quiet.
struct AnswerShape {
    bool known = false;       // false: the read ends only on the time-outs
    uint8_t station = 0;      // the station that must answer
    bool wordMarker = false;  // the length marker counts 16-bit words
};

// True when `bytes` is exactly one CRC-valid frame from `shape.station` with
// function code 13 whose payload has the length its marker gives.
bool IsCompleteAnswer(const uint8_t* bytes, size_t size, const AnswerShape& shape);

// How long the read of an answer may take in all, in ms from the end of the
// request: the first-byte wait, the longest answer of `shape` at `baudRate`
// (11 bits a byte: start, 8 data, parity, stop; 4096 bytes when the shape is
// not known), the quiet interval that ends a read (`interval`, 0 when there
// is none) and a second for the system and the network. Bytes trickling in
// faster than the interval and a device server's own commands do not move
// it; a read still under way when it passes fails, naming the device.
int AnswerDeadlineMs(int firstWait, const AnswerShape& shape, int baudRate, int interval);

// The line settings on a terminal's attributes: raw 8-bit characters, no flow
// control, the speed and the parity (0 none, 1 odd, 2 even, 3 mark, 4 space;
// mark and space through CMSPAR). False for a speed or parity we do not know.
bool ConfigureLine(termios& t, int baudRate, int parity);

// How a read of an answer ends. FrameComplete (ours, the default) ends as
// soon as the bytes form the whole expected answer; IntervalOnly waits for
// the line to fall quiet for the interval time-out after every answer, as a
// read driven only by the port's time-outs does. Kept for comparison.
enum class ReadRule { FrameComplete, IntervalOnly };
void SetReadRule(ReadRule rule);
ReadRule CurrentReadRule();

// Opening parameters: the device and line settings plus the waits, in ms.
struct PortParams {
    int portNumber = 1;    // 1..1024; names /dev/ttyS(n-1) when `device` is empty
    std::string device;    // any device path or network device; wins when not empty
    int baudRate = 19200;
    int parity = 2;        // 0 none, 1 odd, 2 even, 3 mark, 4 space
    int timeWait = 2500;   // for the first byte of an answer
    int readInterval = 50; // the answer ends when the line is quiet this long
    int readTotalMultiplier = 0;
    int readTotalConstant = 0;
    int writeTotalMultiplier = 0;
    int writeTotalConstant = 2000;
    int netTimeWait = 3000;     // the first-byte wait on a network device
    int connectTimeout = 3000;  // connecting to a network device, line settings included
};
PortParams PortParamsFrom(const LinkSettings& settings);

// Anything that carries one frame out and brings one answer back. The link
// uses the serial port; tests and the fuzz target put scripted lines here.
class FrameTransport {
public:
    virtual ~FrameTransport() = default;
    // Sends `data` and replaces it by the bytes received. Throws ErrorText.
    virtual void ExchangeFrame(std::vector<uint8_t>& data, const AnswerShape& shape) = 0;
};

class LinkPort : public FrameTransport {
public:
    static constexpr size_t kBufferSize = 4096;

    LinkPort() = default;
    ~LinkPort() override;
    LinkPort(const LinkPort&) = delete;
    LinkPort& operator=(const LinkPort&) = delete;

    // Opens and configures the device (a tty, or a device server named
    // tcp://HOST:PORT or rfc2217://HOST:PORT); false on any failure (the port
    // is then closed). A port number outside 1..1024 is refused before
    // anything is opened.
    bool Open(const PortParams& params);
    void Close();
    bool IsOpen() const { return line_ != nullptr; }
    // The device path of the last open attempt.
    const std::string& DeviceName() const { return device_; }
    // Why the last open failed, as "device: the reason"; empty
    // after a successful open.
    const std::string& OpenError() const { return openError_; }

    void ExchangeFrame(std::vector<uint8_t>& data, const AnswerShape& shape) override;

    // The parameters the port was opened with, and a change of its
    // first-byte waits while open (a scan of a line asks briefly).
    const PortParams& Params() const { return params_; }
    void SetFirstByteWaits(int timeWait, int netTimeWait)
    {
        params_.timeWait = timeWait;
        params_.netTimeWait = netTimeWait;
    }
    // The open device is reached over a network.
    bool IsNetwork() const { return line_ && line_->IsNetwork(); }

private:
    void WriteAll(const std::vector<uint8_t>& data);

    std::unique_ptr<LineDevice> line_;
    std::string device_;
    std::string openError_;
    PortParams params_;
    std::vector<uint8_t> buffer_ = std::vector<uint8_t>(kBufferSize);
    std::vector<uint8_t> encoded_;
};

// The one port of the process.
LinkPort& Port();

}  // namespace korvex
