/*
 * Implements the colour lookup and drawing steps that the owner-drawn lists share, drawing in the
 * palette colours. Each cell is painted within its rectangle: GridLines uses the right column and
 * bottom row of pixels, and FilledCell and CellText keep inside them.
 */
#include "ui/widgets/list_colours.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

namespace listdraw {

QColor Colour(Set set, int index)
{
    // Any index outside the palette gives black instead of reading past the colour table.
    if (index < 0 || index >= render::kPaletteSize)
        return QColor(0, 0, 0);
    const render::SetId id = set == Set::C ? render::SetId::C : set == Set::B ? render::SetId::B : render::SetId::A;
    return render::Colours(id).colour[static_cast<size_t>(index)];
}

Set SetOf(int row, int column, int selectedRow, int selectedColumn)
{
    // A negative row is always set A, so with no selection (row -1) no row shows as selected.
    if (row != selectedRow || row < 0)
        return Set::A;
    return column == selectedColumn ? Set::C : Set::B;
}

void GridLines(QPainter& p, const QRect& cell)
{
    p.setPen(Colour(Set::A, GridLine));
    p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
    p.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
}

void FilledCell(QPainter& p, const QRect& cell, Set set, int fill, bool selected)
{
    // Leaves the right and bottom pixel lines to GridLines; the outline is shrunk once more so its
    // one-pixel pen stays inside the fill.
    const QRect inner = cell.adjusted(0, 0, -1, -1);
    p.fillRect(inner, Colour(set, fill));
    p.setPen(Colour(set, selected ? CursorOutline : CellFill));
    p.setBrush(Qt::NoBrush);
    p.drawRect(inner.adjusted(0, 0, -1, -1));
}

int CellText(QPainter& p, const QRect& cell, const QString& text, const QColor& colour)
{
    // The same 4-pixel insets the grid's tooltip check subtracts, so a tooltip appears exactly
    // when this text is elided.
    const QRect r = cell.adjusted(4, 0, -4, -1);
    if (r.width() <= 0 || text.isEmpty())
        return 0;
    const QString shown = p.fontMetrics().elidedText(text, Qt::ElideRight, r.width());
    p.setPen(colour);
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    return p.fontMetrics().horizontalAdvance(shown);
}

void PushButton(QPainter& p, const QRect& cell, bool pushed, const QWidget* widget)
{
    QStyleOptionButton option;
    option.rect = cell.adjusted(0, 0, -1, -1);
    option.state = QStyle::State_Enabled | (pushed ? QStyle::State_Sunken : QStyle::State_Raised);
    // Without a widget there is no style to draw with, and nothing is painted.
    if (widget) {
        option.palette = widget->palette();
        widget->style()->drawControl(QStyle::CE_PushButtonBevel, &option, &p, widget);
    }
}

}  // namespace listdraw
