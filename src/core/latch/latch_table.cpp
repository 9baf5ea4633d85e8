/*
 * Keeps the latch coil table as packed bits and turns range texts, grid cells and list rows into
 * bit operations on it. ParseRange reads range texts as 1-based coil numbers. Every change ends in
 * SetLatch, ClearLatch or ToggleLatch on the 0-based bit index coil - 1, and each of these ignores
 * bits past the table's end. LatchSections scans the bits into runs of set bits, which the list
 * editor turns into rows. The editor operations at the end act on Project().latchCoilTable, check
 * AllowOffLineChange before touching it, and report changes through UiNotify.
 */
#include "core/latch/latch_table.h"

#include "core/iomap/change_guard.h"
#include "core/ladder/model.h"
#include "core/project/project_data.h"
#include "core/project/ui_notify.h"

namespace korvex {
namespace {

// Word bit >> 4 must exist, so a table of 768 words accepts bits 0 .. 12287 and refuses everything
// above.
bool BitInside(const LatchTable& table, uint32_t bit) { return (bit >> 4) < table.size(); }

uint16_t Mask(uint32_t bit) { return static_cast<uint16_t>(1u << (bit & 15)); }

bool BitSet(const LatchTable& table, uint32_t bit) { return (table[bit >> 4] & Mask(bit)) != 0; }

// A coil reference within the configured coils.
std::optional<uint32_t> CoilNumber(std::u16string_view text, uint32_t coilCount)
{
    ReferenceRanges ranges;
    ranges.coils = coilCount;
    auto ref = ParseDataReference(text, ranges);
    // Only a coil reference counts, so a reference of any other kind, or text that
    // ParseDataReference refuses, gives nullopt.
    if (!ref || ref->kind != ReferenceKind::Coil)
        return std::nullopt;
    return ref->number;
}

// The coils a range text names; nullopt for any other text.
std::optional<std::pair<uint32_t, uint32_t>> ParseRange(std::u16string_view text, uint32_t coilCount)
{
    const size_t dash = text.find(u'-');
    // Without a dash the text names one coil, returned as a range of one: coil 18 gives (18, 18).
    if (dash == std::u16string_view::npos) {
        auto n = CoilNumber(text, coilCount);
        if (!n)
            return std::nullopt;
        return std::make_pair(*n, *n);
    }
    const std::u16string_view second = text.substr(dash + 1);
    if (second.find(u'-') != std::u16string_view::npos)
        return std::nullopt;  // more than two pieces
    auto first = CoilNumber(text.substr(0, dash), coilCount);
    auto last = CoilNumber(second, coilCount);
    // A reversed range such as coils 16-1 is refused, not swapped.
    if (!first || !last || *last < *first)
        return std::nullopt;
    return std::make_pair(*first, *last);
}

bool ApplyRange(LatchTable& table, std::u16string_view text, uint32_t coilCount, bool set)
{
    auto range = ParseRange(text, coilCount);
    if (!range)
        return false;
    // Coil numbers are 1-based, so coil n is bit n - 1, and coils 1-16 touch bits 0 .. 15, all of
    // word 0.
    for (uint32_t n = range->first; n <= range->second; ++n)
        set ? SetLatch(table, n - 1) : ClearLatch(table, n - 1);
    return true;
}

void Notify() { UiNotify(NotifyCode::LatchChanged, 0); }

}  // namespace

std::optional<bool> IsLatched(const LatchTable& table, uint32_t coil)
{
    // Coil 0 is refused here because coil - 1 would wrap to the largest bit index.
    if (coil == 0 || !BitInside(table, coil - 1))
        return std::nullopt;
    return BitSet(table, coil - 1);
}

void SetLatch(LatchTable& table, uint32_t bit)
{
    if (BitInside(table, bit))
        table[bit >> 4] |= Mask(bit);
}

void ClearLatch(LatchTable& table, uint32_t bit)
{
    if (BitInside(table, bit))
        table[bit >> 4] &= static_cast<uint16_t>(~Mask(bit));
}

void ToggleLatch(LatchTable& table, uint32_t bit)
{
    if (BitInside(table, bit))
        table[bit >> 4] ^= Mask(bit);
}

std::vector<LatchSection> LatchSections(const LatchTable& table)
{
    std::vector<LatchSection> sections;
    const uint32_t bits = static_cast<uint32_t>(table.size() * 16);
    uint32_t p = 0;
    // Each pass skips clear bits, records the first set bit, then runs to the next clear bit, and
    // the jumps by 16 happen only at a word boundary. With words {0x0000, 0x00F0}, bits 0 .. 15 go
    // in one step and bits 16 .. 19 one at a time, giving the section start 20, end 24, which
    // shows coils 21 .. 24.
    for (;;) {
        // Whole zero words are skipped at once, whole full words likewise below.
        while (p < bits && !BitSet(table, p))
            p = (p % 16 == 0 && table[p >> 4] == 0) ? p + 16 : p + 1;
        if (p >= bits)
            break;
        LatchSection s;
        s.start = p;
        while (p < bits && BitSet(table, p))
            p = (p % 16 == 0 && table[p >> 4] == 0xFFFF) ? p + 16 : p + 1;
        // end is the first clear bit, or the bit count when the run reaches the table's end, so
        // count() is end - start.
        s.end = p;
        sections.push_back(s);
    }
    return sections;
}

bool SetLatchRange(LatchTable& table, std::u16string_view text, uint32_t coilCount)
{
    return ApplyRange(table, text, coilCount, true);
}

bool ClearLatchRange(LatchTable& table, std::u16string_view text, uint32_t coilCount)
{
    return ApplyRange(table, text, coilCount, false);
}

std::u16string LatchRangeText(uint32_t firstCoil, uint32_t lastCoil, uint32_t coilCount)
{
    // Both ends are checked against 1 .. coilCount, and the text always has the dash form, even
    // when firstCoil equals lastCoil.
    if (firstCoil < 1 || firstCoil > coilCount || lastCoil < 1 || lastCoil > coilCount)
        return {};
    return ReferenceText(ReferenceKind::Coil, firstCoil) + u"-" + ReferenceText(ReferenceKind::Coil, lastCoil);
}

GridRowText GridRowTexts(int row, uint32_t coilCount)
{
    // Row r starts at coil 16r + 1: row 1 gives coil 17 and, when coilCount is at least 32, the
    // range of coils 17-32.
    const uint32_t first = static_cast<uint32_t>(row) * 16 + 1;
    std::u16string range = row < 0 ? std::u16string() : LatchRangeText(first, first + 15, coilCount);
    if (range.empty())
        return {};
    return {ReferenceText(ReferenceKind::Coil, first), std::move(range)};
}

std::optional<uint32_t> GridBitOf(GridCell cell)
{
    if (cell.row < 0 || cell.row >= kGridRows || cell.column < kGridFirstBitColumn || cell.column > kGridLastColumn)
        return std::nullopt;
    // Columns 2 .. 17 map to bits 0 .. 15 of the row's word: row 1, column 2 gives bit 16 (coil
    // 17), and column 17 gives bit 31.
    return static_cast<uint32_t>(16 * cell.row + cell.column - 2);
}

GridCell NextGridCell(GridCell cell)
{
    if (cell.column < kGridLastColumn)
        return {cell.row, cell.column + 1};
    // After column 17 of the last row the selection wraps to row 0, column 2.
    return {cell.row + 1 < kGridRows ? cell.row + 1 : 0, kGridFirstBitColumn};
}

std::vector<LatchListRow> LatchListRows(const LatchTable& table, uint32_t coilCount)
{
    std::vector<LatchListRow> rows;
    for (const LatchSection& s : LatchSections(table)) {
        // start is the section's first bit, so its first coil is start + 1, and the exclusive end
        // bit equals the last coil number: start 20, end 24 gives coils 21 to 24 and a count of 4.
        std::u16string text = LatchRangeText(s.start + 1, s.end, coilCount);
        if (!text.empty())
            rows.push_back({std::move(text), s.count()});
    }
    return rows;
}

uint32_t ConfiguredCoils() { return Project().configTable[cfg::Coils]; }

bool ToggleLatchCell(GridCell cell)
{
    auto bit = GridBitOf(cell);
    // A refused change and a click on column 0 or 1 both return false without a notification.
    if (!bit || !AllowOffLineChange())
        return false;
    ToggleLatch(Project().latchCoilTable, *bit);
    Notify();
    return true;
}

bool GridKey(GridCell& cell, bool set)
{
    if (!AllowOffLineChange())
        return false;
    auto bit = GridBitOf(cell);
    if (!bit)
        return false;  // columns 0 and 1: a repaint only
    LatchTable& table = Project().latchCoilTable;
    // A bit past the table's end counts as unchanged, yet the selection still moves on below.
    const bool changed = BitInside(table, *bit) && BitSet(table, *bit) != set;
    if (changed) {
        set ? SetLatch(table, *bit) : ClearLatch(table, *bit);
        Notify();
    }
    // The selection moves even when the bit already had the wanted value.
    cell = NextGridCell(cell);
    return changed;
}

bool EditLatchRange(std::u16string_view oldText, std::u16string_view newText)
{
    if (!AllowOffLineChange())
        return false;
    LatchTable& table = Project().latchCoilTable;
    const uint32_t coils = ConfiguredCoils();
    // Clearing before setting means overlapping ranges end up set: an old range of 1-16 and a new
    // one of 9-24 leave coils 1 .. 8 clear and 9 .. 24 set. An old text that is no range clears
    // nothing, and the notification is sent either way.
    ClearLatchRange(table, oldText, coils);
    if (!newText.empty())
        SetLatchRange(table, newText, coils);
    Notify();
    return true;
}

bool DeleteLatchRange(std::u16string_view text)
{
    if (!AllowOffLineChange())
        return false;
    // Delete on the "Add Section Here" row clears nothing: no change to report.
    LatchTable& table = Project().latchCoilTable;
    // The copy lets the compare tell whether any bit changed, and a text that is no range still
    // returns true.
    const LatchTable before = table;
    ClearLatchRange(table, text, ConfiguredCoils());
    if (table != before)
        Notify();
    return true;
}

}  // namespace korvex
