#pragma once
// What a page's highlight words say about a network's power flow, as the
// ladder view draws it: a word per row (the left rail) and a word per cell.
// Bits of a cell word: 0x0004 << i power at the input of row i of the
// element drawn from this cell, 0x0020 << i power at its output (0x0020
// also the right stub of a contact), 0x0100 its vertical link, 0x0200 the
// element is ON. Every word starts as 2 (live data).

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "core/ladder/model.h"

namespace korvex {

namespace highlight {
inline constexpr uint16_t Live = 0x0002;
inline constexpr uint16_t Input = 0x0004;
inline constexpr uint16_t Output = 0x0020;
inline constexpr uint16_t Link = 0x0100;
inline constexpr uint16_t On = 0x0200;
inline constexpr uint16_t Rail = 0x0020;  // in a row word
}  // namespace highlight

struct PageHighlight {
    std::array<uint16_t, kRows> rows{};
    std::array<uint16_t, kCells> cells{};  // y * 11 + x, as the network's cells
    uint16_t cell(int x, int y) const { return cells[static_cast<size_t>(y * kColumns + x)]; }
};

// Decodes fresh highlight words of a network; nullopt when they are
// malformed (fewer than two words, or a first word not below their number),
// in which case the network is drawn as stale.
std::optional<PageHighlight> DecodeHighlight(std::span<const uint16_t> words, const Network& network);

}  // namespace korvex
