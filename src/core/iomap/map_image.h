#pragma once
// The layout of an I/O map (UserMap and SystemMap alike): 2640 words for
// 16 drops of 165 words. Word 0 of a drop is its rack count (0 = no drop);
// each of its 4 racks has a slot count (4, 6 or 8; 0 = no rack) followed by
// 8 slot blocks of 5 words: module ID (255 = empty), first discrete output,
// first analog output, first discrete input, first analog input (1-based
// reference numbers, 0 = none).

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace korvex {

inline constexpr int kDrops = 16;
inline constexpr int kRacksPerDrop = 4;
inline constexpr int kSlotsPerRack = 8;
inline constexpr int kSlotWords = 5;
inline constexpr size_t kDropWords = 165;
inline constexpr size_t kRackWords = 41;
inline constexpr uint16_t kEmptyModuleId = 255;
inline constexpr int kDefaultModuleId = 208;  // offered for an empty slot
inline constexpr int kFirstDropSlots = 6;     // slot count of the rack made for an empty map

// Words of a slot block.
namespace slot {
inline constexpr int Module = 0;
inline constexpr int DiscreteOutput = 1;
inline constexpr int AnalogOutput = 2;
inline constexpr int DiscreteInput = 3;
inline constexpr int AnalogInput = 4;
}  // namespace slot

constexpr size_t DropIndex(int drop) { return static_cast<size_t>(drop) * kDropWords; }
constexpr size_t RackIndex(int drop, int rack) { return DropIndex(drop) + 1 + static_cast<size_t>(rack) * kRackWords; }
constexpr size_t SlotIndex(int drop, int rack, int s, int word = 0)
{
    return RackIndex(drop, rack) + 1 + static_cast<size_t>(s) * kSlotWords + static_cast<size_t>(word);
}
constexpr bool ValidDrop(int d) { return d >= 0 && d < kDrops; }
constexpr bool ValidRack(int d, int r) { return ValidDrop(d) && r >= 0 && r < kRacksPerDrop; }
constexpr bool ValidSlot(int d, int r, int s) { return ValidRack(d, r) && s >= 0 && s < kSlotsPerRack; }
constexpr bool ValidSlotCount(int n) { return n == 4 || n == 6 || n == 8; }

using MapImage = std::vector<uint16_t>;

// The map of a new project: no drop, no rack, every slot empty (module 255, other words 0).
MapImage EmptyMap();
void FillEmptyMap(MapImage& map);

// Helpers over an image of kMapWords words; out-of-range positions read as empty.
// A slot is empty when its ID (low byte) is 0 or 255 and words 1-4 are 0.
bool SlotIsEmpty(const MapImage& map, int drop, int rack, int s);
bool RackIsEmpty(const MapImage& map, int drop, int rack);  // no slot holds a module
bool DropIsEmpty(const MapImage& map, int drop);            // no slot of its racks 0..count-1 holds a module
// Index of the highest slot that holds a module; 0 when none does.
int HighestUsedSlot(const MapImage& map, int drop, int rack);
void EmptyRack(MapImage& map, int drop, int rack);  // slot count 0, every slot empty
void EmptyDrop(MapImage& map, int drop);            // rack count 0, every rack emptied

// The selection number the project tree sends the map pane: a rack digit
// (the rack index, 9 for rack 0) followed by the drop number: drop 3 rack 2
// gives 23, drop 12 rack 0 gives 912, drop 0 rack 0 gives 90.
int SelectionNumber(int drop, int rack);
// Back to {drop, rack}: the first digit is the rack digit, the rest the drop
// (leading zeros allowed: 900 is drop 0, rack 0); {-1, -1} for a number
// that is not one.
std::pair<int, int> DecodeSelectionNumber(int number);

}  // namespace korvex
