#pragma once
// The "User I/O Map" pane: the slots of the drop and rack the project tree
// selected, and the Delete Slot command while the pane has command focus.

#include "ui/base/pane_form.h"

class CUserMapCtrl;

class CFormUserMapFrm : public CPaneForm {
    Q_OBJECT
public:
    explicit CFormUserMapFrm(QWidget* parent = nullptr);

    CUserMapCtrl* Ctrl() const { return ctrl_; }
    // 2 while the pane's I/O map command (Delete Slot) is available, else 0.
    int CommandFocus() const { return commandFocus_; }

    void OnPaneNotification(int action, const korvex::NotifyArg& arg) override;
    bool OnCommand(int id) override;
    std::optional<CommandState> CommandUpdate(int id) const override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CUserMapCtrl* ctrl_;
    int commandFocus_ = 0;

    void ShowMenu(const QPoint& globalPos);
    void TakeCommandFocus();
};
