#pragma once
// What the port talks through: a tty, a raw TCP connection to a serial
// device server, or Telnet with COM port control to one. The port's frame,
// read and retry rules sit on top and do not know which.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace korvex {

class LineDevice {
public:
    virtual ~LineDevice() = default;
    // The descriptor to poll() for input and output.
    virtual int Fd() const = 0;
    // Drops whatever input has arrived (it belongs to an earlier request).
    virtual void DiscardInput() = 0;
    // Drops output not sent yet, after a line error.
    virtual void DiscardOutput() {}
    // True when a line error arrived since the last call (and forgets it).
    virtual bool TakeLineError() { return false; }
    // The bytes that go on the descriptor for `n` bytes of the line.
    virtual void Encode(const uint8_t* data, size_t n, std::vector<uint8_t>& out) { out.assign(data, data + n); }
    // As read(2) gives the line's bytes: > 0 bytes, 0 end of file, -1 with
    // errno (EAGAIN also when only the transport's own bytes came in;
    // ETIMEDOUT when the transport's own answers to them could not be sent
    // within the connection time-out: the other end takes nothing more).
    virtual ssize_t Read(uint8_t* buffer, size_t size) = 0;
    // Devices reached over a network wait longer for the first byte.
    virtual bool IsNetwork() const { return false; }
    // What a network device's server sent just before it closed the
    // connection, where input was dropped on the way to that close (a
    // server turning a client away says why, then closes).
    virtual std::vector<uint8_t> LastWords() const { return {}; }
};

// How a network device is named: "tcp://HOST:PORT" or "rfc2217://HOST:PORT"
// (an IPv6 host in brackets).
struct NetAddress {
    enum class Kind { Raw, ComPort } kind = Kind::Raw;
    std::string host;
    uint16_t port = 0;
};
// True when `device` starts with one of the two network schemes.
bool IsNetworkDevice(const std::string& device);
// False when the text after the scheme is not HOST:PORT with PORT 1..65535.
bool ParseNetAddress(const std::string& device, NetAddress& out);

struct NetOpenParams {
    int baudRate = 19200;
    int parity = 2;  // 0 none, 1 odd, 2 even, 3 mark, 4 space
    // ms: bounds the connection with the line settings, each later send of
    // the transport's own answers, and each flush of stale input.
    int connectTimeout = 3000;
};

// "the server closed the connection", with the server's last words when
// the bytes it sent before closing are a line of text (a device server that
// turns a client away, its port busy with another, says why and closes).
std::u16string NetClosedReason(const uint8_t* bytes, size_t n);

// "the server did not take what was sent to it within MS ms" (a network
// device) or "the line did not take ..." (a local one).
std::u16string SendStalledReason(bool network, int ms);

// Connects to the device server. On failure returns nullptr and sets
// `error` to the reason (the caller puts the device name in front).
std::unique_ptr<LineDevice> OpenNetworkDevice(const NetAddress& address, const NetOpenParams& params,
                                              std::u16string& error);

}  // namespace korvex
