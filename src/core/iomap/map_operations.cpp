/*
 * Turns each MapEditor change into a whole user operation: check what the dialogs pass in, ask or
 * warn through Services(), call the editor, and on a change copy the working copy into the
 * project's UserMap. Commit is the only path into UserMap, and CommitDropRack adds the tree
 * selection and the map pane on top of it. Nothing is sent when the editor reports no change.
 */
#include "core/iomap/map_operations.h"

#include "core/common/message_table.h"
#include "core/common/question.h"
#include "core/common/ui_services.h"
#include "core/iomap/iomap_messages.h"
#include "core/project/project_data.h"
#include "core/project/ui_notify.h"
#include "core/settings/module_catalogue.h"

namespace korvex {
namespace {

// A warning tells why nothing was done: a Yes or No to it would answer nothing.
void Warn(const MessageText& message) { Services().MessageBox(Text(message), mb::Ok | mb::IconExclamation); }

// Any result other than mb::IdYes is a refusal.
bool Ask(const MessageText& question, const MessageText& yes)
{
    return korvex::Ask(Text(question), mb::YesNo | mb::IconQuestion, {Text(yes), Text(msg::MapCancel), {}}) ==
           mb::IdYes;
}

// Rebuilt from configTable on each call, so a changed configuration applies to the next keystroke.
ReferenceRanges Ranges() { return ReferenceRanges::From(Project().configTable); }

// Copies the working copy into UserMap and tells the windows.
bool Commit(bool changed)
{
    // An unchanged call sends no notification, so the project is not marked modified.
    if (changed) {
        Project().userMap = TheMapEditor().image();
        UiNotify(NotifyCode::UserMapChanged, 0);
    }
    return changed;
}

bool CommitDropRack(bool changed, int drop, int rack)
{
    // The selection is sent before the pane is shown, and neither is sent when nothing changed.
    if (Commit(changed)) {
        UiNotify(NotifyCode::TreeSelectMap, SelectionNumber(drop, rack));
        UiNotify(NotifyCode::TreeShowUserMap, 0);
    }
    return changed;
}

}  // namespace

void ReloadMapEditor() { TheMapEditor().Reload(Project().userMap, Modules()); }

bool AddDropNeedsDialog() { return TheMapEditor().RackCount(0) != 0; }

bool AddDrop(int drop, int slotCount)
{
    MapEditor& e = TheMapEditor();
    // On the empty map drop 0 is made and selection 90 (drop 0, rack 0) is sent; drop and
    // slotCount are ignored.
    if (!AddDropNeedsDialog())
        return CommitDropRack(e.AddFirstDrop(), 0, 0);
    if (slotCount == 0) {
        Warn(msg::PleaseChooseOneRackMode);
        return false;
    }
    return CommitDropRack(e.AddDrop(drop, slotCount), drop, 0);
}

// The selection names newDrop, the drop's number after the move; a refused move returns false with
// no warning.
bool EditDrop(int drop, int newDrop) { return CommitDropRack(TheMapEditor().MoveDrop(drop, newDrop), newDrop, 0); }

bool DeleteDrop(int drop)
{
    MapEditor& e = TheMapEditor();
    // Drop 0 and out-of-range drops are refused without asking; the question comes before the
    // emptiness check, so the warning follows a Yes.
    if (drop < 1 || !ValidDrop(drop) || !Ask(msg::DeleteDropQuestion, msg::DeleteDropAnswer))
        return false;
    if (!e.DropEmpty(drop)) {
        Warn(msg::DeleteDropSlotsFirst);
        return false;
    }
    return CommitDropRack(e.RemoveDrop(drop), 0, 0);
}

bool AddRack(int drop, int slotCount)
{
    MapEditor& e = TheMapEditor();
    if (slotCount == 0) {
        Warn(msg::PleaseChooseOneRackMode);
        return false;
    }
    // Read before adding, the count is the new rack's index: a drop with 2 racks gets rack 2.
    const int rack = e.RackCount(drop);
    return CommitDropRack(e.AddRack(drop, slotCount), drop, rack);
}

bool EditRack(int drop, int rack, int slotCount)
{
    MapEditor& e = TheMapEditor();
    if (slotCount == 0) {
        Warn(msg::PleaseChooseOneRackMode);
        return false;
    }
    // A used slot at index slotCount or above lies outside: highest used 5 with count 4 warns,
    // while only slot 0 used reads as 0 and never warns.
    if (ValidRack(drop, rack) && e.HighestUsedSlot(drop, rack) >= slotCount) {
        Warn(msg::DeleteRackSlotsFirst);
        return false;
    }
    return CommitDropRack(e.SetRackSlots(drop, rack, slotCount), drop, rack);
}

bool DeleteRack(int drop, int rack)
{
    MapEditor& e = TheMapEditor();
    if (rack < 1 || !ValidRack(drop, rack) || !Ask(msg::DeleteRackQuestion, msg::DeleteRackAnswer))
        return false;
    if (!e.RackEmpty(drop, rack)) {
        Warn(msg::DeleteRackSlotsFirst);
        return false;
    }
    // The selection moves to the rack before the deleted one, which exists since rack is at least
    // 1.
    return CommitDropRack(e.RemoveRack(drop, rack), drop, rack - 1);
}

// Slot changes commit without tree selection or showing the pane.
bool PlaceModule(int drop, int rack, int s, int id) { return Commit(TheMapEditor().PlaceModule(drop, rack, s, id)); }

bool ClearSlot(int drop, int rack, int s) { return Commit(TheMapEditor().ClearSlot(drop, rack, s)); }

bool MoveIoStart(int drop, int rack, int s, IoKind kind, std::u16string_view text)
{
    return Commit(TheMapEditor().MoveIoStart(drop, rack, s, kind, text, Ranges()));
}

// Asks with aligned set, so only a number that starts a unit shows as valid; nothing is changed or
// committed.
bool IoStartTextValid(int drop, int rack, int s, IoKind kind, std::u16string_view text)
{
    return TheMapEditor().CanMoveIoStart(drop, rack, s, kind, text, Ranges(), true);
}

}  // namespace korvex
