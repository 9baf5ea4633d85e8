#pragma once
// The "Reference Comment" pane: its form holds the comment list.

#include "ui/panes/comments/reference_comment_ctrl.h"
#include "ui/shell/pane_form.h"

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
