/*
 * Draws and edits the latch coil table as a fixed grid. Column 0 is a row button, column 1 is the
 * row's reference range, and each later column is one coil bit, shown as an open or closed
 * padlock. The row texts are computed once, at construction. Bit states are read from the
 * project's table on every paint, so a change needs only a repaint. Enter and Delete go through
 * GridKey, which may move the selection; a double-click on an already selected cell toggles it;
 * each change emits TableChanged.
 */
#include "ui/panes/latch/latch_coil_grid_ctrl.h"

#include <QKeyEvent>
#include <QPainter>

#include "core/project/project_data.h"
#include "ui/base/ui_text.h"
#include "ui/render/pictures.h"
#include "ui/widgets/list_colours.h"

CLatchCoilGridCtrl::CLatchCoilGridCtrl(QWidget* parent) : CCellGridCtrl(parent)
{
    setObjectName(QStringLiteral("LatchCoilGridCtrl"));
    std::vector<Column> columns{{QString(), 40}, {Lang(u"Reference", u"参考"), 100}};
    // Each bit column is titled with its bit of the row's word (0 .. 15):
    // column c holds the row's first coil + c - 2.
    for (int c = korvex::kGridFirstBitColumn; c <= korvex::kGridLastColumn; ++c)
        columns.push_back({QString::number(c - korvex::kGridFirstBitColumn), 24});
    SetColumns(std::move(columns));
    SetRowHeight(18);
    SetRowCount(korvex::kGridRows);
    // The coil count of the configuration at creation names the rows.
    const uint32_t coils = korvex::ConfiguredCoils();
    rows_.reserve(korvex::kGridRows);
    for (int r = 0; r < korvex::kGridRows; ++r)
        rows_.push_back(korvex::GridRowTexts(r, coils));
}

void CLatchCoilGridCtrl::PaintCell(QPainter& p, const QRect& cell, int row, int column)
{
    using namespace listdraw;
    const bool selected = row == SelectedRow() && column == SelectedColumn();
    const Set set = SetOf(row, column, SelectedRow(), SelectedColumn());
    const korvex::GridRowText& text = RowText(row);
    if (column == 0) {
        PushButton(p, cell, row == SelectedRow(), this);
        // The selected bit's own coil, on its row's button.
        if (row == SelectedRow() && !text.firstCoil.empty()) {
            if (const auto bit = korvex::GridBitOf({row, SelectedColumn()}))
                // Two pixels in rather than four: the wide fallback font needs them in 40 pixels.
                CellText(p, cell.adjusted(-2, 0, 2, 0), QStringLiteral("0%1").arg(*bit + 1, 4, 10, QLatin1Char('0')),
                         Colour(Set::A, ReferenceText));
        }
        return;
    }
    FilledCell(p, cell, set, column == 1 ? ReferenceFill : CellFill, selected);
    GridLines(p, cell);
    if (column == 1) {
        CellText(p, cell, QString::fromStdU16String(text.range), Colour(set, ReferenceText));
        return;
    }
    // Cells of 17 pixels or less in either direction get no picture.
    if (cell.width() <= 17 || cell.height() <= 17)
        return;
    const auto bit = korvex::GridBitOf({row, column});
    // IsLatched takes the one-based coil number. A column with no bit, or an empty answer, draws
    // the open padlock.
    const bool on = bit && korvex::IsLatched(korvex::Project().latchCoilTable, *bit + 1).value_or(false);
    const QPixmap& pm = LatchPicture(on);
    // Centres the picture in the cell less its one-pixel grid line: a 24-wide cell and a 16-wide
    // picture give (24 - 1 - 16) / 2 = 3.
    p.drawPixmap(cell.left() + (cell.width() - 1 - int(pm.deviceIndependentSize().width())) / 2,
                 cell.top() + (cell.height() - 1 - int(pm.deviceIndependentSize().height())) / 2, pm);
}

bool CLatchCoilGridCtrl::OnKey(QKeyEvent* event)
{
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!enter && key != Qt::Key_Delete)
        return false;
    // Without a selection, Enter and Delete are still consumed and do nothing.
    if (!HasSelection())
        return true;
    korvex::GridCell cell{SelectedRow(), SelectedColumn()};
    const korvex::GridCell before = cell;
    const bool changed = korvex::GridKey(cell, enter);
    // GridKey may step the cell on; the view's selection follows only when it moved.
    if (cell != before)
        SelectCell(cell.row, cell.column);
    viewport()->update();
    if (changed)
        emit TableChanged();
    return true;
}

void CLatchCoilGridCtrl::OnCellDoubleClicked(int row, int column, bool wasSelected)
{
    // On a cell that was not yet selected, a double-click only selects it.
    if (!wasSelected)
        return;
    if (korvex::ToggleLatchCell({row, column})) {
        viewport()->update();
        emit TableChanged();
    }
}
