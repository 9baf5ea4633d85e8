#pragma once
// The log-in password prompt: one password box of at most 8 characters.

#include <QDialog>

class QLineEdit;

class CMainPasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit CMainPasswordDlg(QWidget* owner);
    QString Password() const;

private:
    QLineEdit* edit_;
};
