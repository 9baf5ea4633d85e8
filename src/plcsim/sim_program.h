#pragma once
// The simulated PLC's own reading of the code words in its program memory:
// networks of 7 x 11 places, each holding what the PLC executes there. The
// PLC keeps a coil in the column right after the last element of its row
// (where its code stands), not in column 10 as the editor draws it.
//
// The PLC's instruction set (the function blocks it executes, their heights
// and node counts) is its own table here, kept in step with Function.ini
// and docs/instruction-set.md.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvex::sim {

inline constexpr int kSimRows = 7;
inline constexpr int kSimColumns = 11;

// A function block the PLC knows: its height in rows (= its node count).
struct BlockInfo {
    uint8_t code = 0;
    uint8_t height = 0;
};
// Nullptr for a code the PLC does not execute.
const BlockInfo* FindBlock(uint8_t code);

struct Operand {
    enum class Kind : uint8_t { None, Memory, Constant, PNumber, LNumber, Invalid };
    Kind kind = Kind::None;
    uint16_t value = 0;  // memory word, constant, P or L number
};
// A parameter as the code words carry it (above 0xFFFF with its extension word).
Operand DecodeOperand(uint32_t code);

enum class SimOp : uint8_t {
    None,
    Open,
    Close,
    Coil,
    Set,
    Reset,
    UpPulse,
    DownPulse,
    Line,
    Block,
    Body,      // a row below a block's top row
    Unknown,   // a block code the PLC does not execute: it passes no power
};

struct SimElement {
    SimOp op = SimOp::None;
    uint32_t bit = 0;        // bit address of a contact or coil: inputs first, then coils
    uint8_t code = 0;        // function code of a block
    int16_t pulseSlot = -1;  // a block's pulse slot, -1 without
    uint8_t height = 1;      // rows of a block
    std::array<Operand, 3> nodes{};
    uint32_t offset = 0;     // where the element's words start in the program: its identity
};

struct SimNetwork {
    std::array<SimElement, kSimRows * kSimColumns> cells{};
    std::array<bool, kSimRows * kSimColumns> vlink{};  // link from (x, y) down to (x, y + 1) on the right
    bool valid = false;  // false: the code did not decode; nothing of it runs

    SimElement& at(int x, int y) { return cells[static_cast<size_t>(x * kSimRows + y)]; }
    const SimElement& at(int x, int y) const { return cells[static_cast<size_t>(x * kSimRows + y)]; }
    bool Link(int x, int y) const { return vlink[static_cast<size_t>(x * kSimRows + y)]; }
};

// Splits the program at every network mark and decodes each network.
// Never reads past the words; a network that does not decode is kept
// (invalid) so that page numbers stay those of the program.
std::vector<SimNetwork> DecodeSimProgram(const std::vector<uint16_t>& program);

// The PLC keeps the function word after a pulse word with its count raised
// by one (the pulse word counts). Code that arrives without that form (an
// online insertion) is brought into it.
void ToPlcForm(std::vector<uint16_t>& code);

}  // namespace korvex::sim
