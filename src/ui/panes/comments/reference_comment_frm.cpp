/*
 * Holds the reference comment list as the pane's only child and lets it fill the pane with no
 * margins. A Reload comments notification makes the list reread the map, and focus given to the
 * pane passes on to the list so that keys reach it.
 */
#include "ui/panes/comments/reference_comment_frm.h"

#include <QVBoxLayout>

#include "ui/base/pane_focus.h"
#include "ui/base/pane_ids.h"

CFormReferenceCommentFrm::CFormReferenceCommentFrm(QWidget* parent) : CPaneForm(PaneId::Comments, parent)
{
    list_ = new CReferenceCommentCtrl(this);
    list_->setObjectName(QStringLiteral("ReferenceCommentList"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
    setFocusPolicy(Qt::StrongFocus);
    WatchCommandFocus(this);
}

void CFormReferenceCommentFrm::OnPaneNotification(int action, const korvex::NotifyArg&)
{
    // Other comment actions are ignored.
    if (static_cast<korvex::CommentsAction>(action) == korvex::CommentsAction::Reload)
        list_->Refill();
}

void CFormReferenceCommentFrm::focusInEvent(QFocusEvent* event)
{
    CPaneForm::focusInEvent(event);
    list_->setFocus();
}
