#pragma once
// A one-line editor laid over a cell of a grid or list. It ends on Enter
// (end key 13), on Escape (27, with the opening text restored) or when it
// loses the focus (13), reports the text, item, sub item and end key through
// EndEdit, closes and deletes itself. Typed and pasted letters become upper
// case; the opening text keeps its case.

#include <QLineEdit>

// The keys an in-place editor keeps for itself (Alt combinations, and Enter
// and Escape even inside a dialog); true when `e` was such a key and is accepted.
bool InplaceEditorClaimsKey(QEvent* e);

class CInplaceEdit : public QLineEdit {
    Q_OBJECT
public:
    // Opens over `cell` (in the owner's coordinates) with the text selected
    // and the focus taken.
    static CInplaceEdit* Open(QWidget* owner, const QRect& cell, const QString& text, int item, int subItem);

    int Item() const { return item_; }
    int SubItem() const { return subItem_; }
    int EndKey() const { return endKey_; }
    // For an owner that writes to the PLC: the loss of focus ends as Escape
    // (27, opening state restored) instead of applying, so only a deliberate
    // key or click acts on the machine.
    void DiscardOnFocusLoss() { discardOnFocusLoss_ = true; }

signals:
    void EndEdit(const QString& text, int item, int subItem, int endKey);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CInplaceEdit(QWidget* owner, const QString& text, int item, int subItem);
    void End();
    // Pastes the clipboard's text in upper case.
    void PasteUpper();

    QString opening_;
    int item_;
    int subItem_;
    int endKey_ = 27;
    bool discardOnFocusLoss_ = false;
    bool ended_ = false;
};
