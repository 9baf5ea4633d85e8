#pragma once
// The "Ladder Code" pane: its form holds the ladder view, which fills it.

#include "ui/base/pane_form.h"
#include "ui/panes/ladder/ladder_code_ctrl.h"

class CFormLadderCodeFrm : public CPaneForm {
    Q_OBJECT
public:
    explicit CFormLadderCodeFrm(QWidget* parent = nullptr);

    CFormLadderCodeCtrl* View() const { return view_; }

    void OnPaneNotification(int action, const korvex::NotifyArg& arg) override;
    bool OnCommand(int id) override;
    std::optional<CommandState> CommandUpdate(int id) const override;

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    CFormLadderCodeCtrl* view_;
};
