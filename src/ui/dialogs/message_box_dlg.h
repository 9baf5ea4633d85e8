#pragma once
// The program's own message box: OK, Yes/No or Yes/No/Cancel, the message
// beside a standard icon. The box takes the size of its text: at least a
// sensible width, wrapping at a maximum one, scrolling only a very long text. exec() returns the id of the
// pressed button: 1 OK, 6 Yes, 7 No, 2 Cancel. A question may name its
// buttons by what they do; the ids stay those of Yes, No and Cancel.

#include <QDialog>
#include <QMessageBox>

#include "core/common/question.h"

class QLabel;

class CMessageBoxDlg : public QDialog {
    Q_OBJECT
public:
    // style: buttons (korvex::mb::Ok, YesNo, YesNoCancel) | icon type.
    CMessageBoxDlg(const QString& text, int style, const QString& caption, QWidget* owner,
                   const korvex::ButtonWords& words = {});
    // The texts of the buttons, left to right.
    QStringList ButtonTexts() const;

    // The layout by the button part of the style: 0 OK, 1 Yes/No, 2 Yes/No/Cancel.
    static int LayoutOf(int style);
    // The index of the button Enter presses: 1 with mb::DefaultSecond, 2 with
    // mb::DefaultThird, else 0 (limited to the buttons there are).
    static int DefaultIndexOf(int style);
    // The id of the button Enter presses.
    int DefaultResult() const { return defaultResult_; }
    // The icon by the icon part: 16 error, 32 question, 48 exclamation, else information.
    static QMessageBox::Icon IconOf(int style);

    QMessageBox::Icon Icon() const { return icon_; }
    // The text's width limits, in pixels.
    static constexpr int kMinTextWidth = 260;
    static constexpr int kMaxTextWidth = 520;
    QString Message() const;

protected:
    void reject() override;

private:
    QMessageBox::Icon icon_;
    QString message_;
    int escapeResult_;
    int defaultResult_;
    QLabel* text_;
};
