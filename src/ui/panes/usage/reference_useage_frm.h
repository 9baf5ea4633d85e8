#pragma once
// The "Reference Useage" pane: a tab control with the usage list and the
// four occupancy tables, one visible at a time. Showing a view rebuilds the
// usage index first, so it reflects the program as it is now.

#include <array>

#include "ui/base/pane_form.h"
#include "ui/panes/usage/reference_table_ctrl.h"
#include "ui/panes/usage/reference_useage_ctrl.h"

class QTabWidget;

class CFormReferenceUseageFrm : public CPaneForm {
    Q_OBJECT
public:
    explicit CFormReferenceUseageFrm(QWidget* parent = nullptr);

    QTabWidget* Tabs() const { return tabs_; }
    CReferenceUseageCtrl* UsageList() const { return list_; }
    // 0 1xxxx, 1 0xxxx, 2 3xxxx, 3 4xxxx (the tab order).
    CReferenceTableCtrl* Table(int index) const { return tables_.at(static_cast<size_t>(index)); }

    void OnPaneNotification(int action, const korvex::NotifyArg& arg) override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QTabWidget* tabs_;
    CReferenceUseageCtrl* list_;
    std::array<CReferenceTableCtrl*, 4> tables_{};

    // Rebuilds the index; false when another thread holds the program.
    static bool Rebuild();
    void RefillView(int tab);
};
