#pragma once
// The data state of a network and its row and cell words (FlowFlags), from
// the page data that the monitoring caches give for it.

#include <array>
#include <cstdint>
#include <span>

#include "core/ladder/model.h"

namespace render {

enum class DataState { Offline, Live, Stale };

// Low bits of every word: 1 offline, 2 live (with the flow bits), 0 stale.
namespace flow {
inline constexpr uint16_t Offline = 0x0001;
inline constexpr uint16_t Live = 0x0002;
inline constexpr uint16_t Input = 0x0004;   // << i for row i of a block
inline constexpr uint16_t Output = 0x0020;  // << i for row i of a block
inline constexpr uint16_t Link = 0x0100;
inline constexpr uint16_t On = 0x0200;
inline constexpr uint16_t Rail = 0x0020;  // in a row word
}  // namespace flow

struct FlowFlags {
    DataState state = DataState::Offline;
    std::array<uint16_t, korvex::kRows> rows{};
    std::array<uint16_t, korvex::kCells> cells{};  // y * 11 + x
    uint16_t cell(int x, int y) const { return cells[static_cast<size_t>(y * korvex::kColumns + x)]; }
    uint16_t row(int y) const { return rows[static_cast<size_t>(y)]; }
};

// {0xFFFE}: offline; two or more words: live, decoded as highlight words
// (a first word not below their number makes it stale); {0xFFFF}, any
// other single word or none: stale.
FlowFlags DecodeFlow(std::span<const uint16_t> pageData, const korvex::Network& network);

}  // namespace render
