#pragma once
// The program's own message box: OK, Yes/No or Yes/No/Cancel, the message in
// a read-only text box beside a standard icon. exec() returns the id of the
// pressed button: 1 OK, 6 Yes, 7 No, 2 Cancel.

#include <QDialog>
#include <QMessageBox>

class QPlainTextEdit;

class CMessageBoxDlg : public QDialog {
    Q_OBJECT
public:
    // style: buttons (korvex::mb::Ok, YesNo, YesNoCancel) | icon type.
    CMessageBoxDlg(const QString& text, int style, const QString& caption, QWidget* owner);

    // The layout by the button part of the style: 0 OK, 1 Yes/No, 2 Yes/No/Cancel.
    static int LayoutOf(int style);
    // The icon by the icon part: 16 error, 32 question, 48 exclamation, else information.
    static QMessageBox::Icon IconOf(int style);

    QMessageBox::Icon Icon() const { return icon_; }
    QString Message() const;

protected:
    void reject() override;

private:
    QMessageBox::Icon icon_;
    int escapeResult_;
    QPlainTextEdit* text_;
};
