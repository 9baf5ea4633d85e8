/*
 * Turns the raw byte stream of a Telnet COM port session into the serial line's own bytes, and the
 * line's bytes back into the stream. Receive runs a byte-at-a-time parser whose state stays in the
 * object between calls, so a command split across two reads is finished on the next call. Option
 * verbs go to OnOption, which keeps the us_/him_ negotiation states and appends answers to
 * `reply`. Once the server accepts the COM port option, the four line settings are appended too.
 * OnSubnegotiation then records the server's acknowledgements in serverLine_ and acked_.
 */
#include "core/link/telnet_com_port.h"

namespace korvex {

using namespace telnet;

// Values outside 0..4 fall back to 1, the wire's "none"; for example, 2 (even) is written as 3.
uint8_t ComPortParity(int parity)
{
    // Ours: 0 none, 1 odd, 2 even, 3 mark, 4 space; the option counts from 1 in the same order.
    return static_cast<uint8_t>(parity < 0 || parity > 4 ? 1 : parity + 1);
}

TelnetComPort::TelnetComPort(const ComPortLine& line) : line_(line) { sub_.reserve(kSubMax); }

std::vector<uint8_t> TelnetComPort::Opening()
{
    // Marking our offers WantYes lets OnOption take the server's DO or WILL as an acknowledgement,
    // so it sends no second WILL or DO.
    us_[COM_PORT_OPTION] = State::WantYes;
    us_[BINARY] = State::WantYes;
    him_[BINARY] = State::WantYes;
    return {IAC, WILL, COM_PORT_OPTION, IAC, WILL, BINARY, IAC, DO, BINARY};
}

void TelnetComPort::Escape(const uint8_t* data, size_t n, std::vector<uint8_t>& out)
{
    out.clear();
    out.reserve(n + 8);
    for (size_t i = 0; i < n; ++i) {
        out.push_back(data[i]);
        if (data[i] == IAC)
            out.push_back(IAC);
    }
}

// Binary and no go-ahead are all a raw line needs; the COM port option is
// what we came for. Everything else (echo, terminal type, ...) is refused.
bool TelnetComPort::WeMay(uint8_t option)
{
    return option == BINARY || option == SUPPRESS_GO_AHEAD || option == COM_PORT_OPTION;
}

bool TelnetComPort::HeMay(uint8_t option) { return option == BINARY || option == SUPPRESS_GO_AHEAD; }

void TelnetComPort::AppendLineSettings(std::vector<uint8_t>& reply) const
{
    // Value bytes are escaped like data: a value byte equal to IAC goes out doubled.
    auto sub = [&](uint8_t command, std::initializer_list<uint8_t> value) {
        reply.insert(reply.end(), {IAC, SB, COM_PORT_OPTION, command});
        for (uint8_t b : value) {
            reply.push_back(b);
            if (b == IAC)
                reply.push_back(IAC);
        }
        reply.insert(reply.end(), {IAC, SE});
    };
    // The baud rate is sent most significant byte first; 19200 becomes 00 00 4B 00.
    const uint32_t b = line_.baudRate;
    sub(SET_BAUDRATE, {static_cast<uint8_t>(b >> 24), static_cast<uint8_t>(b >> 16), static_cast<uint8_t>(b >> 8),
                       static_cast<uint8_t>(b)});
    sub(SET_DATASIZE, {line_.dataSize});
    sub(SET_PARITY, {line_.parity});
    sub(SET_STOPSIZE, {line_.stopSize});
}

void TelnetComPort::OnOption(uint8_t verb, uint8_t option, std::vector<uint8_t>& reply)
{
    auto answer = [&](uint8_t v) { reply.insert(reply.end(), {IAC, v, option}); };
    switch (verb) {
    case WILL:
        // A WILL answering our DO needs no reply; a WILL for an option already on is ignored.
        if (him_[option] == State::WantYes)
            him_[option] = State::Yes;
        else if (him_[option] == State::No) {
            if (HeMay(option)) {
                him_[option] = State::Yes;
                answer(DO);
            } else {
                answer(DONT);
            }
        }
        break;
    case WONT:
        // DONT is answered only when the option was on; a WONT to our own DO is a refusal and gets
        // no answer.
        if (him_[option] == State::Yes)
            answer(DONT);
        him_[option] = State::No;
        break;
    case DO:
        // A repeated DO for an option already on gets no reply, and the line settings are not sent
        // again.
        if (us_[option] == State::Yes)
            break;
        if (us_[option] == State::WantYes || WeMay(option)) {
            // From WantYes the DO answers our WILL, so only an unasked DO gets a WILL back.
            if (us_[option] == State::No)
                answer(WILL);
            us_[option] = State::Yes;
            if (option == COM_PORT_OPTION)
                AppendLineSettings(reply);
        } else {
            answer(WONT);
        }
        break;
    case DONT:
        if (us_[option] == State::Yes)
            answer(WONT);
        // Only a DONT to an option we offered or had on counts as a refusal of the COM port
        // option.
        if (option == COM_PORT_OPTION && us_[option] != State::No)
            comPortRefused_ = true;
        us_[option] = State::No;
        break;
    default: break;
    }
}

void TelnetComPort::OnSubnegotiation()
{
    // Only the server's acknowledgements of our line settings matter; its
    // line-state and modem-state notices carry nothing the link needs.
    if (subOverflow_ || sub_.size() < 3 || sub_[0] != COM_PORT_OPTION)
        return;
    const uint8_t command = sub_[1];
    const size_t valueSize = sub_.size() - 2;
    const uint8_t* v = sub_.data() + 2;
    switch (command) {
    case kServerOffset + SET_BAUDRATE:
        // A baud rate acknowledgement counts only with exactly four value bytes.
        if (valueSize == 4) {
            serverLine_.baudRate = static_cast<uint32_t>(v[0]) << 24 | static_cast<uint32_t>(v[1]) << 16 |
                                   static_cast<uint32_t>(v[2]) << 8 | v[3];
            // Bits 1, 2, 4 and 8 mark baud, data size, parity and stop size; LineAcknowledged
            // waits for all four (0x0F).
            acked_ |= 1;
        }
        break;
    case kServerOffset + SET_DATASIZE:
        serverLine_.dataSize = v[0];
        acked_ |= 2;
        break;
    case kServerOffset + SET_PARITY:
        serverLine_.parity = v[0];
        acked_ |= 4;
        break;
    case kServerOffset + SET_STOPSIZE:
        serverLine_.stopSize = v[0];
        acked_ |= 8;
        break;
    default: break;
    }
}

size_t TelnetComPort::Receive(const uint8_t* in, size_t n, uint8_t* out, std::vector<uint8_t>& reply)
{
    // k never passes i, which is why `out` may be the same buffer as `in`.
    size_t k = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t c = in[i];
        switch (parse_) {
        case Parse::Data:
            if (c == IAC) {
                parse_ = Parse::Iac;
                break;
            }
            // Outside binary mode a server may send CR as CR NUL.
            if (c == 0 && lastWasCr_ && him_[BINARY] != State::Yes) {
                lastWasCr_ = false;
                break;
            }
            lastWasCr_ = c == '\r';
            out[k++] = c;
            break;
        case Parse::Iac:
            parse_ = Parse::Data;
            if (c == IAC) {
                lastWasCr_ = false;
                out[k++] = IAC;
            } else if (c >= WILL) {
                verb_ = c;
                parse_ = Parse::Option;
            } else if (c == SB) {
                sub_.clear();
                subOverflow_ = false;
                parse_ = Parse::Sub;
            }
            // Any other command (no-op, go-ahead, a stray SE, ...) means nothing to a raw line.
            break;
        case Parse::Option:
            parse_ = Parse::Data;
            OnOption(verb_, c, reply);
            break;
        case Parse::Sub:
            // Inside a subnegotiation, IAC starts either a doubled data byte or the closing SE.
            if (c == IAC)
                parse_ = Parse::SubIac;
            else if (sub_.size() < kSubMax)
                sub_.push_back(c);
            else
                subOverflow_ = true;
            break;
        case Parse::SubIac:
            if (c == SE) {
                parse_ = Parse::Data;
                OnSubnegotiation();
            } else if (c == IAC) {
                parse_ = Parse::Sub;
                if (sub_.size() < kSubMax)
                    sub_.push_back(IAC);
                else
                    subOverflow_ = true;
            } else {
                // A subnegotiation cut short by a command: drop it and take the command.
                parse_ = Parse::Iac;
                // Stepping back makes the loop's increment feed this same byte to the Iac state.
                --i;
            }
            break;
        }
    }
    return k;
}

}  // namespace korvex
