/*
 * Shows the latch coil table as a list of runs, one row for each run, followed by the "Add Section
 * Here" row. Edits go through an in-place editor on the range column. Rebuild recomputes the rows
 * from the project's table and the configured coil count. Delete removes the selected run. Enter,
 * a double-click or a typed starting character opens the editor, but only when AllowOffLineChange
 * permits it. When an edit ends, the new text replaces the old range, TableChanged is emitted if
 * the table changed, and the list is always rebuilt.
 */
#include "ui/panes/latch/latch_coil_list_ctrl.h"

#include <QKeyEvent>
#include <QPainter>

#include "core/iomap/change_guard.h"
#include "core/latch/latch_messages.h"
#include "core/project/project_data.h"
#include "ui/base/ui_text.h"
#include "ui/render/pictures.h"
#include "ui/widgets/inplace_edit.h"
#include "ui/widgets/list_colours.h"

namespace {
constexpr int kRangeColumn = 2;
}  // namespace

CLatchCoilListCtrl::CLatchCoilListCtrl(QWidget* parent) : CCellGridCtrl(parent)
{
    setObjectName(QStringLiteral("LatchCoilListCtrl"));
    SetColumns({{QString(), 40}, {QString(), 20}, {Lang(u"Reference", u"参考"), 100}, {Lang(u"Count", u"数量"), 100}});
    SetRowHeight(18);
    Rebuild();
}

void CLatchCoilListCtrl::Rebuild()
{
    rows_ = korvex::LatchListRows(korvex::Project().latchCoilTable, korvex::ConfiguredCoils());
    // The extra row is the "Add Section Here" entry, so there is at least one row even with an
    // empty table.
    SetRowCount(static_cast<int>(rows_.size()) + 1);
    viewport()->update();
}

QString CLatchCoilListCtrl::RangeText(int row) const
{
    // One row past the runs is accepted: the add row, which RangeText names but CountText leaves
    // empty.
    if (row < 0 || row > static_cast<int>(rows_.size()))
        return {};
    if (row == static_cast<int>(rows_.size()))
        return QText(korvex::msg::AddSectionHere);
    return QString::fromStdU16String(rows_[static_cast<size_t>(row)].range);
}

QString CLatchCoilListCtrl::CountText(int row) const
{
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return {};
    return QString::number(rows_[static_cast<size_t>(row)].count);
}

void CLatchCoilListCtrl::PaintCell(QPainter& p, const QRect& cell, int row, int column)
{
    using namespace listdraw;
    const bool selected = row == SelectedRow() && column == SelectedColumn();
    const Set set = SetOf(row, column, SelectedRow(), SelectedColumn());
    if (column == 0) {
        PushButton(p, cell, row == SelectedRow(), this);
        return;
    }
    FilledCell(p, cell, set, column == kRangeColumn ? ReferenceFill : CellFill, selected);
    GridLines(p, cell);
    if (column == 1) {
        // The add row gets no padlock; every run row shows a closed one.
        if (row < static_cast<int>(rows_.size()) && cell.width() > 17 && cell.height() > 17) {
            const QPixmap& pm = LatchPicture(true);
            p.drawPixmap(cell.left() + (cell.width() - 1 - int(pm.deviceIndependentSize().width())) / 2,
                         cell.top() + (cell.height() - 1 - int(pm.deviceIndependentSize().height())) / 2, pm);
        }
    } else if (column == kRangeColumn) {
        CellText(p, cell, RangeText(row), Colour(set, ReferenceText));
    } else {
        CellText(p, cell, CountText(row), Colour(set, Text));
    }
}

bool CLatchCoilListCtrl::OnKey(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Delete) {
        if (!HasSelection()) {
            korvex::AllowOffLineChange();  // the refusal still shows while on line
            return true;
        }
        // The run is named by its shown range text. The list rebuilds, and the grid is told to
        // redraw, only when DeleteLatchRange reports a change.
        if (korvex::DeleteLatchRange(RangeText(SelectedRow()).toStdU16String())) {
            emit TableChanged();
            Rebuild();
        }
        return true;
    }
    // All other keys act only on the range column; returning false hands them back to the base
    // grid.
    if (!HasSelection() || SelectedColumn() != kRangeColumn)
        return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (korvex::AllowOffLineChange())
            OpenEditor(SelectedRow(), RangeText(SelectedRow()), true);
        return true;
    }
    if (StartsEdit(event->text())) {
        if (korvex::AllowOffLineChange())
            OpenEditor(SelectedRow(), event->text().toUpper(), false);
        return true;
    }
    return false;
}

void CLatchCoilListCtrl::OnCellDoubleClicked(int row, int column, bool wasSelected)
{
    if (wasSelected && column == kRangeColumn && korvex::AllowOffLineChange())
        OpenEditor(row, RangeText(row), true);
}

void CLatchCoilListCtrl::OpenEditor(int row, const QString& text, bool selectAll)
{
    // Only one editor can be open; a request made while one is open is ignored.
    if (editor_)
        return;
    editor_ = CInplaceEdit::Open(viewport(), CellRect(row, kRangeColumn), text, row, kRangeColumn);
    // Enter and double-click open with the current text selected, so typing replaces it; a typed
    // character opens with just that character and the caret after it.
    if (!selectAll) {
        editor_->deselect();
        editor_->setCursorPosition(static_cast<int>(text.size()));
    }
    connect(editor_, &CInplaceEdit::EndEdit, this, &CLatchCoilListCtrl::OnEditEnd);
}

void CLatchCoilListCtrl::OnEditEnd(const QString& text, int row, int column, int key)
{
    // The pointer is cleared first, so that OpenEditor works again after this edit.
    editor_ = nullptr;
    // Only an edit ended with key 13 on the range column is applied; any other ending discards the
    // text but still rebuilds.
    if (key == 13 && column == kRangeColumn) {
        // The old text of the "Add Section Here" row is no range and clears nothing.
        if (korvex::EditLatchRange(RangeText(row).toStdU16String(), text.toStdU16String()))
            emit TableChanged();
    }
    Rebuild();
    // Focus goes back from the closed editor to the list so that its keys keep working.
    setFocus();
}
