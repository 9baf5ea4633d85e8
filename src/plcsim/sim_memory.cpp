/*
 * Maps the program's bit addresses and data memory words onto the PLC state's data image. Bit
 * addresses run through the discrete inputs and then the coils. Data memory words begin with bit
 * words, each packing 16 bit addresses, up to RegisterBase, followed by input registers and then
 * holding registers. The counts are fixed at construction, so a changed configuration needs a new
 * SimMemory. Writes reach only unforced coils and holding registers.
 */
#include "plcsim/sim_memory.h"

#include <algorithm>

#include "core/plcconfig/config_table.h"

namespace korvex::sim {

// A configured count larger than the image's capacity is cut to that capacity. For the register
// base, 4096 inputs and 4096 coils sum to 8192, which gives base 512 (512 words × 16 = 8192 bits);
// one more coil gives 768.
SimMemory::SimMemory(PlcState& state)
    : state_(state),
      inputs_(std::min<uint32_t>(state.config[cfg::DiscreteInputs], kInputWords * 16)),
      coils_(std::min<uint32_t>(state.config[cfg::Coils], kCoilWords * 16)),
      inputRegisters_(std::min<uint32_t>(state.config[cfg::InputRegisters], kInputRegisters)),
      holdingRegisters_(std::min<uint32_t>(state.config[cfg::HoldingRegisters], kHoldingRegisters))
{
    // The same rule as the code words use (from the configured counts, not the capped ones).
    registerBase_ = static_cast<uint32_t>(state.config[cfg::DiscreteInputs]) + state.config[cfg::Coils] <= 8192 ? 512
                                                                                                               : 768;
}

bool SimMemory::Bit(uint32_t b) const
{
    // With 20 inputs, address 19 is input 19 and address 20 is coil 0, which sits in bit 0 of
    // coils word 0.
    if (b < inputs_)
        return (state_.image.inputs[b / 16] >> (b % 16)) & 1;
    b -= inputs_;
    if (b < coils_)
        return (state_.image.coils[b / 16] >> (b % 16)) & 1;
    return false;
}

// A cleared force bit means forced, as in the inputs channel.
bool SimMemory::CoilForced(uint32_t c) const { return !((state_.image.coilForce[c / 16] >> (c % 16)) & 1); }

void SimMemory::SetBit(uint32_t b, bool on)
{
    // The program never writes discrete inputs, and coils out of range or forced are dropped
    // without notice.
    if (b < inputs_)
        return;
    b -= inputs_;
    if (b >= coils_ || CoilForced(b))
        return;
    uint16_t& w = state_.image.coils[b / 16];
    const auto m = static_cast<uint16_t>(1u << (b % 16));
    w = on ? static_cast<uint16_t>(w | m) : static_cast<uint16_t>(w & ~m);
}

uint16_t SimMemory::Word(uint32_t word) const
{
    // Bit k of a bit word is address word*16 + k. With 20 inputs, word 1 holds inputs 16–19 in
    // bits 0–3 and coils 0–11 in bits 4–15; unconfigured bits read 0.
    if (word < registerBase_) {
        uint16_t v = 0;
        for (uint32_t k = 0; k < 16; ++k)
            if (Bit(word * 16 + k))
                v = static_cast<uint16_t>(v | (1u << k));
        return v;
    }
    // With base 512 and 10 input registers, word 515 is input register 3 and word 522 is holding
    // register 0.
    uint32_t d = word - registerBase_;
    if (d < inputRegisters_)
        return state_.image.inputRegisters[d];
    d -= inputRegisters_;
    if (d < holdingRegisters_)
        return state_.image.holdingRegisters[d];
    return 0;
}

bool SimMemory::SetWord(uint32_t word, uint16_t value)
{
    if (word < registerBase_) {
        const uint32_t first = word * 16;
        // A bit word is writable when its first bit is a coil. SetBit skips its bits past the last
        // coil and any forced coils, yet the call still returns true.
        if (first < inputs_ || first - inputs_ >= coils_)
            return false;
        for (uint32_t k = 0; k < 16; ++k)
            SetBit(first + k, (value >> k) & 1);
        return true;
    }
    uint32_t d = word - registerBase_;
    // Input registers come from the field only.
    if (d < inputRegisters_)
        return false;
    d -= inputRegisters_;
    if (d >= holdingRegisters_)
        return false;
    state_.image.holdingRegisters[d] = value;
    return true;
}

bool SimMemory::BlockFits(uint32_t word, uint32_t count, bool writable) const
{
    if (count == 0)
        return false;
    // last is computed in 64 bits so that word + count cannot wrap around.
    const uint64_t last = static_cast<uint64_t>(word) + count;  // one past
    if (word < registerBase_) {
        if (last > registerBase_)
            return false;
        const uint64_t firstBit = static_cast<uint64_t>(word) * 16, endBit = last * 16;
        // A block that starts among the inputs may only be read and must end before the coils. One
        // that starts among the coils must end by the last coil.
        if (firstBit < inputs_)
            return !writable && endBit <= inputs_;
        return endBit - inputs_ <= coils_;
    }
    const uint64_t d = word - registerBase_;
    if (d < inputRegisters_)
        return !writable && d + count <= inputRegisters_;
    return d + count <= static_cast<uint64_t>(inputRegisters_) + holdingRegisters_;
}

}  // namespace korvex::sim
