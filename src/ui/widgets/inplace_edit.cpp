#include "ui/widgets/inplace_edit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <memory>

#include "ui/base/ui_font.h"

namespace {
// One End at a time: closing the editor can cause a second loss of focus.
bool g_ending = false;
}  // namespace

CInplaceEdit::CInplaceEdit(QWidget* owner, const QString& text, int item, int subItem)
    : QLineEdit(owner), opening_(text), item_(item), subItem_(subItem)
{
    setObjectName(QStringLiteral("InplaceEdit"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrame(true);
    setFont(NormalLadderFont());
}

bool InplaceEditorClaimsKey(QEvent* e)
{
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(e);
    // Alt with a key is swallowed, so no menu mnemonic fires while editing.
    // Enter and Escape belong to the editor, even inside a dialog.
    const bool ends = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape;
    if (key->modifiers().testFlag(Qt::AltModifier) || (e->type() == QEvent::ShortcutOverride && ends)) {
        e->accept();
        return true;
    }
    return false;
}

CInplaceEdit* CInplaceEdit::Open(QWidget* owner, const QRect& cell, const QString& text, int item, int subItem)
{
    auto* edit = new CInplaceEdit(owner, text, item, subItem);
    edit->setGeometry(cell);
    edit->setText(text);
    edit->selectAll();
    edit->show();
    edit->setFocus(Qt::OtherFocusReason);
    return edit;
}

bool CInplaceEdit::event(QEvent* e)
{
    if (InplaceEditorClaimsKey(e))
        return true;
    return QLineEdit::event(e);
}

void CInplaceEdit::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    // What the user types or pastes goes in upper case; the text already in
    // the cell (a comment "Motor run") keeps its own.
    const QString upper = e->text().toUpper();
    if (e->matches(QKeySequence::Paste)) {
        PasteUpper();
        e->accept();
    } else if (upper != e->text()) {
        QKeyEvent typed(e->type(), key, e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
                        e->nativeModifiers(), upper, e->isAutoRepeat(), static_cast<quint16>(e->count()));
        QLineEdit::keyPressEvent(&typed);
        e->setAccepted(typed.isAccepted());
    } else {
        QLineEdit::keyPressEvent(e);
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        endKey_ = 13;
        e->accept();
        End();
    } else if (key == Qt::Key_Escape) {
        setText(opening_);
        endKey_ = 27;
        e->accept();
        End();
    }
}

void CInplaceEdit::PasteUpper()
{
    if (!isReadOnly())
        insert(QGuiApplication::clipboard()->text().toUpper());
}

void CInplaceEdit::contextMenuEvent(QContextMenuEvent* e)
{
    // The menu's Paste goes in upper case too, like Ctrl+V.
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    // The standard menu's Paste, known by its text (the same translation
    // QLineEdit uses) followed by the shortcut shown after a tab.
    const QString pasteText = QLineEdit::tr("&Paste");
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String("edit-paste") || a->text().section(QLatin1Char('\t'), 0, 0) == pasteText) {
            a->disconnect(SIGNAL(triggered(bool)));
            connect(a, &QAction::triggered, this, &CInplaceEdit::PasteUpper);
        }
    menu->exec(e->globalPos());
}

void CInplaceEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // A context menu of the editor itself takes no decision.
    if (e->reason() == Qt::PopupFocusReason)
        return;
    if (discardOnFocusLoss_) {
        setText(opening_);
        endKey_ = 27;
    } else {
        endKey_ = 13;
    }
    End();
}

void CInplaceEdit::End()
{
    if (g_ending || ended_)
        return;
    g_ending = true;
    ended_ = true;
    emit EndEdit(text(), item_, subItem_, endKey_);
    close();
    g_ending = false;
}
