/*
 * Keeps the scan going from one call to the next. Scan first has Follow keep the decoded networks
 * and the per-element block state in step with the program and its online changes. While the PLC
 * runs, it then solves each network with SolveNetwork, which passes row power column by column and
 * hands blocks to SolveBlock. Block state is keyed by word offset, which is why FollowChange
 * shifts it when words move.
 */
#include "plcsim/scan_engine.h"

namespace korvex::sim {
namespace {

// Where an element's state goes after an online change: moved with the
// words after the change, dropped when its words were removed.
void FollowChange(std::map<uint32_t, BlockState>& states, const OnlineChange& change)
{
    // On an insert, offsets at or past start move up by the inserted length, so 3 words at 10 move
    // offset 10 to 13. On a removal of [start, end), earlier offsets stay, those inside are
    // dropped and later ones move down: removing 10 to 14 moves 20 to 16.
    std::map<uint32_t, BlockState> moved;
    for (auto& [offset, st] : states) {
        if (change.insert) {
            const uint32_t count = static_cast<uint32_t>(change.code.size());
            moved.emplace(offset >= change.start ? offset + count : offset, st);
        } else if (offset < change.start) {
            moved.emplace(offset, st);
        } else if (offset >= change.end) {
            moved.emplace(offset - (change.end - change.start), st);
        }
    }
    states.swap(moved);
}

}  // namespace

std::vector<uint16_t> ScanEngine::Highlight(const std::array<uint8_t, kSimColumns + 1>& power,
                                            const std::array<uint8_t, kSimColumns>& on)
{
    std::vector<uint16_t> w(kHighlightWords, 0);
    w[0] = kHighlightWords - 1;
    for (int j = 0; j < kSimColumns; ++j) {
        // Column j's incoming power goes to the high byte of word 12 - j and its ON bits to the
        // low byte of word 11 - j; the power right of the last column goes to word 1.
        w[static_cast<size_t>(12 - j)] |= static_cast<uint16_t>(power[static_cast<size_t>(j)] << 8);
        w[static_cast<size_t>(11 - j)] |= on[static_cast<size_t>(j)];
    }
    w[1] |= static_cast<uint16_t>(power[kSimColumns] << 8);
    return w;
}

void ScanEngine::Follow(PlcState& state)
{
    // Compared by content against the copy last decoded, so only a different program is decoded
    // again.
    const bool changed = state.program != decodedFrom_;
    // Change entries added since the last call are replayed in order; a differing program with no
    // new entry is treated as another program.
    if (state.changes.size() > changesSeen_) {
        for (size_t i = changesSeen_; i < state.changes.size(); ++i)
            FollowChange(blocks_, state.changes[i]);
    } else if (changed) {
        blocks_.clear();  // a new program, not a change of this one
    }
    changesSeen_ = state.changes.size();
    if (changed) {
        decodedFrom_ = state.program;
        networks_ = DecodeSimProgram(decodedFrom_);
    }
}

void ScanEngine::Start(PlcState& state)
{
    blocks_.clear();
    pulseMemory_.fill(false);
    // Coils that are neither latched nor forced start OFF.
    for (size_t w = 0; w < kCoilWords; ++w) {
        const uint16_t keep = static_cast<uint16_t>(state.latch[w] | ~state.image.coilForce[w]);
        state.image.coils[w] &= keep;
    }
}

void ScanEngine::Scan(PlcState& state, uint32_t elapsedMs)
{
    Follow(state);
    // Follow runs even while stopped, so changes made then are applied before the next start.
    const bool run = state.Running();
    if (!run) {
        if (running_)
            state.highlight.clear();  // nothing carries power in a stopped PLC
        running_ = false;
        return;
    }
    if (!running_)
        Start(state);
    running_ = true;
    SimMemory memory(state);
    for (size_t i = 0; i < networks_.size(); ++i)
        SolveNetwork(networks_[i], memory, elapsedMs, state.highlight[static_cast<uint16_t>(i + 1)]);
    // Drops entries numbered above the current network count, so a program that shrank leaves no
    // stale highlight.
    state.highlight.erase(state.highlight.upper_bound(static_cast<uint16_t>(networks_.size())),
                          state.highlight.end());
}

void ScanEngine::SolveNetwork(const SimNetwork& net, SimMemory& memory, uint32_t elapsedMs,
                              std::vector<uint16_t>& highlight)
{
    std::array<uint8_t, kSimColumns + 1> power{};
    std::array<uint8_t, kSimColumns> on{};
    if (!net.valid) {
        highlight = Highlight(power, on);
        return;
    }
    power[0] = 0x7F;  // the left rail
    for (int x = 0; x < kSimColumns; ++x) {
        uint8_t out = 0;
        const uint8_t in = power[static_cast<size_t>(x)];
        uint8_t& lit = on[static_cast<size_t>(x)];
        for (int y = 0; y < kSimRows; ++y) {
            const SimElement& e = net.at(x, y);
            const auto row = static_cast<uint8_t>(1u << y);
            const bool powered = in & row;
            switch (e.op) {
            case SimOp::Open:
            case SimOp::Close: {
                // Open conducts when its bit is 1 and Close when it is 0; lit shows conduction
                // even in an unpowered row.
                const bool conducts = memory.Bit(e.bit) == (e.op == SimOp::Open);
                if (conducts)
                    lit |= row;
                if (conducts && powered)
                    out |= row;
                break;
            }
            case SimOp::Line:
                if (powered)
                    out |= row;
                break;
            case SimOp::Coil:
            case SimOp::Set:
            case SimOp::Reset:
            case SimOp::UpPulse:
            case SimOp::DownPulse: {
                if (e.op == SimOp::Coil) {
                    memory.SetBit(e.bit, powered);
                } else if (e.op == SimOp::Set || e.op == SimOp::Reset) {
                    if (powered)
                        memory.SetBit(e.bit, e.op == SimOp::Set);
                } else {
                    // The rung power of the last scan is kept in the block state, so an up pulse
                    // is ON for the one scan where power rises, and a down pulse for the one scan
                    // where it falls.
                    BlockState& st = blocks_[e.offset];
                    const bool was = st.previous[0];
                    st.previous[0] = powered;
                    memory.SetBit(e.bit, e.op == SimOp::UpPulse ? powered && !was : !powered && was);
                }
                if (memory.Bit(e.bit))
                    lit |= row;
                break;
            }
            case SimOp::Block: {
                RowPower rows{};
                for (int i = 0; i < e.height; ++i)
                    rows[static_cast<size_t>(i)] = (in >> (y + i)) & 1;
                // A pulse slot turns row 0 into its rising edge; slots share pulseMemory_ modulo
                // its size.
                if (e.pulseSlot >= 0) {
                    bool& memoryOfSlot = pulseMemory_[static_cast<size_t>(e.pulseSlot) % pulseMemory_.size()];
                    const bool raw = rows[0];
                    rows[0] = raw && !memoryOfSlot;
                    memoryOfSlot = raw;
                }
                const RowPower result = SolveBlock(e, rows, blocks_[e.offset], memory, elapsedMs);
                for (int i = 0; i < e.height; ++i)
                    if (result[static_cast<size_t>(i)])
                        out |= static_cast<uint8_t>(1u << (y + i));
                break;
            }
            default: break;  // empty places, block bodies and unknown blocks pass nothing
            }
        }
        // Rows joined by vertical links at the right edge share their power.
        uint8_t next = 0;
        // Link(x, last) joins row last to row last + 1. For links at rows 1 and 2, y = 1 and last
        // = 3, giving mask 0b1110, so output from any of rows 1 to 3 powers all three.
        for (int y = 0; y < kSimRows;) {
            int last = y;
            while (last < kSimRows - 1 && net.Link(x, last))
                ++last;
            const auto group = static_cast<uint8_t>(((1u << (last + 1)) - 1) & ~((1u << y) - 1));
            if (out & group)
                next |= group;
            y = last + 1;
        }
        power[static_cast<size_t>(x + 1)] = next;
    }
    highlight = Highlight(power, on);
}

}  // namespace korvex::sim
