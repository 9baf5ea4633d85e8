#pragma once
// The latch coil table: one bit per coil in 768 words. Coil n (1-based) owns
// bit (n - 1) & 15 of word (n - 1) >> 4, bit 0 being the least significant.
// Coils beyond the configured coil count keep their bits; the editors only
// show no reference text for them.
//
// The table functions work on any table; the editor operations at the end
// work on Project(), refuse while the link is not idle and notify 4864.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvex {

using LatchTable = std::vector<uint16_t>;

inline constexpr uint32_t kLatchBits = 768 * 16;  // 12288

// A maximal run of set bits: `start` the first set bit, `end` the first
// clear bit after it (or the table's end). It shows coils start + 1 .. end.
struct LatchSection {
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t count() const { return end - start; }
    bool operator==(const LatchSection&) const = default;
};

// Bit n - 1; nullopt ("unknown") when the bit lies outside the table.
std::optional<bool> IsLatched(const LatchTable& table, uint32_t coil);
// On bit index i; indices outside the table are ignored.
void SetLatch(LatchTable& table, uint32_t bit);
void ClearLatch(LatchTable& table, uint32_t bit);
void ToggleLatch(LatchTable& table, uint32_t bit);
// The sections in ascending order.
std::vector<LatchSection> LatchSections(const LatchTable& table);

// A range text: two coil references joined by "-" ("00001-00016") or one
// coil reference ("00018"), each within `coilCount` coils, the second not
// below the first. Any other text changes nothing; returns whether it was a range.
bool SetLatchRange(LatchTable& table, std::u16string_view text, uint32_t coilCount);
bool ClearLatchRange(LatchTable& table, std::u16string_view text, uint32_t coilCount);

// "00001-00016" for coils first .. last; empty when either lies beyond the coil count.
std::u16string LatchRangeText(uint32_t firstCoil, uint32_t lastCoil, uint32_t coilCount);

// --- Grid editor: 768 rows of 16 coils; columns 2 .. 17 hold the bits ---
inline constexpr int kGridRows = 768;
inline constexpr int kGridFirstBitColumn = 2;
inline constexpr int kGridLastColumn = 17;

struct GridCell {
    int row = 0;
    int column = 0;
    bool operator==(const GridCell&) const = default;
};
struct GridRowText {
    std::u16string firstCoil;  // column 0, "00017"
    std::u16string range;      // column 1, "00017-00032"
};
// Both empty when the row's first or last coil lies beyond the coil count.
GridRowText GridRowTexts(int row, uint32_t coilCount);
// Bit index of a cell of columns 2 .. 17; nullopt for the other columns.
std::optional<uint32_t> GridBitOf(GridCell cell);
// After Enter or Delete: the next column, column 2 of the next row after
// column 17, row 0 after the last row.
GridCell NextGridCell(GridCell cell);

// --- List editor: one row per section it can name, then "Add Section Here" ---
struct LatchListRow {
    std::u16string range;  // column 2
    uint32_t count = 0;    // column 3
};
// Sections whose first or last coil lies beyond the coil count get no row.
std::vector<LatchListRow> LatchListRows(const LatchTable& table, uint32_t coilCount);

// --- Operations the editors call, on Project() ---
// The configured coil count (configuration word 34).
uint32_t ConfiguredCoils();
// Double-click on a bit cell: toggles it. False when refused or not a bit cell.
bool ToggleLatchCell(GridCell cell);
// Enter (set = true) or Delete (set = false) on the selected grid cell. On a
// bit cell: sets or clears the bit when it differs (notifying only then) and
// moves the selection to the next cell. Not idle: the refusal, no move.
// Returns whether the table changed.
bool GridKey(GridCell& cell, bool set);
// The end of an in-place edit of a list row with Enter: clears the old
// range, then sets the new one unless it is empty; notifies. False when refused.
bool EditLatchRange(std::u16string_view oldText, std::u16string_view newText);
// Delete on a list row: clears its range and notifies when a bit changed.
// False when refused.
bool DeleteLatchRange(std::u16string_view text);

}  // namespace korvex
