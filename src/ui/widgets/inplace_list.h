#pragma once
// A drop-down choice list laid over a cell. A single click chooses (end key
// 13), Enter and the loss of focus end with 13, Escape restores the initial
// entry and ends with 27; EndList reports the selected index (-1 when none),
// the item, the sub item and the end key, then the list closes and deletes
// itself.

#include <QListWidget>

class CInplaceList : public QListWidget {
    Q_OBJECT
public:
    static CInplaceList* Open(QWidget* owner, const QRect& cell, const QStringList& entries, int initialIndex,
                              int item, int subItem);

    // Where the list goes: at the cell, as wide as the widest entry needs,
    // one text line (+1) per entry, moved up when it would pass the owner's
    // client bottom.
    static QRect Placement(const QRect& cell, const QRect& ownerClient, int entries, int widestText, int zeroWidth,
                           int lineHeight, int scrollBarWidth);

    int EndKey() const { return endKey_; }
    // For an owner that writes to the PLC: the loss of focus ends as Escape
    // (27, opening state restored) instead of applying, so only a deliberate
    // key or click acts on the machine.
    void DiscardOnFocusLoss() { discardOnFocusLoss_ = true; }

signals:
    void EndList(int index, int item, int subItem, int endKey);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CInplaceList(QWidget* owner, int initialIndex, int item, int subItem);
    void End();

    int initial_;
    int item_;
    int subItem_;
    int endKey_ = 27;
    bool discardOnFocusLoss_ = false;
    bool ended_ = false;
};
