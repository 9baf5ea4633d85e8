// Any bytes from a device server on an RFC 2217 connection: the codec never
// gives more line bytes than it took, gives the same bytes however the input
// is split into reads, and answers only with well-formed Telnet commands, at
// most one answer (with the line settings after an agreement) per command.
// The seeds drive every command path: option verbs, bare commands such as
// no-op, subnegotiations (cut short, too long, with 0xFF doubled inside) and
// doubled 0xFF between line bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/link/telnet_com_port.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// Every answer the client owes is IAC verb option, or a COM port
// subnegotiation of ours ending in IAC SE.
void CheckReplies(const std::vector<uint8_t>& r)
{
    using namespace korvex::telnet;
    size_t i = 0;
    while (i < r.size()) {
        Check(r[i] == IAC && i + 2 < r.size());
        if (r[i + 1] == SB) {
            Check(r[i + 2] == COM_PORT_OPTION);
            size_t j = i + 3;
            while (j + 1 < r.size() && !(r[j] == IAC && r[j + 1] == SE))
                j += r[j] == IAC ? 2 : 1;
            Check(j + 1 < r.size());
            i = j + 2;
        } else {
            Check(r[i + 1] >= WILL);
            i += 3;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t step = data[0] % 7 + 1;
    const uint8_t* in = data + 1;
    const size_t n = size - 1;

    korvex::TelnetComPort whole{korvex::ComPortLine{}};
    korvex::TelnetComPort pieces{korvex::ComPortLine{}};
    whole.Opening();
    pieces.Opening();
    std::vector<uint8_t> buffer(in, in + n), reply;
    const size_t k = whole.Receive(buffer.data(), n, buffer.data(), reply);
    Check(k <= n);
    CheckReplies(reply);
    // Each command starts with an IAC; an answer is 3 bytes, the settings 31.
    const size_t commands = static_cast<size_t>(std::count(in, in + n, uint8_t{0xFF}));
    Check(reply.size() <= commands * (3 + 31));
    std::vector<uint8_t> out, piece, reply2;
    for (size_t i = 0; i < n; i += step) {
        piece.assign(in + i, in + (i + step < n ? i + step : n));
        const size_t m = pieces.Receive(piece.data(), piece.size(), piece.data(), reply2);
        Check(m <= piece.size());
        out.insert(out.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(m));
    }
    Check(out.size() == k && std::equal(out.begin(), out.end(), buffer.begin()));
    Check(reply2 == reply);
    Check(whole.LineAcknowledged() == pieces.LineAcknowledged());

    std::vector<uint8_t> escaped;
    korvex::TelnetComPort::Escape(in, n, escaped);
    korvex::TelnetComPort back{korvex::ComPortLine{}};
    std::vector<uint8_t> none;
    back.Opening();
    // Escaped line bytes come back as they were; nothing is owed for them.
    // (In non-binary mode CR NUL would lose the NUL, so binary is agreed first.)
    std::vector<uint8_t> agree{255, 251, 0};
    back.Receive(agree.data(), agree.size(), agree.data(), none);
    const size_t b = back.Receive(escaped.data(), escaped.size(), escaped.data(), none);
    Check(b == n && std::equal(in, in + n, escaped.begin()));
    return 0;
}
