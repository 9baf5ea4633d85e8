#pragma once
// "Password": a new PLC password typed twice, or the built-in default, sent
// to the PLC with "Change" while on line. The project's copy of the password
// changes only at the next log in that types it.

#include "ui/panes/config/config_table_page.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CConfigTablePasswordDlg : public CConfigTablePage {
    Q_OBJECT
public:
    explicit CConfigTablePasswordDlg(QWidget* parent = nullptr);

    bool UseDefault() const;
    QString NewPassword() const;
    QString ConfirmPassword() const;

signals:
    void changeClicked();

protected:
    void Reload() override;
    void RefreshEnabling(const shell::LinkSnapshot& link) override;

private:
    QCheckBox* useDefault_;
    QLabel* newLabel_;
    QLineEdit* newPassword_;
    QLabel* confirmLabel_;
    QLineEdit* confirmPassword_;
    QPushButton* change_;

    void ShowBoxes();
};
