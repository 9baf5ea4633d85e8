#pragma once
// The "Reference Comment" pane: its form holds the comment list.

#include "ui/base/pane_form.h"
#include "ui/panes/comments/reference_comment_ctrl.h"

class CFormReferenceCommentFrm : public CPaneForm {
    Q_OBJECT
public:
    explicit CFormReferenceCommentFrm(QWidget* parent = nullptr);

    CReferenceCommentCtrl* List() const { return list_; }

    void OnPaneNotification(int action, const korvex::NotifyArg& arg) override;

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    CReferenceCommentCtrl* list_;
};
