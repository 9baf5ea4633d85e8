#include "ui/widgets/list_colours.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <array>

namespace listdraw {
namespace {

QColor Blend(const QColor& c, const QColor& t, int percent)
{
    auto ch = [percent](int a, int b) { return a + (percent * (b - a)) / 100; };
    return QColor(ch(c.red(), t.red()), ch(c.green(), t.green()), ch(c.blue(), t.blue()));
}

QColor Base(int index)
{
    switch (index) {
    case 14: return QColor(128, 128, 0);
    case 16: return QColor(128, 0, 128);
    case 17: return QColor(0, 128, 128);
    case 19: return QColor(245, 245, 240);
    case 20: return QColor(235, 235, 230);
    case 21: return QColor(168, 168, 168);
    case 22: return QColor(64, 64, 64);
    case 23: return QColor(0, 0, 0);
    case 24: return QColor(128, 128, 128);
    default: return QColor(0, 0, 0);
    }
}

}  // namespace

QColor Colour(Set set, int index)
{
    if (set == Set::A)
        return Base(index);
    // The ladder colours darken toward navy, the list colours toward grey.
    if (index < 19)
        return Blend(Base(index), QColor(0, 0, 127), set == Set::B ? 20 : 35);
    if (index <= 24)
        return Blend(Base(index), QColor(128, 128, 128), 15);
    return QColor(0, 0, 0);
}

Set SetOf(int row, int column, int selectedRow, int selectedColumn)
{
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
    const QRect inner = cell.adjusted(0, 0, -1, -1);
    p.fillRect(inner, Colour(set, fill));
    p.setPen(Colour(set, selected ? CursorOutline : CellFill));
    p.setBrush(Qt::NoBrush);
    p.drawRect(inner.adjusted(0, 0, -1, -1));
}

int CellText(QPainter& p, const QRect& cell, const QString& text, const QColor& colour)
{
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
    if (widget) {
        option.palette = widget->palette();
        widget->style()->drawControl(QStyle::CE_PushButtonBevel, &option, &p, widget);
    }
}

}  // namespace listdraw
