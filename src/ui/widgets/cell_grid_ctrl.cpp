/*
 * Implements a scrollable grid whose cells derived classes paint, with a separate header widget
 * kept in the top viewport margin. Column positions come from summing column widths and row
 * positions from the one row height; CellRect, CellAt, EnsureVisible and paintEvent all convert
 * between content and viewport coordinates through the scroll positions. Mouse presses, arrow keys
 * and direct calls all go through SelectCell, which clips the cell, scrolls it into view and emits
 * SelectionChanged only when row_ or column_ actually change. The virtual hooks here do nothing,
 * return false or return an empty text until a derived list overrides them.
 */
#include "ui/widgets/cell_grid_ctrl.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QToolTip>
#include <algorithm>

#include "ui/base/ui_font.h"

// A child widget that does no drawing of its own: it hands its painter to the owning grid so
// titles follow the grid's columns and horizontal scroll.
class CCellGridCtrl::Header : public QWidget {
public:
    explicit Header(CCellGridCtrl* owner) : QWidget(owner), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        owner_->PaintHeader(p);
    }

private:
    CCellGridCtrl* owner_;
};

CCellGridCtrl::CCellGridCtrl(QWidget* parent) : CScrollWnd(parent), header_(new Header(this))
{
    setFont(NormalLadderFont());
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    // The list's background is the button face, as in a dialog.
    viewport()->setBackgroundRole(QPalette::Button);
    viewport()->setAutoFillBackground(true);
    // Reserves a strip above the viewport, as tall as the header, which PlaceHeader fills with
    // header_.
    setViewportMargins(0, HeaderHeight(), 0, 0);
}

QString CCellGridCtrl::CellToolTip(int, int) const
{
    return {};
}

bool CCellGridCtrl::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return CScrollWnd::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    int row = -1;
    int column = -1;
    // The tooltip is shown only when the text would be elided in a cell 8 pixels narrower than the
    // cell, matching the 4-pixel insets the cells use; ignoring the event and returning true hides
    // any stale tooltip.
    const QString text = CellAt(help->pos(), row, column) ? CellToolTip(row, column) : QString();
    // Only a text the cell cuts short (4 pixels in on each side, as drawn).
    const QRect cell = text.isEmpty() ? QRect() : CellRect(row, column);
    const QFontMetrics metrics(font());
    if (text.isEmpty() || metrics.elidedText(text, Qt::ElideRight, cell.width() - 8) == text) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // Passing the cell rectangle keeps the tooltip up only while the pointer stays within that
    // cell.
    QToolTip::showText(help->globalPos(), text, viewport(), cell);
    return true;
}

// Font line height plus 8 pixels of padding; the constructor and PlaceHeader both use it.
int CCellGridCtrl::HeaderHeight() const { return QFontMetrics(font()).height() + 8; }

void CCellGridCtrl::SetColumns(std::vector<Column> columns)
{
    columns_ = std::move(columns);
    UpdateScrollBars();
    header_->update();
    viewport()->update();
}

void CCellGridCtrl::SetRowCount(int rows)
{
    // A negative count becomes 0; a selection past the new end moves to the last row, and an
    // emptied grid ends with no selection, all without emitting SelectionChanged.
    rows_ = std::max(0, rows);
    if (row_ >= rows_) {
        row_ = rows_ - 1;
        if (row_ < 0)
            column_ = -1;
    }
    UpdateScrollBars();
    viewport()->update();
}

void CCellGridCtrl::SetRowHeight(int height)
{
    // At least 1, so the divisions by rowHeight_ in CellAt and paintEvent never divide by zero.
    rowHeight_ = std::max(1, height);
    UpdateScrollBars();
    viewport()->update();
}

// Sums the widths of the columns before `column`; with widths 60, 80, 40, ColumnLeft(2) is 140 and
// any column at or past the end gives the total width, 180.
int CCellGridCtrl::ColumnLeft(int column) const
{
    int x = 0;
    for (int c = 0; c < column && c < ColumnCount(); ++c)
        x += columns_[static_cast<size_t>(c)].width;
    return x;
}

int CCellGridCtrl::TotalWidth() const { return ColumnLeft(ColumnCount()); }

QRect CCellGridCtrl::ContentExtent() const { return QRect(0, 0, TotalWidth(), rows_ * rowHeight_); }

QRect CCellGridCtrl::CellRect(int row, int column) const
{
    if (column < 0 || column >= ColumnCount())
        return {};
    // The row is not range-checked, so a row outside the grid still yields a rectangle outside the
    // content.
    return QRect(ColumnLeft(column) - HorizontalPosition(), row * rowHeight_ - VerticalPosition(),
                 columns_[static_cast<size_t>(column)].width, rowHeight_);
}

bool CCellGridCtrl::CellAt(const QPoint& point, int& row, int& column) const
{
    // Moves the point into content coordinates; points below the last row or right of the last
    // column find no cell and leave row and column untouched.
    const int x = point.x() + HorizontalPosition();
    const int y = point.y() + VerticalPosition();
    if (x < 0 || y < 0 || y >= rows_ * rowHeight_)
        return false;
    int left = 0;
    for (int c = 0; c < ColumnCount(); ++c) {
        const int w = columns_[static_cast<size_t>(c)].width;
        // With widths 60 and 80, a row height of 18 and no scrolling, the point (70, 40) passes
        // column 0 (x < 60 fails) and lands in column 1, row 40 / 18 = 2.
        if (x < left + w) {
            row = y / rowHeight_;
            column = c;
            return true;
        }
        left += w;
    }
    return false;
}

void CCellGridCtrl::EnsureVisible(int row, int column)
{
    if (row < 0)
        return;
    QScrollBar* v = verticalScrollBar();
    const int top = row * rowHeight_;
    const int page = viewport()->height();
    // A row above the view is aligned to the top; a row below it is aligned to the bottom, never
    // past the scroll bar's maximum.
    if (top < v->value())
        v->setValue(top);
    else if (top + rowHeight_ > v->value() + page)
        v->setValue(std::min(v->maximum(), top + rowHeight_ - page));
    if (column >= 0 && column < ColumnCount()) {
        QScrollBar* h = horizontalScrollBar();
        const int left = ColumnLeft(column);
        const int right = left + columns_[static_cast<size_t>(column)].width;
        if (left < h->value())
            h->setValue(left);
        else if (right > h->value() + viewport()->width())
            h->setValue(std::min(h->maximum(), std::min(left, right - viewport()->width())));
    }
}

void CCellGridCtrl::SelectCell(int row, int column)
{
    // Any negative index or an empty grid means no selection; indexes past the end are clamped to
    // the last row and column.
    if (row < 0 || column < 0 || rows_ == 0 || ColumnCount() == 0) {
        row = column = -1;
    } else {
        row = std::min(row, rows_ - 1);
        column = std::min(column, ColumnCount() - 1);
    }
    const bool changed = row != row_ || column != column_;
    row_ = row;
    column_ = column;
    // Scrolling and repainting happen even when the cell is unchanged; only the signal depends on
    // a change.
    EnsureVisible(row_, column_);
    viewport()->update();
    if (changed)
        emit SelectionChanged(row_, column_);
}

void CCellGridCtrl::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    p.setFont(font());
    const QRect dirty = event->rect();
    if (rows_ == 0 || ColumnCount() == 0)
        return;
    // Only the rows that meet the dirty rectangle are visited, so a repaint costs in proportion to
    // the exposed area, not the row count.
    const int first = std::max(0, (dirty.top() + VerticalPosition()) / rowHeight_);
    const int last = std::min(rows_ - 1, (dirty.bottom() + VerticalPosition()) / rowHeight_);
    for (int r = first; r <= last; ++r) {
        for (int c = 0; c < ColumnCount(); ++c) {
            const QRect cell = CellRect(r, c);
            if (!cell.intersects(dirty))
                continue;
            // Each cell gets a saved painter state and its own clip, so whatever pen, brush or
            // clip PaintCell sets cannot leak into the next cell.
            p.save();
            p.setClipRect(cell);
            PaintCell(p, cell, r, c);
            p.restore();
        }
    }
}

void CCellGridCtrl::PaintHeader(QPainter& p)
{
    p.setFont(font());
    // Starts left of zero by the horizontal scroll so the titles line up with the scrolled
    // columns.
    int x = -HorizontalPosition();
    // Runs one section past the last column: that extra, untitled section fills the header's width
    // to the right of the columns.
    for (int c = 0; c <= ColumnCount(); ++c) {
        QStyleOptionHeader option;
        option.initFrom(header_);
        const int w = c < ColumnCount() ? columns_[static_cast<size_t>(c)].width : std::max(0, header_->width() - x);
        if (w <= 0)
            continue;  // the style cannot paint an empty section (it only warns)
        option.rect = QRect(x, 0, w, header_->height());
        if (c < ColumnCount())
            option.text = columns_[static_cast<size_t>(c)].title;
        option.position = QStyleOptionHeader::Middle;
        option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        style()->drawControl(QStyle::CE_Header, &option, &p, header_);
        x += w;
    }
}

void CCellGridCtrl::PlaceHeader()
{
    const QRect vp = viewport()->geometry();
    // Places the header in the margin reserved by the constructor, directly above the viewport and
    // exactly as wide.
    header_->setGeometry(vp.left(), vp.top() - HeaderHeight(), vp.width(), HeaderHeight());
}

void CCellGridCtrl::resizeEvent(QResizeEvent* event)
{
    CScrollWnd::resizeEvent(event);
    // Placed after the base class has laid out the viewport, whose geometry PlaceHeader reads.
    PlaceHeader();
}

void CCellGridCtrl::scrollContentsBy(int dx, int dy)
{
    CScrollWnd::scrollContentsBy(dx, dy);
    // The header is a separate widget that the base scroll does not move, so it must repaint at
    // the new horizontal offset.
    header_->update();
}

void CCellGridCtrl::MoveByArrow(int key)
{
    int r = row_;
    int c = column_;
    // Without a selection any arrow key selects the first cell; otherwise the move stops at the
    // grid's edges and SelectCell then emits nothing.
    if (!HasSelection()) {
        r = 0;
        c = 0;
    } else if (key == Qt::Key_Left) {
        c = std::max(0, c - 1);
    } else if (key == Qt::Key_Right) {
        c = std::min(ColumnCount() - 1, c + 1);
    } else if (key == Qt::Key_Up) {
        r = std::max(0, r - 1);
    } else if (key == Qt::Key_Down) {
        r = std::min(rows_ - 1, r + 1);
    }
    SelectCell(r, c);
}

bool CCellGridCtrl::OnKey(QKeyEvent*) { return false; }

bool CCellGridCtrl::StartsEdit(const QString& text)
{
    // Exactly one character, so pasted or composed multi-character text never starts an edit.
    if (text.size() != 1)
        return false;
    const QChar c = text.at(0);
    return c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('-');
}

void CCellGridCtrl::OnCellClicked(int, int, bool) {}
void CCellGridCtrl::OnCellDoubleClicked(int, int, bool) {}
void CCellGridCtrl::OnContextMenu(const QPoint&) {}

void CCellGridCtrl::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: MoveByArrow(event->key()); break;
    // Page keys move only the scroll bar by a page step; the selected cell stays as it is.
    case Qt::Key_PageUp: verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case Qt::Key_PageDown: verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    default:
        if (!OnKey(event)) {
            CScrollWnd::keyPressEvent(event);
            return;
        }
    }
    event->accept();
}

void CCellGridCtrl::mousePressEvent(QMouseEvent* event)
{
    // Other buttons are accepted without touching the selection, so a right click does not move
    // it; the context menu comes on release.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    int r = -1;
    int c = -1;
    const bool hit = CellAt(event->position().toPoint(), r, c);
    // Taken before SelectCell overwrites row_ and column_; a click outside every cell clears the
    // selection and calls no hook.
    clickWasSelected_ = hit && r == row_ && c == column_;
    SelectCell(hit ? r : -1, hit ? c : -1);
    if (hit)
        OnCellClicked(r, c, clickWasSelected_);
    event->accept();
}

void CCellGridCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        OnContextMenu(event->globalPosition().toPoint());
    event->accept();
}

void CCellGridCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    int r = -1;
    int c = -1;
    if (CellAt(event->position().toPoint(), r, c)) {
        // The press before the double-click selected the cell; what counts is
        // whether the cell was selected before that press.
        const bool was = r == row_ && c == column_;
        SelectCell(r, c);
        OnCellDoubleClicked(r, c, was);
    }
    event->accept();
}
