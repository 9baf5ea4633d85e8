/*
 * Shows the results of the process-wide search request as rows of a report list. Every cell is
 * read from the request when it is drawn, so Refill only resets the row count and the cursor. A
 * left click on a row is passed on as RowClicked.
 */
#include "ui/panes/find/find_result_list.h"

#include <QMouseEvent>

#include "core/edit/usage.h"
#include "ui/base/ui_text.h"

CFindResultList::CFindResultList(QWidget* parent) : CReportList(parent)
{
    SetRowHeaderColumn(false);
    SetColumns({{Lang(u"Reference", u"参考"), 80},
                {Lang(u"Status", u"状态"), 60},
                {Lang(u"Location", u"位置"), 100},
                {Lang(u"Context", u"内容"), 100}});
}

void CFindResultList::Refill()
{
    const korvex::SearchRequest& request = korvex::CurrentSearch();
    SetRowCount(static_cast<int>(request.results.size()));
    // Full-row selection: the whole current row is drawn as the cursor row.
    SetCursor(request.HasCurrent() ? static_cast<int>(request.current) : -1, -1);
    viewport()->update();
}

QString CFindResultList::CellText(int row, int column) const
{
    const korvex::SearchRequest& request = korvex::CurrentSearch();
    // Rows outside the request's results draw empty cells.
    if (row < 0 || static_cast<size_t>(row) >= request.results.size())
        return {};
    const korvex::UsageEntry& e = request.results[static_cast<size_t>(row)].entry;
    switch (column) {
    case 0: return QString::fromStdU16String(e.referenceText);
    case 1:
        // The entry's coilCount field carries the status here: 0 shows Replaced, 1 shows Failed
        // and any other value leaves the cell blank.
        return e.coilCount == 0   ? Lang(u"Replaced", u"已替换")
               : e.coilCount == 1 ? Lang(u"Failed", u"失败")
                                  : QString();
    case 2: return QString::fromStdU16String(e.locationText);
    // The first character of the element text is left out.
    case 3: return QString::fromStdU16String(e.elementText).mid(1);
    default: return {};
    }
}

int CFindResultList::TextColour(int column) const
{
    return column == 0 ? render::colour::Reference : render::colour::ListText;
}

void CFindResultList::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    // Focus is taken for any button, but only a left click on a row emits RowClicked.
    if (event->button() != Qt::LeftButton)
        return;
    const auto [row, column] = HitCell(event->position().toPoint());
    (void)column;
    if (row >= 0)
        emit RowClicked(row);
}

void CFindResultList::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }
