#pragma once
// "About Korvex": program name, version and an OK button.

#include <QDialog>

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* owner);
    static QString Version() { return QStringLiteral("5.12.1"); }
};
