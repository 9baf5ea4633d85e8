/*
 * Solves the ladder's function blocks. SolveBlock picks a solver by the block's code; solvers read
 * operands through Value, write through Write, and return the power of each output row. Timers,
 * counters and code 47 run every scan, and the others run only while row 0 is powered. BlockState
 * carries between scans the previous row inputs, the timer's leftover milliseconds, whether it
 * counted, and a running flag.
 */
#include "plcsim/sim_blocks.h"

#include <vector>

namespace korvex::sim {
namespace {

// A memory operand reads the word it addresses; constant, P-number and L-number operands are their
// own value; other kinds read as 0.
uint16_t Value(const Operand& o, const SimMemory& m)
{
    switch (o.kind) {
    case Operand::Kind::Memory: return m.Word(o.value);
    case Operand::Kind::Constant:
    case Operand::Kind::PNumber:
    case Operand::Kind::LNumber: return o.value;
    default: return 0;
    }
}

bool Write(const Operand& o, uint16_t v, SimMemory& m)
{
    return o.kind == Operand::Kind::Memory && m.SetWord(o.value, v);
}

// A block of `count` words from an operand; false when it is no memory
// operand or runs past its area.
bool Fits(const Operand& o, uint32_t count, bool writable, const SimMemory& m)
{
    return o.kind == Operand::Kind::Memory && m.BlockFits(o.value, count, writable);
}

// Milliseconds per accumulator step: base 0 gives 10, 1 gives 100, 2 gives 1000, 3 and above
// 60000.
uint32_t BaseMs(uint16_t base)
{
    switch (base) {
    case 0: return 10;
    case 1: return 100;
    case 2: return 1000;
    default: return 60000;  // 3, and anything above it
    }
}

// "The timer counts": see the instruction set.
void Count(BlockState& st, uint16_t preset, uint16_t& accum, uint32_t baseMs, uint32_t elapsedMs, bool& counted)
{
    // Time is added only when the timer also counted in the previous scan, so the first counting
    // scan adds nothing.
    if (st.counted)
        st.restMs += elapsedMs;
    counted = true;
    // Whole bases move into the accumulator and the rest carries over: with base 100, 0 left and
    // 250 elapsed, accum gains 2 and 50 remains. The accumulator never passes the preset, where
    // the leftover is dropped.
    while (st.restMs >= baseMs && accum < preset) {
        ++accum;
        st.restMs -= baseMs;
    }
    if (accum >= preset)
        st.restMs = 0;
}

RowPower Timer(const SimElement& e, const RowPower& in, BlockState& st, SimMemory& m, uint32_t elapsedMs)
{
    // nodes[0] is the preset, nodes[1] the accumulator, read back from memory every scan, and
    // nodes[2] the base.
    const Operand& accOp = e.nodes[1];
    const uint16_t preset = Value(e.nodes[0], m);
    uint16_t acc = Value(accOp, m);
    const uint32_t base = BaseMs(Value(e.nodes[2], m));
    bool counted = false;
    RowPower out{};
    auto clear = [&] {
        acc = 0;
        st.restMs = 0;
        Write(accOp, 0, m);
    };
    switch (e.code) {
    case 1:  // TON
        // TON counts while row 0 is powered; row 0 out means done, row 1 out means timing, and
        // losing row 0 resets it.
        if (in[0]) {
            Count(st, preset, acc, base, elapsedMs, counted);
            Write(accOp, acc, m);
            out[0] = acc >= preset;
            out[1] = acc < preset;
        } else {
            clear();
        }
        break;
    case 2:  // TOF
        if (in[0]) {
            clear();
            st.running = false;
        } else {
            // TOF starts when row 0 was powered last scan and is not now; it runs to the preset,
            // and row 0 out stays on until then.
            if (st.previous[0])
                st.running = true;
            if (st.running) {
                Count(st, preset, acc, base, elapsedMs, counted);
                Write(accOp, acc, m);
                if (acc >= preset)
                    st.running = false;
            }
        }
        out[0] = in[0] || st.running;
        out[1] = st.running;
        break;
    case 3:  // RTO
        // RTO: row 1 resets it, and an unpowered row 0 keeps the accumulator.
        if (in[1]) {
            clear();
        } else {
            if (in[0]) {
                Count(st, preset, acc, base, elapsedMs, counted);
                Write(accOp, acc, m);
            }
            out[0] = acc >= preset;
            out[1] = in[0] && acc < preset;
        }
        break;
    case 4:  // TP
        // TP starts on a rising edge of row 0 when it is not already running, then runs to the
        // preset whatever row 0 does.
        if (in[0] && !st.previous[0] && !st.running) {
            clear();
            st.running = true;
        }
        if (st.running) {
            Count(st, preset, acc, base, elapsedMs, counted);
            Write(accOp, acc, m);
            if (acc >= preset)
                st.running = false;
        }
        out[0] = st.running;
        break;
    default: break;
    }
    st.counted = counted;
    return out;
}

RowPower Counter(const SimElement& e, const RowPower& in, BlockState& st, SimMemory& m)
{
    // Edges compare each row with the inputs SolveBlock saved last scan.
    const uint16_t preset = Value(e.nodes[0], m);
    uint32_t count = Value(e.nodes[1], m);
    const bool up = in[0] && !st.previous[0];
    const bool down = in[1] && !st.previous[1];
    RowPower out{};
    switch (e.code) {
    case 8:  // CTU
        // CTU: row 1 resets to 0, and each rising edge of row 0 adds one, stopping at 65535.
        if (in[1])
            count = 0;
        else if (up && count < 65535)
            ++count;
        Write(e.nodes[1], static_cast<uint16_t>(count), m);
        out[0] = count >= preset;
        out[1] = count < preset;
        break;
    case 9:  // CTD
        // CTD: row 1 loads the preset, and each rising edge of row 0 takes one, stopping at 0.
        if (in[1])
            count = preset;
        else if (up && count > 0)
            --count;
        Write(e.nodes[1], static_cast<uint16_t>(count), m);
        out[0] = count == 0;
        out[1] = count > 0;
        break;
    case 10:  // CTUD
        // CTUD: row 2 resets, row 0 edges count up and row 1 edges count down; both edges in one
        // scan cancel.
        if (in[2])
            count = 0;
        else if (up && !down && count < 65535)
            ++count;
        else if (down && !up && count > 0)
            --count;
        Write(e.nodes[1], static_cast<uint16_t>(count), m);
        out[0] = count >= preset;
        out[1] = count == 0;
        out[2] = count < preset;
        break;
    default: break;
    }
    return out;
}

RowPower Arithmetic(const SimElement& e, SimMemory& m)
{
    RowPower out{};
    // Codes 20 and 21 add or take one in place, wrapping, so 0xFFFF plus one is 0.
    if (e.code == 20 || e.code == 21) {
        const uint16_t v = Value(e.nodes[0], m);
        Write(e.nodes[0], static_cast<uint16_t>(e.code == 20 ? v + 1 : v - 1), m);
        out[0] = true;
        return out;
    }
    // Others work in 32 bits and write the low 16 bits to nodes[2].
    const uint32_t a = Value(e.nodes[0], m), b = Value(e.nodes[1], m);
    uint32_t result = 0;
    out[0] = true;
    switch (e.code) {
    case 16:
        // Row 1 is carry and row 2 a zero low word: 0xFFFF + 1 writes 0 with both on.
        result = a + b;
        out[1] = result > 0xFFFF;
        out[2] = (result & 0xFFFF) == 0;
        break;
    case 17:
        // Row 1 is borrow and row 2 equal; 3 - 5 writes 0xFFFE.
        result = a - b;
        out[1] = a < b;
        out[2] = a == b;
        break;
    case 18:
        result = a * b;
        out[1] = result > 0xFFFF;
        out[2] = result == 0;
        break;
    case 19:
        // A zero divisor writes nothing and powers only row 1; row 2 shows a remainder, so 7 / 2
        // writes 3 with row 2 on.
        if (b == 0)
            return {false, true, false};
        result = a / b;
        out[2] = a % b != 0;
        break;
    default: return {};
    }
    Write(e.nodes[2], static_cast<uint16_t>(result & 0xFFFF), m);
    return out;
}

RowPower Move(const SimElement& e, SimMemory& m)
{
    const RowPower ok = {true, false, false}, error = {false, true, false};
    switch (e.code) {
    case 24:  // MOV
        Write(e.nodes[1], Value(e.nodes[0], m), m);
        return ok;
    case 25: {  // BMOV
        const uint16_t n = Value(e.nodes[2], m);
        // The source must fit as readable and the destination as writable, or only row 1 is
        // powered.
        if (!Fits(e.nodes[0], n, false, m) || !Fits(e.nodes[1], n, true, m))
            return error;
        // The buffer gives the destination the source's old words even when the ranges overlap.
        std::vector<uint16_t> buffer(n);
        for (uint16_t i = 0; i < n; ++i)
            buffer[i] = m.Word(e.nodes[0].value + i);
        for (uint16_t i = 0; i < n; ++i)
            m.SetWord(e.nodes[1].value + i, buffer[i]);
        return ok;
    }
    case 26: {  // FILL
        const uint16_t n = Value(e.nodes[2], m);
        if (!Fits(e.nodes[1], n, true, m))
            return error;
        const uint16_t v = Value(e.nodes[0], m);
        for (uint16_t i = 0; i < n; ++i)
            m.SetWord(e.nodes[1].value + i, v);
        return ok;
    }
    case 27: {  // BCD
        const uint16_t v = Value(e.nodes[0], m);
        if (v > 9999)
            return error;
        // Decimal digits go one per nibble: 1234 becomes 0x1234.
        Write(e.nodes[1], static_cast<uint16_t>((v / 1000) << 12 | (v / 100 % 10) << 8 | (v / 10 % 10) << 4 | v % 10),
              m);
        return ok;
    }
    case 28: {  // BIN
        const uint16_t v = Value(e.nodes[0], m);
        uint32_t result = 0;
        // Nibbles are read from the top: 0x1234 gives 1234.
        for (int k = 3; k >= 0; --k) {
            const uint32_t digit = (v >> (4 * k)) & 0xF;
            if (digit > 9)
                return error;
            result = result * 10 + digit;
        }
        Write(e.nodes[1], static_cast<uint16_t>(result), m);
        return ok;
    }
    case 29: {  // SWAP
        const uint16_t v = Value(e.nodes[0], m);
        Write(e.nodes[1], static_cast<uint16_t>((v << 8) | (v >> 8)), m);
        return ok;
    }
    case 30:  // CLR
        Write(e.nodes[0], 0, m);
        return ok;
    default: return {};
    }
}

RowPower Compare(const SimElement& e, const SimMemory& m)
{
    const uint16_t a = Value(e.nodes[0], m), b = Value(e.nodes[1], m);
    switch (e.code) {
    // Code 32 powers greater, equal and less on rows 0 to 2; codes 33 to 35 put a test on row 0
    // and its negation on row 1.
    case 32: return {a > b, a == b, a < b};
    case 33: return {a == b, a != b, false};
    case 34: return {a > b, a <= b, false};
    case 35: return {a < b, a >= b, false};
    case 36: {
        // Rows are inside, below and above the range.
        const uint16_t low = a, value = b, high = Value(e.nodes[2], m);
        return {low <= value && value <= high, value < low, value > high};
    }
    default: return {};
    }
}

RowPower Logic(const SimElement& e, const RowPower& in, SimMemory& m)
{
    const uint16_t a = Value(e.nodes[0], m);
    switch (e.code) {
    case 40:
    case 41:
    case 42: {
        const uint16_t b = Value(e.nodes[1], m);
        // Codes 40, 41 and 42 are AND, OR and XOR into nodes[2], and row 2 marks a zero result.
        const auto r = static_cast<uint16_t>(e.code == 40 ? (a & b) : e.code == 41 ? (a | b) : (a ^ b));
        Write(e.nodes[2], r, m);
        return {true, false, r == 0};
    }
    case 43: {
        const auto r = static_cast<uint16_t>(~a);
        Write(e.nodes[1], r, m);
        return {true, r == 0, false};
    }
    case 44:
    case 45: {
        // The count is taken modulo 16, and row 1 is the last bit shifted out: 0x8001 shifted left
        // by 1 gives 0x0002 with row 1 on. A shift of 0 moves no bit out.
        const unsigned n = Value(e.nodes[1], m) & 15u;
        const bool left = e.code == 44;
        const auto r = static_cast<uint16_t>(left ? (a << n) & 0xFFFF : a >> n);
        const bool out = n > 0 && ((a >> (left ? 16 - n : n - 1)) & 1);
        Write(e.nodes[2], r, m);
        return {true, out, r == 0};
    }
    case 46: {
        const bool bit = (a >> (Value(e.nodes[1], m) & 15u)) & 1;
        return {bit, !bit, false};
    }
    case 47: {  // BSET: no enable
        // Row 0 sets bit p and row 1 clears it; with both powered the bit ends clear. The outputs
        // read the word back.
        const unsigned p = Value(e.nodes[1], m) & 15u;
        uint16_t word = a;
        if (in[0])
            word = static_cast<uint16_t>(word | (1u << p));
        if (in[1])
            word = static_cast<uint16_t>(word & ~(1u << p));
        if (in[0] || in[1])
            Write(e.nodes[0], word, m);
        const bool bit = (Value(e.nodes[0], m) >> p) & 1;
        return {bit, !bit, false};
    }
    default: return {};
    }
}

// MRD / MWR against the user map the PLC holds.
RowPower Module(const SimElement& e, SimMemory& m)
{
    const RowPower ok = {true, false, false}, error = {false, true, false};
    const PlcState& s = m.State();
    // Bits 5 to 8 give the drop, 3 and 4 the rack, 0 to 2 the slot: 43 gives drop 1, rack 1, slot
    // 3.
    const uint16_t packed = Value(e.nodes[0], m);
    const uint32_t drop = (packed >> 5) & 0xF, rack = (packed >> 3) & 3, slot = packed & 7;
    const size_t base = drop * kDropWords;
    // A drop's words start with its rack count, and each rack's 41 words start with its slot
    // count.
    if (s.userMap[base] <= rack || s.userMap[base + 1 + rack * 41] <= slot)
        return error;
    // A slot's five words hold the id in a low byte, then 1-based first discrete-output,
    // analog-output, discrete-input and analog-input numbers.
    const size_t w = base + 2 + rack * 41 + slot * 5;
    const uint16_t id = s.userMap[w] & 0xFF;
    const bool noWords = !s.userMap[w + 1] && !s.userMap[w + 2] && !s.userMap[w + 3] && !s.userMap[w + 4];
    if (id == 255 || (id == 0 && noWords))
        return error;
    const uint16_t count = Value(e.nodes[2], m);
    uint32_t moduleWord = 0;
    // Reads from the first input register, else from the word holding the first discrete input;
    // input 17 is in word (17 - 1) / 16 = 1.
    if (e.code == 72) {
        if (uint16_t ai = s.userMap[w + 4])
            moduleWord = m.RegisterBase() + ai - 1u;
        else if (uint16_t di = s.userMap[w + 3])
            moduleWord = (di - 1u) / 16;
        else
            return error;
        if (!m.BlockFits(moduleWord, count, false) || !Fits(e.nodes[1], count, true, m))
            return error;
        for (uint16_t i = 0; i < count; ++i)
            m.SetWord(e.nodes[1].value + i, m.Word(moduleWord + i));
        return ok;
    }
    // Outputs come after the inputs: analog after the input registers, discrete after the input
    // bits.
    if (uint16_t ao = s.userMap[w + 2])
        moduleWord = m.RegisterBase() + m.InputRegisters() + ao - 1u;
    else if (uint16_t dout = s.userMap[w + 1])
        moduleWord = (m.Inputs() + dout - 1u) / 16;
    else
        return error;
    if (!m.BlockFits(moduleWord, count, true) || !Fits(e.nodes[1], count, false, m))
        return error;
    for (uint16_t i = 0; i < count; ++i)
        m.SetWord(moduleWord + i, m.Word(e.nodes[1].value + i));
    return ok;
}

}  // namespace

RowPower SolveBlock(const SimElement& e, const RowPower& in, BlockState& st, SimMemory& m, uint32_t elapsedMs)
{
    RowPower out{};
    if (e.code >= 1 && e.code <= 4) {
        out = Timer(e, in, st, m, elapsedMs);
    } else if (e.code >= 8 && e.code <= 10) {
        out = Counter(e, in, st, m);
    } else if (e.code == 47) {
        out = Logic(e, in, m);
    } else if (in[0]) {
        // Every other block is enabled by row 0 and does nothing without it.
        if (e.code >= 16 && e.code <= 21)
            out = Arithmetic(e, m);
        else if (e.code >= 24 && e.code <= 30)
            out = Move(e, m);
        else if (e.code >= 32 && e.code <= 36)
            out = Compare(e, m);
        else if (e.code >= 40 && e.code <= 46)
            out = Logic(e, in, m);
        else if (e.code == 72 || e.code == 73)
            out = Module(e, m);
    }
    // Saved whether or not the block ran, so the next scan's edges compare with this scan's
    // inputs.
    st.previous = in;
    return out;
}

}  // namespace korvex::sim
