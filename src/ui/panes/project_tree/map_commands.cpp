/*
 * Runs the six drop and rack commands of the I/O map: each checks its target, asks for a rack mode
 * where one is needed, calls the matching core map operation and turns its success into the drop
 * and rack to show next. The rack-mode question goes through a replaceable asker held in a
 * function-local static; it is empty by default, in which case the dialog is shown.
 */
#include "ui/panes/project_tree/map_commands.h"

#include "core/iomap/map_operations.h"
#include "ui/base/command_ids.h"

namespace mapcmd {
namespace {

RackModeAsker& Asker()
{
    static RackModeAsker asker;
    return asker;
}

// An installed asker takes precedence and never sees `owner`; only the dialog uses it as its
// parent.
std::optional<RackModeChoice> AskRackMode(const std::vector<int>& drops, int slotCount, bool slotsEnabled,
                                          QWidget* owner)
{
    if (Asker())
        return Asker()(drops, slotCount, slotsEnabled);
    return CUserMapSelectDropRackDlg::Ask(drops, slotCount, slotsEnabled, owner);
}

}  // namespace

RackModeAsker SetRackModeAsker(RackModeAsker asker)
{
    // The old asker is moved out before the new one is stored, so a caller can put it back later
    // with another SetRackModeAsker call.
    RackModeAsker previous = std::move(Asker());
    Asker() = std::move(asker);
    return previous;
}

bool IsDropRackCommand(int id)
{
    return id == cmd::AddDrop || id == cmd::EditDrop || id == cmd::DeleteDrop || id == cmd::AddRack ||
           id == cmd::EditRack || id == cmd::DeleteRack;
}

std::optional<MapTarget> RunDropRackCommand(int id, int drop, int rack, QWidget* owner)
{
    korvex::MapEditor& e = korvex::TheMapEditor();
    // Maps a failed or cancelled operation to nullopt and a successful one to the target to show.
    const auto changed = [](bool done, int showDrop, int showRack) {
        return done ? std::optional<MapTarget>(MapTarget{showDrop, showRack}) : std::nullopt;
    };
    switch (id) {
    case cmd::AddDrop: {
        if (!korvex::AddDropNeedsDialog())
            return changed(korvex::AddDrop(0, 0), 0, 0);
        const auto choice = AskRackMode(e.FreeDropNumbers(), 0, true, owner);
        // Cancel leaves choice empty, so the add is not tried and nullopt comes back.
        return changed(choice && korvex::AddDrop(choice->drop, choice->slotCount), choice ? choice->drop : 0, 0);
    }
    case cmd::EditDrop: {
        // Drop 0 and invalid drops cannot be edited; choosing the same number again changes
        // nothing and also gives nullopt.
        if (drop < 1 || !korvex::ValidDrop(drop))
            return std::nullopt;
        const auto choice = AskRackMode(e.EditDropChoices(drop), e.SlotCount(drop, 0), false, owner);
        return changed(choice && choice->drop != drop && korvex::EditDrop(drop, choice->drop),
                       choice ? choice->drop : drop, 0);
    }
    case cmd::DeleteDrop: return changed(korvex::DeleteDrop(drop), 0, 0);
    case cmd::AddRack: {
        const int count = e.RackCount(drop);
        if (!korvex::ValidDrop(drop) || count >= korvex::kRacksPerDrop)
            return std::nullopt;
        const auto choice = AskRackMode({drop}, e.SlotCount(drop, rack), true, owner);
        // The rack count before the add is the new rack's index: a drop with racks 0 and 1 shows
        // rack 2.
        return changed(choice && korvex::AddRack(drop, choice->slotCount), drop, count);
    }
    case cmd::EditRack: {
        if (!korvex::ValidRack(drop, rack))
            return std::nullopt;
        const auto choice = AskRackMode({drop}, e.SlotCount(drop, rack), true, owner);
        return changed(choice && korvex::EditRack(drop, rack, choice->slotCount), drop, rack);
    }
    // Deleting rack 2 shows rack 1.
    case cmd::DeleteRack: return changed(korvex::DeleteRack(drop, rack), drop, rack - 1);
    default: return std::nullopt;
    }
}

}  // namespace mapcmd
