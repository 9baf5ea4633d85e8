#pragma once
// The drop and rack commands of the I/O map (Add Drop, Edit Drop, Delete
// Drop, Add Rack, Edit Rack, Delete Rack) with their rack-mode dialog. The
// project tree gives them their target drop and rack and decides when they
// are enabled; the map operations of the core do the work and notify.

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "ui/panes/project_tree/user_map_select_drop_rack_dlg.h"

namespace mapcmd {

// Asks the rack mode: the offered drop numbers, the pre-chosen slot count
// (0: none) and whether a slot count may be chosen. nullopt on Cancel.
using RackModeAsker =
    std::function<std::optional<RackModeChoice>(const std::vector<int>& drops, int slotCount, bool slotsEnabled)>;

// The dialog by default; tests put their answers in. Returns the previous asker.
RackModeAsker SetRackModeAsker(RackModeAsker asker);

// True for the six command ids.
bool IsDropRackCommand(int commandId);
// The drop and rack to show after a change: the drop added or moved to, the
// rack added, edited or the one before the rack deleted.
struct MapTarget {
    int drop = 0;
    int rack = 0;
};

// Runs one of them on (drop, rack); the target to show when the map changed,
// nullopt when it did not. Add Rack offers `rack`'s slot count.
std::optional<MapTarget> RunDropRackCommand(int commandId, int drop, int rack, QWidget* owner);

}  // namespace mapcmd
