/*
 * Compares two user map images drop by drop, rack by rack and slot by slot, and writes one
 * readable line for each count or slot that differs. A word past the end of either image reads as
 * 0, so a short image compares as empty there. Each line is a place, the project's side and the
 * PLC's side, built from the message pieces.
 */
#include "core/iomap/map_difference.h"

#include <algorithm>
#include <array>

#include "core/common/message_table.h"
#include "core/iomap/iomap_messages.h"
#include "core/ladder/model.h"
#include "core/settings/module_catalogue.h"

namespace korvex {
namespace {

// An index past the image's end reads as 0, not as an error.
uint16_t WordAt(const MapImage& map, size_t index)
{
    return index < map.size() ? map[index] : 0;
}

// The digits are ASCII, so widening each char gives the UTF-16 text.
std::u16string Number(int n)
{
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// The slot as the editor sees it: the ID's low byte and words 1-4; all zero when empty.
std::array<uint16_t, kSlotWords> SlotContent(const MapImage& map, int d, int r, int s)
{
    // An empty slot stays all zero, so two empty slots compare equal whatever their stored words
    // hold.
    std::array<uint16_t, kSlotWords> words{};
    if (SlotIsEmpty(map, d, r, s))
        return words;
    for (int w = 0; w < kSlotWords; ++w) words[static_cast<size_t>(w)] = WordAt(map, SlotIndex(d, r, s, w));
    // Only the ID's low byte counts, so a difference in the high byte alone makes no line.
    words[slot::Module] &= 0xFF;
    return words;
}

std::u16string SlotText(const std::array<uint16_t, kSlotWords>& words)
{
    // All zero is the form SlotContent gives an empty slot.
    if (words == std::array<uint16_t, kSlotWords>{})
        return Text(msg::MapDiffEmpty);
    const ModuleRecord* module = Modules().Find(words[slot::Module]);
    // Falls back to "Module " and the ID when the catalogue has no record for it.
    std::u16string text = module ? module->name : Text(msg::MapDiffModule) + Number(words[slot::Module]);
    // The first reference of each block the slot holds, inputs first.
    const std::pair<int, ReferenceKind> blocks[] = {{slot::DiscreteInput, ReferenceKind::DiscreteInput},
                                                    {slot::DiscreteOutput, ReferenceKind::Coil},
                                                    {slot::AnalogInput, ReferenceKind::InputRegister},
                                                    {slot::AnalogOutput, ReferenceKind::HoldingRegister}};
    // A reference word of 0 means the slot has no block of that kind, and it adds nothing to the
    // text.
    for (const auto& [word, kind] : blocks)
        if (const uint16_t first = words[static_cast<size_t>(word)])
            text += u' ' + ReferenceText(kind, first);
    return text;
}

std::u16string CountText(uint16_t count, const MessageText& unit)
{
    // A count of 0 reads as "None" rather than "0 Racks".
    return count == 0 ? Text(msg::MapDiffNone) : Number(count) + Text(unit);
}

// Line(u"Drop 0", u"1 Racks", u"None") gives "Drop 0 : Project 1 Racks, PLC None".
std::u16string Line(const std::u16string& place, const std::u16string& project, const std::u16string& plc)
{
    return place + Text(msg::MapDiffProject) + project + Text(msg::MapDiffPlc) + plc;
}

}  // namespace

std::vector<std::u16string> UserMapDifferences(const MapImage& project, const MapImage& plc, int units)
{
    std::vector<std::u16string> lines;
    // units is capped at kDrops, so a larger value cannot index past the last drop.
    for (int d = 0; d < std::min(units, kDrops); ++d) {
        const std::u16string drop = Text(msg::MapDiffDrop) + Number(d);
        const uint16_t racksA = WordAt(project, DropIndex(d));
        const uint16_t racksB = WordAt(plc, DropIndex(d));
        if (racksA != racksB)
            lines.push_back(Line(drop, CountText(racksA, msg::MapDiffRacks), CountText(racksB, msg::MapDiffRacks)));
        // Every rack and slot position is compared, not only those within the drop's rack count or
        // the rack's slot count.
        for (int r = 0; r < kRacksPerDrop; ++r) {
            const std::u16string rack = drop + Text(msg::MapDiffRack) + Number(r);
            const uint16_t slotsA = WordAt(project, RackIndex(d, r));
            const uint16_t slotsB = WordAt(plc, RackIndex(d, r));
            if (slotsA != slotsB)
                lines.push_back(Line(rack, CountText(slotsA, msg::MapDiffSlots), CountText(slotsB, msg::MapDiffSlots)));
            for (int s = 0; s < kSlotsPerRack; ++s) {
                const auto a = SlotContent(project, d, r, s);
                const auto b = SlotContent(plc, d, r, s);
                if (a != b)
                    lines.push_back(Line(rack + Text(msg::MapDiffSlot) + Number(s), SlotText(a), SlotText(b)));
            }
        }
    }
    return lines;
}

}  // namespace korvex
