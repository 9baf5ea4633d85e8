#pragma once
// The "Project Manager" pane's form: a 2-pixel frame around the project
// tree, to which it passes the pane actions and the drop and rack commands.

#include "ui/base/pane_form.h"

class CFormProjectManagerCtrl;

class CFormProjectManagerFrm : public CPaneForm {
    Q_OBJECT
public:
    explicit CFormProjectManagerFrm(QWidget* parent = nullptr);

    void OnPaneNotification(int action, const korvex::NotifyArg& arg) override;
    bool OnCommand(int id) override;
    std::optional<CommandState> CommandUpdate(int id) const override;

    CFormProjectManagerCtrl* Tree() const { return tree_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    CFormProjectManagerCtrl* tree_;
};
