#pragma once
// The "Latch Coil" pane: a tab control with the grid editor and the list
// editor of the latch coil table.

#include "ui/base/pane_form.h"

class CLatchCoilGridCtrl;
class CLatchCoilListCtrl;
class QTabWidget;

class CFormLatchCoilFrm : public CPaneForm {
    Q_OBJECT
public:
    explicit CFormLatchCoilFrm(QWidget* parent = nullptr);

    CLatchCoilGridCtrl* Grid() const { return grid_; }
    CLatchCoilListCtrl* List() const { return list_; }
    QTabWidget* Tabs() const { return tabs_; }

    void OnPaneNotification(int action, const korvex::NotifyArg& arg) override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTabWidget* tabs_;
    CLatchCoilGridCtrl* grid_;
    CLatchCoilListCtrl* list_;
};
