/*
 * Edits a user I/O map image in memory. For each I/O kind it keeps an IoSpace bitmap of the units
 * that placed modules' blocks occupy, which lets placing a module find room and lets a move check
 * for it. Reload copies the image, clears each slot ID's high byte and rebuilds the bitmaps from
 * the catalogue; each slot edit then marks or unmarks units as it goes. A slot's start word holds
 * unit × unitSize + 1, which is the first reference number, and 0 means no block. Drop and rack
 * edits change counts and move words, but they leave the bitmaps alone.
 */
#include "core/iomap/map_editor.h"

#include <algorithm>

#include "core/project/project_data.h"
#include "core/settings/module_catalogue.h"

namespace korvex {
namespace {

// Discrete input, discrete output, analog input, analog output.
const IoKindInfo kKinds[kIoKinds] = {
    {slot::DiscreteInput, ReferenceKind::DiscreteInput, 16, 128},
    {slot::DiscreteOutput, ReferenceKind::Coil, 16, 128},
    {slot::AnalogInput, ReferenceKind::InputRegister, 1, 512},
    {slot::AnalogOutput, ReferenceKind::HoldingRegister, 1, 2048},
};

}  // namespace

// Indexed by the enum's value, so kKinds must list the kinds in the enum's order.
const IoKindInfo& KindInfo(IoKind kind) { return kKinds[static_cast<size_t>(kind)]; }

uint32_t ModuleUnits(const ModuleRecord& m, IoKind kind)
{
    switch (kind) {
    case IoKind::DiscreteInput: return m.discreteInputWords;
    case IoKind::DiscreteOutput: return m.discreteOutputWords;
    case IoKind::AnalogInput: return m.analogInputChannels;
    case IoKind::AnalogOutput: return m.analogOutputChannels;
    }
    // Reached only for a value outside the four kinds.
    return 0;
}

// A discrete input at unit 2 with unitSize 16 gives 2 × 16 + 1 = 33; an analog input at unit 5
// gives 6.
uint16_t SlotValueOfUnit(IoKind kind, uint32_t unit)
{
    return static_cast<uint16_t>(unit * KindInfo(kind).unitSize + 1);
}

// A value of 33 gives (33 − 1) / 16 = 2, and so does 40: a start inside a unit rounds down to that
// unit.
std::optional<uint32_t> UnitOfSlotValue(IoKind kind, uint16_t value)
{
    if (value == 0)
        return std::nullopt;
    return (value - 1u) / KindInfo(kind).unitSize;
}

// Units past the bitmap's end are skipped, and the sum is taken in 64 bits so start + count cannot
// wrap around.
void IoSpace::Mark(uint32_t start, uint32_t count, bool occupied)
{
    for (uint64_t u = start; u < static_cast<uint64_t>(start) + count && u < bits_.size(); ++u)
        bits_[static_cast<size_t>(u)] = occupied;
}

// A range reaching past the end is not free; a count of 0 within the bitmap is free.
bool IoSpace::IsFree(uint32_t start, uint32_t count) const
{
    if (static_cast<uint64_t>(start) + count > bits_.size())
        return false;
    for (uint32_t u = start; u < start + count; ++u)
        if (bits_[u])
            return false;
    return true;
}

// Scans runs of free units; when a run stops short at an occupied unit, the search resumes just
// past that unit. With bits 0 1 0 0 and count 2, the run at 0 stops at 1, p becomes 2, and the
// search returns 2.
std::optional<uint32_t> IoSpace::FirstFit(uint32_t count) const
{
    const uint32_t n = size();
    uint32_t p = 0;
    while (p < n) {
        uint32_t free = 0;
        while (free < count && p + free < n && !bits_[p + free])
            ++free;
        if (free == count)
            return p;
        p += free + 1;
    }
    return std::nullopt;
}

MapEditor::MapEditor() : map_(EmptyMap())
{
    for (IoKind k : kAllIoKinds)
        spaceOf(k) = IoSpace(KindInfo(k).units);
}

// The catalogue is kept by pointer for later lookups, so it must outlive the editor's use of it.
// An image of the wrong size is replaced by an empty map.
void MapEditor::Reload(const MapImage& userMap, const ModuleCatalogue& catalogue)
{
    catalogue_ = &catalogue;
    for (auto& s : spaces_)
        s.Clear();
    map_ = userMap.size() == kMapWords ? userMap : EmptyMap();
    for (int d = 0; d < kDrops; ++d)
        for (int r = 0; r < kRacksPerDrop; ++r)
            for (int s = 0; s < kSlotsPerRack; ++s) {
                // Slots are marked whatever the drop's and rack's counts say, as long as their ID
                // is in the catalogue.
                word(d, r, s, slot::Module) &= 0x00FF;
                if (const ModuleRecord* m = SlotModule(d, r, s))
                    MarkSlot(d, r, s, *m, true);
            }
}

int MapEditor::RackCount(int d) const
{
    // A corrupt drop word larger than kRacksPerDrop is capped here.
    return ValidDrop(d) ? std::min<int>(map_[DropIndex(d)], kRacksPerDrop) : 0;
}

// Not capped: SlotExists applies kSlotsPerRack itself.
int MapEditor::SlotCount(int d, int r) const { return ValidRack(d, r) ? map_[RackIndex(d, r)] : 0; }

bool MapEditor::SlotExists(int d, int r, int s) const
{
    return ValidSlot(d, r, s) && r < RackCount(d) && s < std::min(SlotCount(d, r), kSlotsPerRack);
}

const ModuleRecord* MapEditor::SlotModule(int d, int r, int s) const
{
    if (!ValidSlot(d, r, s) || !catalogue_)
        return nullptr;
    return catalogue_->Find(word(d, r, s, slot::Module));
}

// Reads the slot's current start words, so it must run before they are cleared and after they are
// written.
void MapEditor::MarkSlot(int d, int r, int s, const ModuleRecord& m, bool occupied)
{
    for (IoKind k : kAllIoKinds) {
        const uint32_t count = ModuleUnits(m, k);
        if (count == 0)
            continue;
        if (auto unit = UnitOfSlotValue(k, word(d, r, s, KindInfo(k).slotWord)))
            spaceOf(k).Mark(*unit, count, occupied);
    }
}

// A discrete input module with 2 words and start word 33 gives firstUnit 2, 32 points, and
// references 33 to 64.
std::optional<IoBlock> MapEditor::Block(int d, int r, int s, IoKind kind) const
{
    const ModuleRecord* m = SlotModule(d, r, s);
    if (!m || ModuleUnits(*m, kind) == 0)
        return std::nullopt;
    auto unit = UnitOfSlotValue(kind, word(d, r, s, KindInfo(kind).slotWord));
    if (!unit)
        return std::nullopt;
    IoBlock b;
    b.firstUnit = *unit;
    b.units = ModuleUnits(*m, kind);
    b.points = b.units * KindInfo(kind).unitSize;
    b.firstReference = b.firstUnit * KindInfo(kind).unitSize + 1;
    b.lastReference = b.firstReference + b.points - 1;
    return b;
}

// Drop 0 is never offered; a rack count of 0 marks a drop as free.
std::vector<int> MapEditor::FreeDropNumbers() const
{
    std::vector<int> numbers;
    for (int d = 1; d < kDrops; ++d)
        if (map_[DropIndex(d)] == 0)
            numbers.push_back(d);
    return numbers;
}

// When fewer than two numbers are free, the drop's own number is added so the choice is not left
// empty: with only 5 free, drop 2 gets {2, 5}.
std::vector<int> MapEditor::EditDropChoices(int drop) const
{
    std::vector<int> numbers = FreeDropNumbers();
    if (numbers.size() < 2 && ValidDrop(drop)) {
        numbers.push_back(drop);
        std::sort(numbers.begin(), numbers.end());
    }
    return numbers;
}

// An empty slot starts the selection at kDefaultModuleId; nothing is offered when the ID is not
// valid in the catalogue.
std::optional<int> MapEditor::ModuleSelectionStart(int d, int r, int s) const
{
    if (!ValidSlot(d, r, s) || !catalogue_)
        return std::nullopt;
    const int id = SlotEmpty(d, r, s) ? kDefaultModuleId : word(d, r, s, slot::Module);
    if (!catalogue_->IsValid(id))
        return std::nullopt;
    return id;
}

// A slot whose ID the catalogue does not know is left as it is and returns false.
bool MapEditor::ClearSlot(int d, int r, int s)
{
    const ModuleRecord* m = SlotModule(d, r, s);
    if (!m)
        return false;
    MarkSlot(d, r, s, *m, false);
    word(d, r, s, slot::Module) = kEmptyModuleId;
    for (int w = 1; w < kSlotWords; ++w)
        word(d, r, s, w) = 0;
    return true;
}

bool MapEditor::PlaceModule(int d, int r, int s, int id)
{
    // Only slots the rack has; an ID must fit the slot's low byte beside 255 (empty).
    if (!SlotExists(d, r, s))
        return false;
    bool changed = ClearSlot(d, r, s);
    if (SlotModule(d, r, s) || !catalogue_ || id < 0 || id >= kEmptyModuleId)
        return changed;
    const ModuleRecord* m = catalogue_->Find(id);
    if (!m)
        return changed;
    // The starts for every kind are found before any word is written, so a module that lacks room
    // for one kind changes nothing.
    std::array<uint16_t, kIoKinds> start{};
    for (IoKind k : kAllIoKinds) {
        const uint32_t count = ModuleUnits(*m, k);
        if (count == 0)
            continue;
        auto unit = spaceOf(k).FirstFit(count);
        if (!unit)
            return changed;  // no room: the slot stays empty
        start[static_cast<size_t>(k)] = SlotValueOfUnit(k, *unit);
    }
    // The words are written before MarkSlot, which reads them.
    word(d, r, s, slot::Module) = static_cast<uint16_t>(id);
    for (IoKind k : kAllIoKinds)
        word(d, r, s, KindInfo(k).slotWord) = start[static_cast<size_t>(k)];
    MarkSlot(d, r, s, *m, true);
    return true;
}

std::optional<uint32_t> MapEditor::MoveTarget(int d, int r, int s, IoKind kind, std::u16string_view text,
                                              const ReferenceRanges& ranges, bool aligned) const
{
    const ModuleRecord* m = SlotModule(d, r, s);
    if (!m)
        return std::nullopt;
    const uint32_t count = ModuleUnits(*m, kind);
    if (count == 0)
        return std::nullopt;
    const IoKindInfo& info = KindInfo(kind);
    auto ref = ParseDataReference(text, ranges);
    if (!ref || ref->kind != info.reference)
        return std::nullopt;
    // When aligned, the reference must begin a unit: 33 passes with unitSize 16, while 40 fails
    // because 39 % 16 ≠ 0.
    if (aligned && (ref->number - 1) % info.unitSize != 0)
        return std::nullopt;
    const uint32_t target = (ref->number - 1) / info.unitSize;
    if (static_cast<uint64_t>(target) + count > info.units)
        return std::nullopt;
    // The module's own block counts as free.
    auto own = UnitOfSlotValue(kind, word(d, r, s, info.slotWord));
    const IoSpace& space = this->space(kind);
    for (uint32_t u = target; u < target + count; ++u)
        if (space.Occupied(u) && !(own && u >= *own && u < *own + count))
            return std::nullopt;
    return target;
}

bool MapEditor::CanMoveIoStart(int d, int r, int s, IoKind kind, std::u16string_view text,
                               const ReferenceRanges& ranges, bool aligned) const
{
    return MoveTarget(d, r, s, kind, text, ranges, aligned).has_value();
}

bool MapEditor::MoveIoStart(int d, int r, int s, IoKind kind, std::u16string_view text, const ReferenceRanges& ranges)
{
    // Moves are not held to unit boundaries; a start inside a unit rounds down to that unit.
    auto target = MoveTarget(d, r, s, kind, text, ranges, false);
    if (!target)
        return false;
    const IoKindInfo& info = KindInfo(kind);
    // MoveTarget succeeded, so the slot has a catalogue module here.
    const uint32_t count = ModuleUnits(*SlotModule(d, r, s), kind);
    uint16_t& value = word(d, r, s, info.slotWord);
    const uint16_t newValue = SlotValueOfUnit(kind, *target);
    // Moving to the same start counts as no change.
    if (value == newValue)
        return false;
    // The old block is unmarked before the new one is marked: in the other order, an overlapping
    // part would end up unmarked.
    if (auto own = UnitOfSlotValue(kind, value))
        spaceOf(kind).Mark(*own, count, false);
    value = newValue;
    spaceOf(kind).Mark(*target, count, true);
    return true;
}

// Drop 0 gets one rack of kFirstDropSlots slots, and only while its rack count is 0.
bool MapEditor::AddFirstDrop()
{
    if (map_[DropIndex(0)] != 0)
        return false;
    EmptyDrop(map_, 0);
    map_[DropIndex(0)] = 1;
    map_[RackIndex(0, 0)] = kFirstDropSlots;
    return true;
}

bool MapEditor::AddDrop(int drop, int slotCount)
{
    // Drop 0 is left to AddFirstDrop.
    if (drop < 1 || drop >= kDrops || map_[DropIndex(drop)] != 0 || !ValidSlotCount(slotCount))
        return false;
    EmptyDrop(map_, drop);
    map_[DropIndex(drop)] = 1;
    map_[RackIndex(drop, 0)] = static_cast<uint16_t>(slotCount);
    return true;
}

// Drop 0 cannot move, and the destination must be empty. The whole drop's words are copied, and
// the source is then emptied; the start words travel with the slots, so the bitmaps still hold.
bool MapEditor::MoveDrop(int drop, int newDrop)
{
    if (drop < 1 || !ValidDrop(drop) || newDrop < 1 || !ValidDrop(newDrop) || newDrop == drop ||
        !DropEmpty(newDrop))
        return false;
    std::copy_n(map_.begin() + static_cast<long>(DropIndex(drop)), kDropWords,
                map_.begin() + static_cast<long>(DropIndex(newDrop)));
    EmptyDrop(map_, drop);
    return true;
}

bool MapEditor::RemoveDrop(int drop)
{
    if (drop < 1 || !ValidDrop(drop) || !DropEmpty(drop))
        return false;
    // Returns true only when emptying actually changed words.
    const MapImage before = map_;
    EmptyDrop(map_, drop);
    return map_ != before;
}

// The new rack goes at index count, after the last one, and the drop must already have at least
// one rack.
bool MapEditor::AddRack(int drop, int slotCount)
{
    const int count = RackCount(drop);
    if (!ValidDrop(drop) || count < 1 || count >= kRacksPerDrop || !ValidSlotCount(slotCount))
        return false;
    EmptyRack(map_, drop, count);
    map_[RackIndex(drop, count)] = static_cast<uint16_t>(slotCount);
    map_[DropIndex(drop)] = static_cast<uint16_t>(count + 1);
    return true;
}

bool MapEditor::SetRackSlots(int drop, int rack, int slotCount)
{
    // A rack cannot shrink below a slot in use, and keeping the same count is refused as no
    // change.
    if (!ValidRack(drop, rack) || rack >= RackCount(drop) || !ValidSlotCount(slotCount) ||
        HighestUsedSlot(drop, rack) >= slotCount || SlotCount(drop, rack) == slotCount)
        return false;
    map_[RackIndex(drop, rack)] = static_cast<uint16_t>(slotCount);
    return true;
}

bool MapEditor::RemoveRack(int drop, int rack)
{
    const int count = RackCount(drop);
    // Rack 0 cannot be removed. Later racks shift down one place: with 4 racks, removing rack 1
    // copies racks 2 and 3 to 1 and 2, empties rack 3 and sets the count to 3.
    if (!ValidRack(drop, rack) || rack < 1 || rack >= count || !RackEmpty(drop, rack))
        return false;
    for (int r = rack; r + 1 < count; ++r)
        std::copy_n(map_.begin() + static_cast<long>(RackIndex(drop, r + 1)), kRackWords,
                    map_.begin() + static_cast<long>(RackIndex(drop, r)));
    EmptyRack(map_, drop, count - 1);
    map_[DropIndex(drop)] = static_cast<uint16_t>(count - 1);
    return true;
}

MapEditor& TheMapEditor()
{
    // One editor shared by the process, built on the first call.
    static MapEditor editor;
    return editor;
}

}  // namespace korvex
