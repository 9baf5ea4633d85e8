#pragma once
// Asks for the name of a status information page.

#include <QDialog>
#include <optional>

class QLineEdit;

class CStatusInfoPageNameDlg : public QDialog {
    Q_OBJECT
public:
    CStatusInfoPageNameDlg(const QString& name, QWidget* owner);
    QString Name() const;

    // The edited name on OK, nullopt when the dialog is closed otherwise.
    static std::optional<QString> Ask(const QString& name, QWidget* owner);

private:
    QLineEdit* edit_;
};
