/*
 * Hosts the user map grid as the User I/O Map pane and owns its Delete Slot command. Notifications
 * choose the rack shown, reload the map and set commandFocus_. The command, its update state and
 * the pop-up menu entry act only while commandFocus_ is 2. When the grid gains focus, the pane
 * sends focus code 0 to the ladder and the tree and 2 to the map.
 */
#include "ui/panes/iomap/user_map_frm.h"

#include <QEvent>
#include <QMenu>
#include <QVBoxLayout>

#include "core/iomap/map_image.h"
#include "core/iomap/map_operations.h"
#include "ui/base/command_ids.h"
#include "ui/base/ui_text.h"
#include "ui/panes/iomap/user_map_ctrl.h"

CFormUserMapFrm::CFormUserMapFrm(QWidget* parent) : CPaneForm(PaneId::UserMap, parent)
{
    ctrl_ = new CUserMapCtrl(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ctrl_);
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the pane passes on to the grid, and the event filter catches the grid's own
    // focus-in to take command focus.
    setFocusProxy(ctrl_);
    ctrl_->installEventFilter(this);
    ctrl_->contextMenu = [this](const QPoint& at) { ShowMenu(at); };
}

void CFormUserMapFrm::OnPaneNotification(int action, const korvex::NotifyArg& arg)
{
    using A = korvex::UserMapAction;
    switch (static_cast<A>(action)) {
    case A::Reload:
        // A new or replaced project: the editor follows UserMap again.
        korvex::ReloadMapEditor();
        ctrl_->Reload();
        break;
    case A::ShowRack: {
        // A negative drop means the selection number names no rack, and the shown rack and
        // selection then stay as they were.
        const auto [drop, rack] = korvex::DecodeSelectionNumber(static_cast<int>(arg.number));
        if (drop >= 0) {
            ctrl_->ShowRack(drop, rack);
            ctrl_->SelectCell(-1, -1);
        }
        break;
    }
    case A::CommandFocus: commandFocus_ = static_cast<int>(arg.number); break;
    default: break;
    }
}

bool CFormUserMapFrm::OnCommand(int id)
{
    if (id != cmd::DeleteSlot || commandFocus_ != 2)
        return false;
    // The command counts as handled even when the delete is refused.
    ctrl_->DeleteSelectedSlot();
    return true;
}

std::optional<CommandState> CFormUserMapFrm::CommandUpdate(int id) const
{
    if (id != cmd::DeleteSlot || commandFocus_ != 2)
        return std::nullopt;
    return CommandState{ctrl_->HasSelection(), false};
}

void CFormUserMapFrm::TakeCommandFocus()
{
    // The ladder pane and the project tree give up their commands to this pane.
    korvex::UiNotify(korvex::NotifyCode::LadderCommandFocus, 0);
    korvex::UiNotify(korvex::NotifyCode::TreeCommandFocus, 0);
    korvex::UiNotify(korvex::NotifyCode::MapCommandFocus, 2);
}

void CFormUserMapFrm::focusInEvent(QFocusEvent* event)
{
    CPaneForm::focusInEvent(event);
    ctrl_->setFocus();
}

bool CFormUserMapFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ctrl_ && event->type() == QEvent::FocusIn)
        TakeCommandFocus();
    return CPaneForm::eventFilter(watched, event);
}

void CFormUserMapFrm::ShowMenu(const QPoint& globalPos)
{
    QMenu menu(this);
    QAction* del = menu.addAction(Lang(u"Delete Slot", u"删除槽"));
    del->setEnabled(ctrl_->HasSelection() && commandFocus_ == 2);
    // Choosing the entry goes through OnCommand, so the same checks apply.
    if (menu.exec(globalPos) == del)
        OnCommand(cmd::DeleteSlot);
}
