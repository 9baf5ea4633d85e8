#include "ui/panes/find/find_and_replace_frm.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/base/pane_focus.h"
#include "ui/shell/pane_factory.h"
#include "ui/widgets/pane_scroller.h"

CFormFindAndReplaceFrm::CFormFindAndReplaceFrm(QWidget* parent) : CPaneForm(pane::FindAndReplace, parent)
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
    switch (action) {
    case 0:
        ctrl_->Search();
        ctrl_->Refill();
        break;
    case 1:
    case 2: ctrl_->UpdateButtons(); break;
    case 3: ctrl_->FollowHistory(); break;
    default: break;
    }
}

void CFormFindAndReplaceFrm::focusInEvent(QFocusEvent* event)
{
    CPaneForm::focusInEvent(event);
    ctrl_->FindEdit()->setFocus();
}
