#pragma once
// The I/O map operations the map pane and the project tree call, on the
// user-interface thread. Each works on TheMapEditor(); when it changed the
// working copy it copies it whole into UserMap and sends the map-changed
// notification (5376, which marks the project modified). The drop and rack
// operations then also send the affected selection (4365) and show the map
// pane (4355); the project tree rebuilds itself after calling them.
//
// The rack-mode and module selection dialogs belong to the windows: they
// pass the chosen drop number, slot count (0 when none was chosen) or module
// ID in. Questions and warnings go through Services().

#include <string_view>

#include "core/iomap/map_editor.h"

namespace korvex {

// Working copy := UserMap, spaces rebuilt from the module catalogue.
void ReloadMapEditor();

// Add Drop: on an empty map (drop 0 has no rack) drop 0 is made at once
// with one 6-slot rack, and no dialog is shown.
bool AddDropNeedsDialog();
// On the empty map the arguments are not used. Otherwise a slot count of 0
// warns "Please Choose One Rack Mode!".
bool AddDrop(int drop, int slotCount);
// Edit Drop (not drop 0): move the drop to `newDrop` unless that drop holds a module.
bool EditDrop(int drop, int newDrop);
// Delete Drop (not drop 0): asks "Do You What Delete This Drop?"; on Yes a
// drop that holds a module warns "Please Delete Under this Drop Slots Rack!".
bool DeleteDrop(int drop);
// Add Rack: a slot count of 0 warns "Please Choose One Rack Mode!".
bool AddRack(int drop, int slotCount);
// Edit Rack: a count at or below the highest used slot warns "Please Delete
// Under this Rack Slots First!".
bool EditRack(int drop, int rack, int slotCount);
// Delete Rack (not rack 0): asks "Do You What Delete This Rack?"; on Yes a
// rack that holds a module warns "Please Delete Under this Rack Slots
// First!". Later racks move down one place.
bool DeleteRack(int drop, int rack);

bool PlaceModule(int drop, int rack, int s, int id);
bool ClearSlot(int drop, int rack, int s);
// Parses `text` against the configured reference ranges.
bool MoveIoStart(int drop, int rack, int s, IoKind kind, std::u16string_view text);
// The in-place editor's "valid" colour for `text`.
bool IoStartTextValid(int drop, int rack, int s, IoKind kind, std::u16string_view text);

}  // namespace korvex
