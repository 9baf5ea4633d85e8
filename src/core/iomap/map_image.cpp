/*
 * Builds the empty map and answers emptiness questions over a flat word image, with every position
 * found through the index helpers whose sizes the static_asserts tie to the total. The checks
 * build bottom up: SlotIsEmpty feeds RackIsEmpty, which feeds DropIsEmpty and HighestUsedSlot, and
 * EmptyDrop reuses EmptyRack. It also converts a drop and rack to and from the tree's selection
 * number.
 */
#include "core/iomap/map_image.h"

#include <algorithm>

#include "core/project/project_data.h"

namespace korvex {

static_assert(kDrops * kDropWords == kMapWords, "map layout");
static_assert(1 + kRacksPerDrop * kRackWords == kDropWords, "drop layout");
static_assert(1 + kSlotsPerRack * kSlotWords == kRackWords, "rack layout");

void FillEmptyMap(MapImage& map)
{
    // assign zeroes every word, counts and reference words alike, so only the module words need
    // setting to 255.
    map.assign(kMapWords, 0);
    for (int d = 0; d < kDrops; ++d)
        for (int r = 0; r < kRacksPerDrop; ++r)
            for (int s = 0; s < kSlotsPerRack; ++s)
                map[SlotIndex(d, r, s)] = kEmptyModuleId;
}

MapImage EmptyMap()
{
    MapImage map;
    FillEmptyMap(map);
    return map;
}

bool SlotIsEmpty(const MapImage& map, int d, int r, int s)
{
    if (!ValidSlot(d, r, s) || map.size() < kMapWords)
        return true;
    // Only the low byte is the ID, so a word of 0x01FF reads as 255 and counts as empty.
    const uint16_t id = map[SlotIndex(d, r, s)] & 0xFF;
    if (id != 0 && id != kEmptyModuleId)
        return false;
    for (int w = 1; w < kSlotWords; ++w)
        if (map[SlotIndex(d, r, s, w)] != 0)
            return false;
    return true;
}

bool RackIsEmpty(const MapImage& map, int d, int r)
{
    for (int s = 0; s < kSlotsPerRack; ++s)
        if (!SlotIsEmpty(map, d, r, s))
            return false;
    return true;
}

bool DropIsEmpty(const MapImage& map, int d)
{
    if (!ValidDrop(d) || map.size() < kMapWords)
        return true;
    // The held rack count is clipped to 4; racks at or past the count are not checked, whatever
    // their slots hold.
    const int racks = std::min<int>(map[DropIndex(d)], kRacksPerDrop);
    for (int r = 0; r < racks; ++r)
        if (!RackIsEmpty(map, d, r))
            return false;
    return true;
}

int HighestUsedSlot(const MapImage& map, int d, int r)
{
    // The loop stops before slot 0, so 0 is returned both when only slot 0 holds a module and when
    // none does.
    for (int s = kSlotsPerRack - 1; s > 0; --s)
        if (!SlotIsEmpty(map, d, r, s))
            return s;
    return 0;
}

void EmptyRack(MapImage& map, int d, int r)
{
    if (!ValidRack(d, r) || map.size() < kMapWords)
        return;
    map[RackIndex(d, r)] = 0;
    for (int s = 0; s < kSlotsPerRack; ++s) {
        map[SlotIndex(d, r, s)] = kEmptyModuleId;
        for (int w = 1; w < kSlotWords; ++w)
            map[SlotIndex(d, r, s, w)] = 0;
    }
}

void EmptyDrop(MapImage& map, int d)
{
    if (!ValidDrop(d) || map.size() < kMapWords)
        return;
    map[DropIndex(d)] = 0;
    for (int r = 0; r < kRacksPerDrop; ++r)
        EmptyRack(map, d, r);
}

int SelectionNumber(int drop, int rack)
{
    // Drop 9 rack 3 gives 39; drop 10 rack 1 gives 110.
    const int digit = rack == 0 ? 9 : rack;
    return drop < 10 ? digit * 10 + drop : digit * 100 + drop;
}

std::pair<int, int> DecodeSelectionNumber(int number)
{
    // The first decimal digit is the rack digit (9 for rack 0), every digit
    // after it the drop: the tree's rebuild sends 900 for drop 0, rack 0.
    if (number < 10)
        return {-1, -1};
    // scale becomes the highest power of ten not above number: 912 gives scale 100, digit 9, drop
    // 12; 23 gives scale 10, digit 2, drop 3.
    int scale = 1;
    while (number / scale >= 10)
        scale *= 10;
    const int digit = number / scale;
    const int drop = number % scale;
    if (!ValidDrop(drop))
        return {-1, -1};
    // Only digits 1 to 3 and 9 pass ValidRack, so 412 or 512 return {-1, -1}.
    const int rack = digit == 9 ? 0 : digit;
    if (!ValidRack(drop, rack))
        return {-1, -1};
    return {drop, rack};
}

}  // namespace korvex
