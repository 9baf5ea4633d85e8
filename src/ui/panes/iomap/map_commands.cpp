/*
 * Runs the drop and rack commands of the I/O map, asks for a drop number and slot count where
 * needed, and hands the answer to the map operations. The question goes to the replaceable asker
 * when one is set, and to the drop and rack dialog otherwise.
 */
#include "ui/panes/iomap/map_commands.h"

#include "core/iomap/map_operations.h"
#include "ui/shell/command_ids.h"

namespace mapcmd {
namespace {

RackModeAsker& Asker()
{
    // There is one asker for the process, and it stays empty until SetRackModeAsker sets one.
    static RackModeAsker asker;
    return asker;
}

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
    // Returns the asker it replaces so a caller can put it back.
    RackModeAsker previous = std::move(Asker());
    Asker() = std::move(asker);
    return previous;
}

bool IsDropRackCommand(int id)
{
    return id == cmd::AddDrop || id == cmd::EditDrop || id == cmd::DeleteDrop || id == cmd::AddRack ||
           id == cmd::EditRack || id == cmd::DeleteRack;
}

bool RunDropRackCommand(int id, int drop, int rack, QWidget* owner)
{
    korvex::MapEditor& e = korvex::TheMapEditor();
    switch (id) {
    case cmd::AddDrop: {
        if (!korvex::AddDropNeedsDialog())
            return korvex::AddDrop(0, 0);
        const auto choice = AskRackMode(e.FreeDropNumbers(), 0, true, owner);
        return choice && korvex::AddDrop(choice->drop, choice->slotCount);
    }
    case cmd::EditDrop: {
        if (drop < 1 || !korvex::ValidDrop(drop))
            return false;
        const auto choice = AskRackMode(e.EditDropChoices(drop), e.SlotCount(drop, 0), false, owner);
        // Choosing the drop number it already has changes nothing and returns false.
        return choice && choice->drop != drop && korvex::EditDrop(drop, choice->drop);
    }
    case cmd::DeleteDrop: return korvex::DeleteDrop(drop);
    case cmd::AddRack: {
        // A drop that already holds kRacksPerDrop racks takes no more.
        if (!korvex::ValidDrop(drop) || e.RackCount(drop) >= korvex::kRacksPerDrop)
            return false;
        const auto choice = AskRackMode({drop}, e.SlotCount(drop, rack), true, owner);
        return choice && korvex::AddRack(drop, choice->slotCount);
    }
    case cmd::EditRack: {
        if (!korvex::ValidRack(drop, rack))
            return false;
        const auto choice = AskRackMode({drop}, e.SlotCount(drop, rack), true, owner);
        return choice && korvex::EditRack(drop, rack, choice->slotCount);
    }
    case cmd::DeleteRack: return korvex::DeleteRack(drop, rack);
    default: return false;
    }
}

}  // namespace mapcmd
