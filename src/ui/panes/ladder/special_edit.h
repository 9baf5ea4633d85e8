#pragma once
// The reference field of the element dialog. The letters that name element
// kinds (A, B, O, S, R, U, D, either case) choose the kind instead of being
// typed, so a user can pick kind and reference without leaving the keyboard.
// Losing the focus is reported so the dialog can show the canonical text.

#include <QLineEdit>

class CSpecialEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CSpecialEdit(QWidget* parent = nullptr);

signals:
    // `kind`: the ElementKind value of the letter typed.
    void kindLetter(int kind);
    void focusLeft();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
