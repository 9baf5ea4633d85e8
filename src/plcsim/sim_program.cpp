/*
 * Decodes a program's 16-bit code words into networks of cells for the simulator. DecodeSimProgram
 * cuts the code at each network mark and hands each span to a NetworkReader. The reader walks the
 * column header words and, for each row a header flags, reads a contact, coil, line or function
 * block; DecodeOperand decodes the block operands. Block heights come from the kBlocks table
 * through FindBlock, and unknown block codes are stepped over using the word count in their
 * function word. ToPlcForm adjusts that count on function words that follow a pulse word.
 */
#include "plcsim/sim_program.h"

#include <algorithm>

#include "plcsim/plc_state.h"

namespace korvex::sim {
namespace {

// Each entry is a block's function code and its height in rows; ReadBlock reads one operand node
// per row.
constexpr BlockInfo kBlocks[] = {
    {1, 3},  {2, 3},  {3, 3},  {4, 3},                                   // timers
    {8, 2},  {9, 2},  {10, 3},                                           // counters
    {16, 3}, {17, 3}, {18, 3}, {19, 3}, {20, 1}, {21, 1},                // arithmetic
    {24, 2}, {25, 3}, {26, 3}, {27, 2}, {28, 2}, {29, 2}, {30, 1},       // data moves
    {32, 3}, {33, 2}, {34, 2}, {35, 2}, {36, 3},                         // comparisons
    {40, 3}, {41, 3}, {42, 3}, {43, 2}, {44, 3}, {45, 3}, {46, 2}, {47, 2},  // bit and word logic
    {72, 3}, {73, 3},                                                    // module access
};

// Extension words are 0xD800–0xDBFF and carry five extra bits in their low bits. Pulse words are
// 0xC000–0xC7FF and carry an 11-bit pulse slot. Function words are 0xE000–0xEFFF, with the block
// code in the low byte and a word count in bits 9–11.
bool IsExtension(uint16_t w) { return (w & 0xFC00) == 0xD800; }
bool IsPulseWord(uint16_t w) { return (w & 0xF800) == 0xC000; }
bool IsFunctionWord(uint16_t w) { return (w & 0xF000) == 0xE000; }

// Reads one network's words [pos, end); false when they do not make a network.
class NetworkReader {
public:
    NetworkReader(const std::vector<uint16_t>& words, size_t begin, size_t end)
        : w_(words), pos_(begin), end_(end)
    {
    }

    bool Read(SimNetwork& net)
    {
        // When the words run out before the last column, the loop stops and the columns not
        // reached stay empty.
        if (pos_ >= end_ || w_[pos_] != kNetworkMark)
            return false;
        ++pos_;
        for (int x = 0; x < kSimColumns && pos_ < end_; ++x) {
            const uint16_t header = w_[pos_++];
            // In a header, the top three bits must be 101. Bits 0 up to rows-1 flag the rows that
            // hold an element, and bits from 7 up give the vertical link below each row except the
            // last. For example, 0xA081 has an element in row 0 and a link down from row 0.
            if ((header & 0xE000) != 0xA000)
                return false;
            for (int y = 0; y < kSimRows - 1; ++y)
                net.vlink[static_cast<size_t>(x * kSimRows + y)] = (header >> (7 + y)) & 1;
            for (int y = 0; y < kSimRows; ++y) {
                // A row covered by a block that started above it is Body and reads no words, even
                // when its flag is set.
                if (!((header >> y) & 1) || net.at(x, y).op == SimOp::Body)
                    continue;
                if (!ReadElement(net, x, y))
                    return false;
            }
        }
        return pos_ == end_;  // words after column 10 make no network
    }

private:
    bool Next(uint16_t& out)
    {
        if (pos_ >= end_)
            return false;
        out = w_[pos_++];
        return true;
    }

    bool ReadElement(SimNetwork& net, int x, int y)
    {
        SimElement& e = net.at(x, y);
        // offset keeps the index of the element's first word within the whole program.
        e.offset = static_cast<uint32_t>(pos_);
        uint16_t w = 0;
        if (!Next(w))
            return false;
        if (IsPulseWord(w)) {
            e.pulseSlot = static_cast<int16_t>(w & 0x7FF);
            // A 7-word block's count overflows into 0xF0xx in our form.
            if (!Next(w) || (w & 0xE000) != 0xE000 || w == kNetworkMark)
                return false;
            return ReadBlock(net, x, y, w);
        }
        int32_t ext = -1;
        if (IsExtension(w)) {
            ext = w & 0x1F;
            if (!Next(w))
                return false;
        }
        const uint16_t top3 = w & 0xE000;
        const uint16_t top5 = w & 0xF800;
        // The top three bits 0–4 pick the contact or coil kind in table order. Without an
        // extension the address has 13 bits; with one it has 11 bits plus the extension's five
        // above them, so extension 3 and low bits 5 give 3 << 11 | 5 = 6149.
        if (top3 == 0x0000 || top3 == 0x2000 || top3 == 0x4000 || top3 == 0x6000 || top3 == 0x8000) {
            static constexpr SimOp ops[] = {SimOp::Open, SimOp::Close, SimOp::Set, SimOp::Reset, SimOp::Coil};
            e.op = ops[top3 >> 13];
            e.bit = ext < 0 ? (w & 0x1FFFu) : ((w & 0x7FFu) | (static_cast<uint32_t>(ext) << 11));
            return true;
        }
        // Rising and falling pulse contacts hold 11 address bits, widened in the same way by an
        // extension.
        if (top5 == 0xC800 || top5 == 0xD000) {
            e.op = top5 == 0xC800 ? SimOp::UpPulse : SimOp::DownPulse;
            e.bit = (w & 0x7FFu) | (ext < 0 ? 0u : static_cast<uint32_t>(ext) << 11);
            return true;
        }
        if (ext >= 0)
            return false;  // an extension belongs to a contact or a coil
        // 0xDC00–0xDFFF is a horizontal line, which has no operand.
        if ((w & 0xFC00) == 0xDC00) {
            e.op = SimOp::Line;
            return true;
        }
        if (IsFunctionWord(w))
            return ReadBlock(net, x, y, w);
        // Any other word, including 0xF000 and above, fails the network.
        return false;
    }

    bool ReadBlock(SimNetwork& net, int x, int y, uint16_t functionWord)
    {
        SimElement& e = net.at(x, y);
        e.code = static_cast<uint8_t>(functionWord & 0xFF);
        const BlockInfo* info = FindBlock(e.code);
        if (!info) {
            // Skipped by its word count (which counts the pulse word in our form).
            int count = (functionWord >> 9) & 7;
            // Example: a count field of 4 with no pulse word leaves 3 operand words to skip; with
            // a pulse word it leaves 2.
            count -= e.pulseSlot >= 0 ? 2 : 1;
            if (count < 0 || end_ - pos_ < static_cast<size_t>(count))
                return false;
            pos_ += static_cast<size_t>(count);
            e.op = SimOp::Unknown;
            e.height = 1;
            return true;
        }
        // A block taller than the rows left below y fails the network.
        if (y + info->height > kSimRows)
            return false;
        e.op = SimOp::Block;
        e.height = info->height;
        const int n = info->height;
        // Node N-1 first, then nodes 0 .. N-2.
        for (int k = 0; k < n; ++k) {
            // For a 3-row block, the words fill nodes 2, 0 and 1, in that order.
            const int node = k == 0 ? n - 1 : k - 1;
            uint16_t w = 0;
            if (!Next(w))
                return false;
            uint32_t code = w;
            // An extension word in front makes a 32-bit operand, with the extension in the high
            // half.
            if (IsExtension(w)) {
                uint16_t low = 0;
                if (!Next(low))
                    return false;
                code = static_cast<uint32_t>(w) << 16 | low;
            }
            e.nodes[static_cast<size_t>(node)] = DecodeOperand(code);
        }
        // Marking the cells beneath as Body makes Read skip them in the rows that follow.
        for (int k = 1; k < info->height; ++k)
            net.at(x, y + k).op = SimOp::Body;
        return true;
    }

    const std::vector<uint16_t>& w_;
    size_t pos_;
    size_t end_;
};

}  // namespace

// Linear search over a small static table, so the returned pointer stays valid for the whole run.
const BlockInfo* FindBlock(uint8_t code)
{
    for (const auto& b : kBlocks)
        if (b.code == code)
            return &b;
    return nullptr;
}

Operand DecodeOperand(uint32_t code)
{
    const auto low = static_cast<uint16_t>(code & 0xFFFF);
    const auto high = static_cast<uint16_t>(code >> 16);
    Operand o;
    // The high half must be zero or an extension word; it only widens constants.
    if (high != 0 && !IsExtension(high))
        return {Operand::Kind::Invalid, 0};
    switch (low >> 14) {
    case 0:
        // A constant takes 13 low bits plus three from the extension: extension 0xD801 with low
        // word 0x0005 gives 5 | 1 << 13 = 8197.
        o.kind = Operand::Kind::Constant;
        o.value = static_cast<uint16_t>((low & 0x1FFF) | ((high & 7) << 13));
        return o;
    case 1:
        if (high != 0)
            return {Operand::Kind::Invalid, 0};
        // A memory word number has 14 bits and takes no extension.
        return {Operand::Kind::Memory, static_cast<uint16_t>(low & 0x3FFF)};
    default: break;
    }
    if (high != 0)
        return {Operand::Kind::Invalid, 0};
    // Of the words 0x8000–0xFFFF, only these forms are operands: 0x9000 is the empty operand, and
    // 0x8xxx and 0xFxxx carry an 8-bit number.
    if (low == 0x9000)
        return {Operand::Kind::None, 0};
    if ((low & 0xF000) == 0x8000)
        return {Operand::Kind::PNumber, static_cast<uint16_t>(low & 0xFF)};
    if ((low & 0xF000) == 0xF000)
        return {Operand::Kind::LNumber, static_cast<uint16_t>(low & 0xFF)};
    return {Operand::Kind::Invalid, 0};
}

std::vector<SimNetwork> DecodeSimProgram(const std::vector<uint16_t>& program)
{
    std::vector<SimNetwork> networks;
    // Words before the first mark are ignored, and a program with no mark gives no networks.
    size_t start = static_cast<size_t>(std::find(program.begin(), program.end(), kNetworkMark) - program.begin());
    while (start < program.size()) {
        const auto next = std::find(program.begin() + static_cast<std::ptrdiff_t>(start) + 1, program.end(),
                                    kNetworkMark);
        const size_t end = static_cast<size_t>(next - program.begin());
        SimNetwork net;
        // A network that fails to read is replaced by a default one, so no half-read cells remain.
        // It keeps its place, so positions in the list still match the marks.
        net.valid = NetworkReader(program, start, end).Read(net);
        if (!net.valid)
            net = SimNetwork{};
        networks.push_back(net);
        start = end;
    }
    return networks;
}

void ToPlcForm(std::vector<uint16_t>& code)
{
    // Adds 1 to the 3-bit word count (0x200 is 1 << 9) of each function word that directly follows
    // a pulse word; 0xE610, for example, becomes 0xE810. A count of 7 carries into bit 12 and
    // gives 0xF0xx. Each call adds 1 again, so a given code is converted only once.
    for (size_t i = 0; i + 1 < code.size(); ++i)
        if (IsPulseWord(code[i]) && IsFunctionWord(code[i + 1]))
            code[i + 1] = static_cast<uint16_t>(code[i + 1] + 0x200);
}

}  // namespace korvex::sim
