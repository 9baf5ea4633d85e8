#pragma once
// What differs between two user I/O maps, as lines a person reads: a
// download that would replace the project's map with the PLC's (or the
// PLC's with the project's) names what would change before it asks.

#include <string>
#include <vector>

#include "core/iomap/map_image.h"

namespace korvex {

// One line per drop, rack or slot of drops 0 .. units - 1 whose contents
// differ, in map order, in the interface language:
//   "Drop 0 : Project 1 Racks, PLC None"
//   "Drop 0 Rack 0 : Project 6 Slots, PLC None"
//   "Drop 0 Rack 0 Slot 2 : Project KX-DI816 10001, PLC Empty"
// Slots compare as the map editor reads them: the module ID's low byte and
// the four first references; an ID of 0 or 255 with no reference is empty.
// Empty when the maps agree there.
std::vector<std::u16string> UserMapDifferences(const MapImage& project, const MapImage& plc, int units);

}  // namespace korvex
