#pragma once
// The editor's selection: a range of networks and, in the cursor's network,
// the cursor cell and the selected area.

#include <cstdint>

namespace korvex {

struct CellSelection {
    // Network range, end exclusive: first == end is the cursor's network
    // only (cell mode), first < end selects whole networks (network mode).
    int32_t first = -1;
    int32_t end = -1;
    // Cursor cell and selected area of the cursor's network; x2 and y2 exclusive.
    int32_t x = -1;
    int32_t y = -1;
    int32_t x1 = -1;
    int32_t y1 = -1;
    int32_t x2 = -1;
    int32_t y2 = -1;

    void Clear() { *this = CellSelection{}; }
    void ClearCells() { x = y = x1 = y1 = x2 = y2 = -1; }
    bool CellMode() const { return first >= 0 && first == end; }
    bool NetworkMode() const { return first >= 0 && first < end; }
    // 0 <= x1 < x2 <= 11, 0 <= y1 < y2 <= 7 and the cursor on a cell of the
    // grid. The lower bounds and the cursor test keep every use in the grid.
    bool ValidCells() const
    {
        return 0 <= x1 && x1 < x2 && x2 <= 11 && 0 <= y1 && y1 < y2 && y2 <= 7 && 0 <= x && x < 11 && 0 <= y && y < 7;
    }
    bool NoCells() const { return x == -1 && y == -1 && x1 == -1 && y1 == -1 && x2 == -1 && y2 == -1; }
    // One cell exactly.
    bool SingleCell() const { return x2 - x1 == 1 && y2 - y1 == 1; }
    bool operator==(const CellSelection&) const = default;
};

}  // namespace korvex
