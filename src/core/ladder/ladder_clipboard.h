#pragma once
// What "Cut", "Copy" and "Paste" exchange: a cell area with its grid, or
// whole networks. The block handed to the system clipboard is a 32-bit byte
// count followed by that many bytes of LadderStream data.

#include <cstdint>
#include <span>
#include <vector>

#include "core/ladder/cell_selection.h"
#include "core/ladder/model.h"

namespace korvex {

struct ClipboardData {
    // The cell selection of a cell copy (cursor and area; first and end are
    // not stored); all -1 for networks.
    CellSelection selection;
    // 77 cells for a cell copy, none for networks.
    std::vector<Cell> grid;
    // The copied networks in order; none for a cell copy.
    std::vector<Network> networks;

    // A selection other than all -1 together with a grid.
    bool IsCellData() const { return !selection.NoCells() && !grid.empty(); }
    bool IsNetworkData() const { return !IsCellData() && !networks.empty(); }
};

// The clipboard block: byte count L, then the L bytes of the stream.
std::vector<uint8_t> PutLadderClipboard(const ClipboardData& data);

// Parses a clipboard block. Bytes that are short, oversized or not ours give
// what could be read: a failure inside the selection leaves all six values
// at -1, a grid cut short keeps its unread cells as default cells, and
// networks are kept only when all of them were read completely. A byte count
// larger than the block gives nothing.
ClipboardData GetLadderClipboard(std::span<const uint8_t> block);

}  // namespace korvex
