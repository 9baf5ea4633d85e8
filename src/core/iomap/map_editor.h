#pragma once
// The I/O map editor's working copy of UserMap and its four address spaces.
// Every valid module holds, for each kind of I/O it has, one block of
// consecutive units marked in that kind's space; blocks never overlap and a
// kind the module lacks has the slot value 0. Blocks are assigned first fit.
//
// The class changes only its working copy; the process-wide operations in
// map_operations.h ask, warn, copy the result into UserMap and notify.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/iomap/map_image.h"
#include "core/ladder/model.h"

namespace korvex {

struct ModuleRecord;
class ModuleCatalogue;

// In the order the spaces are handled.
enum class IoKind : int { DiscreteInput = 0, DiscreteOutput = 1, AnalogInput = 2, AnalogOutput = 3 };
inline constexpr int kIoKinds = 4;
inline constexpr std::array<IoKind, kIoKinds> kAllIoKinds = {IoKind::DiscreteInput, IoKind::DiscreteOutput,
                                                             IoKind::AnalogInput, IoKind::AnalogOutput};

struct IoKindInfo {
    int slotWord;             // word of the slot block that holds the first reference
    ReferenceKind reference;  // kind of reference the block covers
    uint32_t unitSize;        // 16 points or 1 register per unit
    uint32_t units;           // size of the space
};
const IoKindInfo& KindInfo(IoKind kind);
// The module's count of units of one kind.
uint32_t ModuleUnits(const ModuleRecord& module, IoKind kind);
// Slot value <-> unit: 16 u + 1 for discrete kinds, u + 1 for registers.
uint16_t SlotValueOfUnit(IoKind kind, uint32_t unit);
std::optional<uint32_t> UnitOfSlotValue(IoKind kind, uint16_t value);  // nullopt for 0

// A bitmap of occupied units.
class IoSpace {
public:
    explicit IoSpace(uint32_t units = 0) : bits_(units, false) {}
    uint32_t size() const { return static_cast<uint32_t>(bits_.size()); }
    bool Occupied(uint32_t unit) const { return unit < bits_.size() && bits_[unit]; }
    void Clear() { bits_.assign(bits_.size(), false); }
    // Marks or frees the units, clipped to the space.
    void Mark(uint32_t start, uint32_t count, bool occupied);
    // True when all `count` units from `start` lie inside and are free.
    bool IsFree(uint32_t start, uint32_t count) const;
    // First fit: the lowest start of `count` free units; nullopt when there is no room.
    std::optional<uint32_t> FirstFit(uint32_t count) const;

private:
    std::vector<bool> bits_;
};

// One module's block of one kind, as the map window shows it.
struct IoBlock {
    uint32_t firstUnit = 0;
    uint32_t units = 0;
    uint32_t firstReference = 0;  // 1-based number, e.g. 17 for 10017
    uint32_t lastReference = 0;   // e.g. 32 for 10032
    uint32_t points = 0;          // 16 per unit for discrete kinds, 1 per register
};

class MapEditor {
public:
    MapEditor();

    // Working copy := userMap (the empty map when it has the wrong size);
    // clears the high byte of every slot's module word and marks the blocks
    // of every valid module, slots outside the rack and drop counts included.
    void Reload(const MapImage& userMap, const ModuleCatalogue& catalogue);
    const MapImage& image() const { return map_; }
    const IoSpace& space(IoKind kind) const { return spaces_[static_cast<size_t>(kind)]; }

    // --- Queries ---
    int RackCount(int drop) const;            // 0 .. 4
    int SlotCount(int drop, int rack) const;  // as held, 0 when out of range
    bool DropEmpty(int drop) const { return DropIsEmpty(map_, drop); }
    bool RackEmpty(int drop, int rack) const { return RackIsEmpty(map_, drop, rack); }
    bool SlotEmpty(int drop, int rack, int s) const { return SlotIsEmpty(map_, drop, rack, s); }
    int HighestUsedSlot(int drop, int rack) const { return korvex::HighestUsedSlot(map_, drop, rack); }
    // The module of a slot; null when its ID is not valid in the catalogue.
    const ModuleRecord* SlotModule(int drop, int rack, int s) const;
    // The slot's block of one kind; nullopt when the slot has no valid module with that kind.
    std::optional<IoBlock> Block(int drop, int rack, int s, IoKind kind) const;
    // Drop numbers 1 .. 15 without racks, ascending (the Add Drop choices).
    std::vector<int> FreeDropNumbers() const;
    // The Edit Drop choices: the free numbers, plus the drop's own number
    // when fewer than two are free.
    std::vector<int> EditDropChoices(int drop) const;
    // The module the selection dialog opens with: the slot's module, or the
    // default 208 for an empty slot; nullopt when that ID is not in the catalogue.
    std::optional<int> ModuleSelectionStart(int drop, int rack, int s) const;
    // Whether typing `text` into the slot's column of `kind` may move the
    // block: the text parses as a reference of the column's kind, the block
    // fits there with the module's own block counted as free, and, when
    // `aligned` is asked, the number starts a unit (the in-place editor's
    // "valid" colour).
    bool CanMoveIoStart(int drop, int rack, int s, IoKind kind, std::u16string_view text,
                        const ReferenceRanges& ranges, bool aligned) const;

    // --- Changes of the working copy; each returns true when it changed something ---
    // Empties the slot (when it holds a valid module), then places module `id`
    // with first-fit blocks; with no room in some space the slot stays empty.
    bool PlaceModule(int drop, int rack, int s, int id);
    // Frees a valid module's blocks and empties its slot.
    bool ClearSlot(int drop, int rack, int s);
    bool MoveIoStart(int drop, int rack, int s, IoKind kind, std::u16string_view text, const ReferenceRanges& ranges);
    // Drop 0 with one rack of 6 slots, when the map has no drop 0.
    bool AddFirstDrop();
    bool AddDrop(int drop, int slotCount);
    // Moves a drop (not drop 0) to a number whose drop holds no module.
    bool MoveDrop(int drop, int newDrop);
    // Empties a drop other than 0 that holds no module.
    bool RemoveDrop(int drop);
    bool AddRack(int drop, int slotCount);
    // Changes a rack's slot count when its highest used slot stays below it.
    bool SetRackSlots(int drop, int rack, int slotCount);
    // Removes an empty rack other than rack 0; the racks after it move down
    // one place, so a drop's racks stay numbered 0 .. count - 1.
    bool RemoveRack(int drop, int rack);

private:
    MapImage map_;
    std::array<IoSpace, kIoKinds> spaces_;
    const ModuleCatalogue* catalogue_ = nullptr;

    IoSpace& spaceOf(IoKind kind) { return spaces_[static_cast<size_t>(kind)]; }
    uint16_t& word(int drop, int rack, int s, int w) { return map_[SlotIndex(drop, rack, s, w)]; }
    uint16_t word(int drop, int rack, int s, int w) const { return map_[SlotIndex(drop, rack, s, w)]; }
    bool SlotExists(int drop, int rack, int s) const;
    // Marks or frees every block of the slot's module.
    void MarkSlot(int drop, int rack, int s, const ModuleRecord& module, bool occupied);
    // The new start unit of a move, when the move is possible.
    std::optional<uint32_t> MoveTarget(int drop, int rack, int s, IoKind kind, std::u16string_view text,
                                       const ReferenceRanges& ranges, bool aligned) const;
};

// The process-wide editor, used on the user-interface thread.
MapEditor& TheMapEditor();

}  // namespace korvex
