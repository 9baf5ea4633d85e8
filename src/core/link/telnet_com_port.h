#pragma once
// Telnet with the COM port control option (RFC 2217), as a serial device
// server speaks it: the bytes of the line travel with 0xFF doubled, and
// options and subnegotiations travel between them. This is only the codec;
// the socket belongs to the network line device.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvex {

namespace telnet {
inline constexpr uint8_t SE = 240, SB = 250, WILL = 251, WONT = 252, DO = 253, DONT = 254, IAC = 255;
inline constexpr uint8_t BINARY = 0, SUPPRESS_GO_AHEAD = 3, COM_PORT_OPTION = 44;
// Client-to-server commands of the COM port option; the server answers each
// with the same command plus 100.
inline constexpr uint8_t SET_BAUDRATE = 1, SET_DATASIZE = 2, SET_PARITY = 3, SET_STOPSIZE = 4;
inline constexpr uint8_t kServerOffset = 100;
}  // namespace telnet

// The line settings the client asks the server to put on its serial port.
struct ComPortLine {
    uint32_t baudRate = 19200;
    uint8_t dataSize = 8;
    uint8_t parity = 3;    // on the wire: 1 none, 2 odd, 3 even, 4 mark, 5 space
    uint8_t stopSize = 1;  // 1: one stop bit
};

// Our parity numbers (0 none .. 4 space) as the option writes them.
uint8_t ComPortParity(int parity);

class TelnetComPort {
public:
    explicit TelnetComPort(const ComPortLine& line);

    // What the client sends right after connecting: it offers the COM port
    // option and binary transmission both ways. The line settings follow
    // once the server agrees to the option.
    std::vector<uint8_t> Opening();

    // Takes bytes from the server. The line's own bytes go to `out` (which
    // may be `in` itself: never more come out than go in); what we owe the
    // server (option answers, the line settings) is appended to `reply`.
    // Returns the number of line bytes.
    size_t Receive(const uint8_t* in, size_t n, uint8_t* out, std::vector<uint8_t>& reply);

    // The line's bytes as they go to the server: every 0xFF doubled.
    static void Escape(const uint8_t* data, size_t n, std::vector<uint8_t>& out);

    // The server agreed to the COM port option / refused it.
    bool ComPortAgreed() const { return us_[telnet::COM_PORT_OPTION] == State::Yes; }
    bool ComPortRefused() const { return comPortRefused_; }
    // Every one of the four line settings has been acknowledged.
    bool LineAcknowledged() const { return acked_ == 0x0F; }
    // The values the server reports in force after its acknowledgements.
    const ComPortLine& ServerLine() const { return serverLine_; }
    // Both directions binary: no CR NUL stuffing on the line's bytes.
    bool BinaryBothWays() const
    {
        return us_[telnet::BINARY] == State::Yes && him_[telnet::BINARY] == State::Yes;
    }

private:
    enum class State : uint8_t { No, WantYes, Yes };
    enum class Parse : uint8_t { Data, Iac, Option, Sub, SubIac };

    void OnOption(uint8_t verb, uint8_t option, std::vector<uint8_t>& reply);
    void OnSubnegotiation();
    void AppendLineSettings(std::vector<uint8_t>& reply) const;
    static bool WeMay(uint8_t option);
    static bool HeMay(uint8_t option);

    ComPortLine line_;
    ComPortLine serverLine_;
    std::array<State, 256> us_{};   // options we perform
    std::array<State, 256> him_{};  // options the server performs
    bool comPortRefused_ = false;
    uint8_t acked_ = 0;

    Parse parse_ = Parse::Data;
    uint8_t verb_ = 0;
    bool lastWasCr_ = false;
    static constexpr size_t kSubMax = 64;
    std::vector<uint8_t> sub_;
    bool subOverflow_ = false;
};

}  // namespace korvex
