/*
 * Implements a drop-down choice list laid over a cell: Open fills it, sizes and positions it
 * through Placement and gives it the focus, then Enter, Escape, a left click or the loss of focus
 * all lead to End. End emits EndList once with the current row and closes the list, which deletes
 * itself. The flags ended_ and g_ending keep a second end, triggered while closing, from emitting
 * again.
 */
#include "ui/widgets/inplace_list.h"

#include "ui/widgets/inplace_edit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "ui/base/ui_font.h"

namespace {
// Its own flag, apart from the editor's.
bool g_ending = false;
}  // namespace

CInplaceList::CInplaceList(QWidget* owner, int initialIndex, int item, int subItem)
    : QListWidget(owner), initial_(initialIndex), item_(item), subItem_(subItem)
{
    setObjectName(QStringLiteral("InplaceList"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(NormalLadderFont());
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setSpacing(0);
}

QRect CInplaceList::Placement(const QRect& cell, const QRect& ownerClient, int entries, int widestText, int zeroWidth,
                              int lineHeight, int scrollBarWidth)
{
    // Wide enough for the widest entry plus one zero's width and a scroll bar, but never narrower
    // than the cell.
    const int width = std::max(cell.width(), widestText + zeroWidth + scrollBarWidth);
    const int height = entries * (lineHeight + 1);
    int top = cell.top();
    int bottom = top + height;
    if (bottom > ownerClient.bottom() + 1) {
        bottom = ownerClient.bottom() + 1;
        // Clamped to the owner's top, so a list taller than the client is cut to it. For a cell at
        // top 100, 10 entries of line height 15 (height 160) and a client bottom of 199, the list
        // ends at 200, starts at 40, then shrinks to 42..198.
        top = std::max(0, bottom - height);
        top += 2;
        bottom -= 2;
    }
    return QRect(cell.left(), top, width, bottom - top);
}

CInplaceList* CInplaceList::Open(QWidget* owner, const QRect& cell, const QStringList& entries, int initialIndex,
                                 int item, int subItem)
{
    auto* list = new CInplaceList(owner, initialIndex, item, subItem);
    // Kept hidden while entries are added and the geometry is set, so it first shows at its final
    // place.
    list->hide();
    const QFontMetrics fm(list->font());
    int widest = 0;
    for (const QString& e : entries) {
        auto* it = new QListWidgetItem(e, list);
        // Each item is one line plus one pixel high, the same per-entry height Placement assumes.
        it->setSizeHint(QSize(fm.horizontalAdvance(e), fm.height() + 1));
        widest = std::max(widest, fm.horizontalAdvance(e));
    }
    // An index of -1 leaves no entry selected, which End then reports as -1.
    list->setCurrentRow(initialIndex);
    const int barWidth = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    list->setGeometry(Placement(cell, owner->rect(), static_cast<int>(entries.size()), widest,
                                fm.horizontalAdvance(QLatin1Char('0')), fm.height(), barWidth));
    list->scrollToTop();
    list->show();
    list->setFocus(Qt::OtherFocusReason);
    return list;
}

bool CInplaceList::event(QEvent* e)
{
    if (InplaceEditorClaimsKey(e))
        return true;
    return QListWidget::event(e);
}

void CInplaceList::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        endKey_ = 13;
        e->accept();
        End();
    } else if (key == Qt::Key_Escape) {
        // Restoring the initial row first makes EndList report the index the list opened with.
        setCurrentRow(initial_);
        endKey_ = 27;
        e->accept();
        End();
    } else {
        QListWidget::keyPressEvent(e);
    }
}

void CInplaceList::mousePressEvent(QMouseEvent* e)
{
    // The middle button is swallowed in press, release and double-click so it never changes the
    // chosen entry.
    if (e->button() == Qt::MiddleButton) {
        e->accept();
        return;
    }
    // The base class moves the current row to the clicked entry first, so End reports the entry
    // clicked.
    QListWidget::mousePressEvent(e);
    if (e->button() == Qt::LeftButton) {
        endKey_ = 13;
        End();
    }
}

void CInplaceList::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::MiddleButton) {
        e->accept();
        return;
    }
    QListWidget::mouseReleaseEvent(e);
}

void CInplaceList::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::MiddleButton) {
        e->accept();
        return;
    }
    QListWidget::mouseDoubleClickEvent(e);
}

void CInplaceList::focusOutEvent(QFocusEvent* e)
{
    QListWidget::focusOutEvent(e);
    // A popup of the list itself takes away focus without ending the choice.
    if (e->reason() == Qt::PopupFocusReason)
        return;
    if (discardOnFocusLoss_) {
        setCurrentRow(initial_);
        endKey_ = 27;
    } else {
        endKey_ = 13;
    }
    End();
}

void CInplaceList::End()
{
    if (g_ending || ended_)
        return;
    g_ending = true;
    ended_ = true;
    emit EndList(currentRow(), item_, subItem_, endKey_);
    close();
    g_ending = false;
}
