/*
 * Hosts the find and replace controls in the Find pane and routes the pane's notifications to
 * them: a reload searches again and refills, entering or leaving online only updates the buttons,
 * and a history change lets the control follow undo and redo.
 */
#include "ui/panes/find/find_and_replace_frm.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/base/pane_focus.h"
#include "ui/base/pane_ids.h"
#include "ui/widgets/pane_scroller.h"

CFormFindAndReplaceFrm::CFormFindAndReplaceFrm(QWidget* parent) : CPaneForm(PaneId::Find, parent)
{
    ctrl_ = new CFormFindAndReplaceCtrl(this);
    ctrl_->setObjectName(QStringLiteral("FindAndReplace"));
    // The texts, options and buttons keep their room; a small pane scrolls.
    FitIntoPane(this, ctrl_);
    setFocusPolicy(Qt::StrongFocus);
    WatchCommandFocus(this);
}

void CFormFindAndReplaceFrm::OnPaneNotification(int action, const korvex::NotifyArg&)
{
    using A = korvex::FindAction;
    switch (static_cast<A>(action)) {
    case A::Reload:
        // Search runs first so that Refill works on the newly found results.
        ctrl_->Search();
        ctrl_->Refill();
        break;
    case A::OnlineEntered:
    case A::OnlineLeft: ctrl_->UpdateButtons(); break;
    case A::FollowHistory: ctrl_->FollowHistory(); break;
    default: break;
    }
}

void CFormFindAndReplaceFrm::focusInEvent(QFocusEvent* event)
{
    CPaneForm::focusInEvent(event);
    ctrl_->FindEdit()->setFocus();
}
