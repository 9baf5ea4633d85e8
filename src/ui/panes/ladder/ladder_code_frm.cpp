/*
 * Places the ladder view in the pane, filling it with no margins, and passes everything the pane
 * receives on to that view: notifications become ladder actions, commands and their update queries
 * go straight through, and focus that arrives on the pane moves to the view.
 */
#include "ui/panes/ladder/ladder_code_frm.h"

#include <QVBoxLayout>

#include "ui/base/pane_ids.h"

CFormLadderCodeFrm::CFormLadderCodeFrm(QWidget* parent) : CPaneForm(PaneId::Ladder, parent)
{
    view_ = new CFormLadderCodeCtrl(this);
    view_->setObjectName(QStringLiteral("LadderView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    setFocusPolicy(Qt::StrongFocus);
}

void CFormLadderCodeFrm::OnPaneNotification(int action, const korvex::NotifyArg& arg)
{
    // The action number is cast to LadderAction unchanged, so the pane's action numbers must equal
    // that enum's values.
    view_->OnLadderAction(static_cast<korvex::LadderAction>(action), arg);
}

bool CFormLadderCodeFrm::OnCommand(int id) { return view_->OnCommand(id); }

std::optional<CommandState> CFormLadderCodeFrm::CommandUpdate(int id) const { return view_->CommandUpdate(id); }

void CFormLadderCodeFrm::focusInEvent(QFocusEvent* event)
{
    CPaneForm::focusInEvent(event);
    // Focus is handed on so that keys reach the view's own key handling rather than the form.
    view_->setFocus();
    // The I/O map pane and the project tree give up the Edit commands.
    korvex::UiNotify(korvex::NotifyCode::MapCommandFocus, 0);
    korvex::UiNotify(korvex::NotifyCode::TreeCommandFocus, 0);
}
