/*
 * Draws and drives an owner-drawn grid on top of CScrollWnd. The base class sizes the bars from
 * ContentExtent, and this class turns bar positions into cell boxes for painting, and viewport
 * points back into cells for mouse and tooltip handling. The setters for columns, row count and
 * cursor each recompute what depends on them and schedule a repaint. Derived classes supply
 * CellText and may override the colour, alignment, reference column and cell drawing hooks. The
 * cursor is a row/column pair where -1 means none, and Activated fires on a double-click on the
 * cursor row or on Enter.
 */
#include "ui/widgets/report_list.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>
#include <algorithm>

using render::SetId;

CReportList::CReportList(QWidget* parent) : CScrollWnd(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    // The viewport paints its own background in the widget's button colour, so any area below the
    // last row or right of the last column shows that colour.
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, palette().color(QPalette::Button));
    viewport()->setPalette(pal);
    setFont(render::NormalFont());
}

void CReportList::SetColumns(std::vector<Column> columns)
{
    // The total column width feeds ContentExtent, so the horizontal bar must be recomputed before
    // the repaint.
    columns_ = std::move(columns);
    UpdateScrollBars();
    viewport()->update();
}

void CReportList::SetRowCount(int rows)
{
    // A negative count becomes 0, and the cursor row is pulled back onto the last row; with no
    // rows it becomes -1. The cursor column is left as it was.
    rows_ = std::max(0, rows);
    if (cursorRow_ >= rows_)
        cursorRow_ = rows_ - 1;
    UpdateScrollBars();
    viewport()->update();
}

void CReportList::SetCursor(int row, int column)
{
    // The row is clamped to -1..rows-1, so with 5 rows SetCursor(9, 2) lands on row 4. The column
    // is kept only when a row is selected and is clamped to the columns that exist.
    cursorRow_ = std::clamp(row, -1, rows_ - 1);
    cursorColumn_ = cursorRow_ < 0 ? -1 : std::clamp(column, -1, static_cast<int>(columns_.size()) - 1);
    ScrollRowIntoSight(cursorRow_);
    viewport()->update();
}

void CReportList::ScrollRowIntoSight(int row)
{
    if (row < 0)
        return;
    // Row tops are in content pixels below the header, because the bar position offsets only the
    // rows. The visible band is the viewport minus the header, and never less than one row.
    const int top = row * RowHeight();
    const int visible = std::max(RowHeight(), viewport()->height() - HeaderHeight());
    QScrollBar* bar = verticalScrollBar();
    // For example, with a row height of 20, a header of 24 and a viewport of 120, the band is 96.
    // Row 10 (top 200) at position 0 needs 220 > 96, so the bar is set to 124 and the row's bottom
    // meets the viewport's bottom.
    if (top < bar->value())
        bar->setValue(top);
    else if (top + RowHeight() > bar->value() + visible)
        bar->setValue(top + RowHeight() - visible);
}

// Rows are at least 18 pixels high, even with a small font.
int CReportList::RowHeight() const { return std::max(18, render::NormalMetrics().height() + 4); }
int CReportList::HeaderHeight() const { return render::NormalMetrics().height() + 8; }

int CReportList::TotalWidth() const
{
    int w = 0;
    for (const Column& c : columns_)
        w += c.width;
    return w;
}

int CReportList::ColumnLeft(int column) const
{
    int x = 0;
    // A column index past the end yields the total width rather than reading beyond the vector.
    for (int c = 0; c < column && c < static_cast<int>(columns_.size()); ++c)
        x += columns_[static_cast<size_t>(c)].width;
    return x;
}

QRect CReportList::CellRect(int row, int column) const
{
    const int x = ColumnLeft(column) - HorizontalPosition();
    const int y = HeaderHeight() + row * RowHeight() - VerticalPosition();
    // columns_.at throws std::out_of_range for an invalid column, so callers must pass a real
    // column index.
    return QRect(x, y, columns_.at(static_cast<size_t>(column)).width, RowHeight());
}

std::pair<int, int> CReportList::HitCell(QPoint point) const
{
    // Points on the header never hit a cell, even though rows scroll underneath it.
    if (point.y() < HeaderHeight())
        return {-1, -1};
    // The point is converted to content coordinates. With a header of 24, rows of 20 and a
    // position of 40, a point at y 70 gives y 86 and row 4.
    const int y = point.y() - HeaderHeight() + VerticalPosition();
    const int row = y / RowHeight();
    const int x = point.x() + HorizontalPosition();
    if (row >= rows_ || x < 0 || x >= TotalWidth())
        return {-1, -1};
    int left = 0;
    // The columns are walked, accumulating their right edges. The first edge past x names the
    // column; a zero-width column can never be hit.
    for (int c = 0; c < static_cast<int>(columns_.size()); ++c) {
        left += columns_[static_cast<size_t>(c)].width;
        if (x < left)
            return {row, c};
    }
    return {-1, -1};
}

QRect CReportList::ContentExtent() const
{
    // The header stays on screen: only the rows scroll under it.
    return QRect(0, 0, std::max(1, TotalWidth()), std::max(1, rows_ * RowHeight() + HeaderHeight()));
}

int CReportList::TextColour(int) const { return render::colour::ListText; }
Qt::Alignment CReportList::TextAlignment(int) const { return Qt::AlignHCenter; }
QString CReportList::RowHeaderText(int) const { return {}; }

void CReportList::DrawText(QPainter& painter, const QRect& box, const QString& text, int colour, SetId set,
                           Qt::Alignment alignment) const
{
    if (text.isEmpty())
        return;
    // The text is inset 4 pixels on each side, and is cut with an ellipsis to fit what remains.
    const QRect inner = box.adjusted(4, 0, -4, 0);
    painter.setPen(render::Colours(set).colour[static_cast<size_t>(colour)]);
    const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, inner.width());
    painter.drawText(inner, static_cast<int>(alignment) | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

void CReportList::DrawCellContent(QPainter& painter, int row, int column, const QRect& box, SetId set)
{
    DrawText(painter, box, CellText(row, column), TextColour(column), set, TextAlignment(column));
}

void CReportList::DrawRowButton(QPainter& painter, const QRect& box, bool pressed, const QString& text)
{
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = box;
    // The row button shows sunken on the cursor row and raised on every other row.
    option.state = QStyle::State_Enabled | (pressed ? QStyle::State_Sunken : QStyle::State_Raised);
    option.text = text;
    option.fontMetrics = painter.fontMetrics();
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
}

void CReportList::DrawHeader(QPainter& painter)
{
    // The header is drawn at y 0 and shifted only horizontally, so it stays in place while the
    // rows scroll vertically.
    int x = -HorizontalPosition();
    for (const Column& c : columns_) {
        QStyleOptionHeader option;
        option.initFrom(this);
        option.rect = QRect(x, 0, c.width, HeaderHeight());
        option.text = c.title;
        option.textAlignment = Qt::AlignCenter;
        option.state = QStyle::State_Enabled | QStyle::State_Raised;
        style()->drawControl(QStyle::CE_Header, &option, &painter, this);
        x += c.width;
    }
}

void CReportList::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setFont(render::NormalFont());
    const render::ColourSet& a = render::Colours(SetId::A);
    const int rh = RowHeight();
    // The range of rows to paint comes from the vertical position. The last row is computed from
    // the full viewport height, so one extra row may be drawn, and the clip removes it.
    const int first = std::max(0, VerticalPosition() / rh);
    const int last = std::min(rows_ - 1, (VerticalPosition() + viewport()->height()) / rh);
    // Clipping starts below the header, so rows scrolled up under it do not paint over it. The
    // header is drawn afterwards, with clipping off.
    painter.setClipRect(QRect(0, HeaderHeight(), viewport()->width(), viewport()->height()));
    for (int row = first; row <= last; ++row) {
        const bool cursorRow = row == cursorRow_;
        for (int column = 0; column < static_cast<int>(columns_.size()); ++column) {
            const QRect box = CellRect(row, column);
            if (box.right() < 0 || box.left() > viewport()->width())
                continue;
            // With a row header, column 0 is drawn only as a push button, with no fill, grid lines
            // or cell content.
            if (column == 0 && rowHeader_) {
                DrawRowButton(painter, box, cursorRow, RowHeaderText(row));
                continue;
            }
            const bool cursorCell = cursorRow && column == cursorColumn_;
            // The colour set is C for the cursor cell, B for the rest of the cursor row, and A
            // elsewhere.
            const SetId set = cursorCell ? SetId::C : cursorRow ? SetId::B : SetId::A;
            const render::ColourSet& s = render::Colours(set);
            const int fill = column == ReferenceColumn() ? render::colour::ListReferenceFill : render::colour::ListCellFill;
            // Only the cursor cell gets an outline pen; other cells take the pen at the fill
            // index, so their border blends with the fill.
            painter.setPen(s.pen[cursorCell ? render::colour::ListCursorOutline : render::colour::ListCellFill]);
            painter.setBrush(s.brush[static_cast<size_t>(fill)]);
            painter.drawRect(box.adjusted(0, 0, -1, -1));
            // Grid lines always come from set A, whatever set the cell uses.
            painter.setPen(a.pen[render::colour::ListGridLine]);
            painter.drawLine(box.right(), box.top(), box.right(), box.bottom());
            painter.drawLine(box.left(), box.bottom(), box.right(), box.bottom());
            DrawCellContent(painter, row, column, box, set);
        }
    }
    painter.setClipping(false);
    DrawHeader(painter);
}

bool CReportList::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return CScrollWnd::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const auto [row, column] = HitCell(help->pos());
    // Row header buttons and empty cells never get a tooltip.
    const bool header = column == 0 && rowHeader_;
    const QString text = row >= 0 && !header ? CellText(row, column) : QString();
    const QRect cell = text.isEmpty() ? QRect() : CellRect(row, column);
    // Cell width minus 8 matches the 4-pixel inset on each side used by DrawText. The tooltip
    // appears only when that width would cut the text short.
    if (text.isEmpty() || render::NormalMetrics().elidedText(text, Qt::ElideRight, cell.width() - 8) == text) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // Passing the cell rectangle lets the tooltip close when the mouse leaves that cell.
    QToolTip::showText(help->globalPos(), text, viewport(), cell);
    return true;
}

void CReportList::mousePressEvent(QMouseEvent* event)
{
    // Any mouse button takes focus, but only the left button moves the cursor.
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const auto [row, column] = HitCell(event->position().toPoint());
    if (row >= 0)
        SetCursor(row, column);
}

void CReportList::mouseDoubleClickEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const auto [row, column] = HitCell(event->position().toPoint());
    // The press that starts a double-click has already moved the cursor to this row, so the row
    // check holds for any double-click on a data row.
    if (row >= 0 && row == cursorRow_)
        emit Activated(row, column);
}

void CReportList::keyPressEvent(QKeyEvent* event)
{
    // One page is the number of whole rows that fit below the header, and at least 1.
    const int page = std::max(1, (viewport()->height() - HeaderHeight()) / RowHeight());
    const int columns = static_cast<int>(columns_.size());
    const int firstData = rowHeader_ ? 1 : 0;
    switch (event->key()) {
    // From no cursor (-1), Up goes to row 0 while the column stays -1.
    case Qt::Key_Up: SetCursor(std::max(0, cursorRow_ - 1), cursorColumn_); break;
    // Down from no cursor lands on row 0, and the column is raised to the first data column, which
    // skips the row header button. With no rows, SetCursor clamps the result back to -1.
    case Qt::Key_Down: SetCursor(std::min(rows_ - 1, cursorRow_ + 1), std::max(cursorColumn_, firstData)); break;
    case Qt::Key_Left:
        if (cursorRow_ >= 0)
            SetCursor(cursorRow_, std::max(firstData, cursorColumn_ - 1));
        break;
    case Qt::Key_Right:
        if (cursorRow_ >= 0)
            SetCursor(cursorRow_, std::min(columns - 1, cursorColumn_ + 1));
        break;
    // Paging moves only the view, not the cursor. QScrollBar clamps the value to its range.
    case Qt::Key_PageUp: verticalScrollBar()->setValue(verticalScrollBar()->value() - page * RowHeight()); break;
    case Qt::Key_PageDown: verticalScrollBar()->setValue(verticalScrollBar()->value() + page * RowHeight()); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (cursorRow_ >= 0)
            emit Activated(cursorRow_, cursorColumn_);
        break;
    // Unhandled keys go to the base class and are not accepted here.
    default: CScrollWnd::keyPressEvent(event); return;
    }
    event->accept();
}

void CReportList::wheelEvent(QWheelEvent* event)
{
    // A wheel turn takes focus so the arrow keys then act on this list.
    setFocus(Qt::MouseFocusReason);
    CScrollWnd::wheelEvent(event);
}

void CReportList::resizeEvent(QResizeEvent* event)
{
    CScrollWnd::resizeEvent(event);
    // The base class recomputes the bars; a repaint is still needed because the visible rows and
    // header width change with the size.
    viewport()->update();
}
