/*
 * Maps a command id to its button picture and turns that into an icon. The ladder tools are mapped
 * by their offset from Select, and every other command is looked up one by one. A command with no
 * picture gets a null icon.
 */
#include "ui/shell/icons.h"

#include <optional>

#include "ui/base/command_ids.h"
#include "ui/render/pictures.h"

namespace {

// The tool id range must span exactly Select to VerticalLine (both 10 steps), or the cast in
// PictureOf would reach past VerticalLine into the following pictures.
static_assert(cmd::ToolLast - cmd::ToolFirst ==
              static_cast<int>(ButtonPicture::VerticalLine) - static_cast<int>(ButtonPicture::Select));

std::optional<ButtonPicture> PictureOf(int id)
{
    using B = ButtonPicture;
    // Select, then the elements: the ladder tools come in the order of their pictures.
    if (id >= cmd::ToolFirst && id <= cmd::ToolLast)
        return static_cast<B>(static_cast<int>(B::Select) + (id - cmd::ToolFirst));
    // Ids outside the tool range are matched case by case; an unlisted id yields nullopt.
    switch (id) {
    case cmd::New: return B::New;
    case cmd::Open: return B::Open;
    case cmd::Save: return B::Save;
    case cmd::Undo: return B::Undo;
    case cmd::Redo: return B::Redo;
    case cmd::Cut: return B::Cut;
    case cmd::Copy: return B::Copy;
    case cmd::Paste: return B::Paste;
    case cmd::Delete: return B::Delete;
    case cmd::DeleteRow: return B::DeleteRow;
    case cmd::InsertRow: return B::InsertRow;
    case cmd::DeleteColumn: return B::DeleteColumn;
    case cmd::InsertColumn: return B::InsertColumn;
    case cmd::DeleteNetwork: return B::DeleteNetwork;
    case cmd::InsertNetwork: return B::InsertNetwork;
    case cmd::PrintLadder: return B::PrintLadder;
    case cmd::OpenFromPlc: return B::OpenFromPlc;
    case cmd::SaveToPlc: return B::SaveToPlc;
    case cmd::ConnectPlc: return B::ConnectPlc;
    case cmd::DisconnectPlc: return B::DisconnectPlc;
    case cmd::RunPlc: return B::RunPlc;
    case cmd::StopPlc: return B::StopPlc;
    case cmd::WriteFlash: return B::WriteFlash;
    case cmd::PcPort: return B::PcPort;
    case cmd::AddDrop: return B::AddDrop;
    case cmd::EditDrop: return B::EditDrop;
    case cmd::DeleteDrop: return B::DeleteDrop;
    case cmd::AddRack: return B::AddRack;
    case cmd::EditRack: return B::EditRack;
    case cmd::DeleteRack: return B::DeleteRack;
    case cmd::DeleteSlot: return B::DeleteSlot;
    default: return std::nullopt;
    }
}

}  // namespace

QIcon CommandIcon(int offsetOrFixedId)
{
    const std::optional<ButtonPicture> picture = PictureOf(offsetOrFixedId);
    // An id without a picture gets an empty QIcon rather than a guessed picture.
    return picture ? ButtonIcon(*picture) : QIcon();
}
