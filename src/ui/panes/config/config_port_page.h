#pragma once
// "Comm Port Config": baud rate, parity and master/slave of the PLC's two
// logic ports. Port 1 cannot be set to 38400 bps and is always a slave.

#include "ui/panes/config/config_port_values.h"
#include "ui/panes/config/config_table_page.h"

class QComboBox;
class QPushButton;

class CConfigTablePortConfigDlg : public CConfigTablePage {
    Q_OBJECT
public:
    explicit CConfigTablePortConfigDlg(QWidget* parent = nullptr);

    // The page's port fields into `values` (the timing fields are left alone).
    void Read(ConfigPortValues& values) const;
    // The page shows these values.
    void Show(const ConfigPortValues& values);

signals:
    void okClicked();
    void cancelClicked();

protected:
    void Reload() override;
    void RefreshEnabling(const shell::LinkSnapshot& link) override;

private:
    QComboBox* baud1_;
    QComboBox* parity1_;
    QComboBox* master1_;
    QComboBox* baud2_;
    QComboBox* parity2_;
    QComboBox* master2_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// The OK and Cancel buttons both port pages carry; they act for the whole window.
QWidget* ConfigOkCancelRow(QWidget* page, QPushButton** ok, QPushButton** cancel);
