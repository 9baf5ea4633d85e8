#pragma once
// "Comm Port Advanced Config": the port timing in units of 10 ms. The boxes
// take digits only; the terminate time-out is not kept in the table and
// starts at 0 on every load, it only travels with OK to the PLC.

#include "ui/panes/config/config_port_values.h"
#include "ui/panes/config/config_table_page.h"

class QLineEdit;
class QPushButton;

class CConfigTablePortAdvancedConfigDlg : public CConfigTablePage {
    Q_OBJECT
public:
    explicit CConfigTablePortAdvancedConfigDlg(QWidget* parent = nullptr);

    // The timing fields into `values`; false, with the box that failed in
    // `bad`, when a box does not hold a whole number.
    bool Read(ConfigPortValues& values, QLineEdit** bad) const;
    void Show(const ConfigPortValues& values);

signals:
    void okClicked();
    void cancelClicked();

protected:
    void Reload() override;
    void RefreshEnabling(const shell::LinkSnapshot& link) override;

private:
    QLineEdit* slaveResponse_;
    QLineEdit* idle_;
    QLineEdit* terminate_;
    QPushButton* ok_;
    QPushButton* cancel_;
};
