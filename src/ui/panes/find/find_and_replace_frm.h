#pragma once
// The "Find And Replace" pane: its form holds the find and replace controls.

#include "ui/base/pane_form.h"
#include "ui/panes/find/find_and_replace_ctrl.h"

class CFormFindAndReplaceFrm : public CPaneForm {
    Q_OBJECT
public:
    explicit CFormFindAndReplaceFrm(QWidget* parent = nullptr);

    CFormFindAndReplaceCtrl* Control() const { return ctrl_; }

    void OnPaneNotification(int action, const korvex::NotifyArg& arg) override;

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    CFormFindAndReplaceCtrl* ctrl_;
};
