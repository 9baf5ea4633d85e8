#include "ui/panes/ladder/special_edit.h"

#include <QKeyEvent>

#include "core/ladder/model.h"

namespace {

// The element kind a typed letter names, or Empty. Only the contact and coil
// letters count here: H and F are ordinary characters in this field.
korvex::ElementKind KindOfLetter(const QString& text)
{
    if (text.size() != 1)
        return korvex::ElementKind::Empty;
    const char letter = text.at(0).toUpper().toLatin1();
    if (!QStringLiteral("ABOSRUD").contains(QLatin1Char(letter)))
        return korvex::ElementKind::Empty;
    return korvex::ElementFromLetter(letter).value_or(korvex::ElementKind::Empty);
}

}  // namespace

CSpecialEdit::CSpecialEdit(QWidget* parent) : QLineEdit(parent) {}

void CSpecialEdit::keyPressEvent(QKeyEvent* event)
{
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const korvex::ElementKind kind = plain ? KindOfLetter(event->text()) : korvex::ElementKind::Empty;
    if (kind != korvex::ElementKind::Empty) {
        event->accept();
        emit kindLetter(static_cast<int>(kind));
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CSpecialEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    emit focusLeft();
}
