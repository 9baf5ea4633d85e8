#pragma once
// "System Information": what the PLC reports about itself in the
// configuration table, read-only: type name, program memory and the sizes
// of the data areas.

#include "ui/panes/config/config_table_page.h"

class QTreeWidget;

class CConfigTableSystemInformationDlg : public CConfigTablePage {
    Q_OBJECT
public:
    explicit CConfigTableSystemInformationDlg(QWidget* parent = nullptr);

    QTreeWidget* List() const { return list_; }

protected:
    void Reload() override;
    void RefreshEnabling(const shell::LinkSnapshot&) override {}

private:
    QTreeWidget* list_;
};
