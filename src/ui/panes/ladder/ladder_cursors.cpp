/*
 * Draws the mouse cursors of ladder tools 1 to 10 into 32 by 32 transparent pixmaps: a bordered
 * arrow at the top-left and the tool's element picture below and to the right. Each cursor is
 * painted on its first request and then kept in function-local arrays.
 */
#include "ui/panes/ladder/ladder_cursors.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <array>

namespace {

// The arrow at the hot spot, black with a white rim.
void Arrow(QPainter& p)
{
    // The arrow's tip is at (0, 0), which LadderToolCursor makes the cursor's hot spot.
    const QPolygon arrow({QPoint(0, 0), QPoint(0, 13), QPoint(3, 10), QPoint(6, 15), QPoint(8, 14), QPoint(5, 9),
                          QPoint(9, 9)});
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    p.drawPolygon(arrow);
}

// The tool's picture in the box from (12, 14) to (31, 31).
void Glyph(QPainter& p, int tool)
{
    const QPen ink(Qt::black, 2, Qt::SolidLine, Qt::FlatCap);
    const QPen green(QColor(0, 128, 0), 2, Qt::SolidLine, Qt::FlatCap);
    p.setBrush(Qt::NoBrush);
    p.setPen(ink);
    // The vertical middle of the glyph box; contacts, coils and the horizontal line are centred on
    // it.
    const int m = 23;
    switch (tool) {
    case 1:  // open contact
    case 2:  // close contact
        p.drawLine(12, m, 18, m);
        p.drawLine(18, m - 6, 18, m + 6);
        p.drawLine(25, m - 6, 25, m + 6);
        p.drawLine(25, m, 31, m);
        if (tool == 2) {
            p.setPen(green);
            p.drawLine(24, m - 5, 19, m + 5);
        }
        break;
    case 3:  // coils: the brackets and their letter or arrow
    case 4:
    case 5:
    case 6:
    case 7:
        p.drawLine(12, m, 15, m);
        // Angles are in sixteenths of a degree: the left arc spans 120 to 240 degrees and the
        // right one -60 to 60, which gives the coil's two brackets.
        p.drawArc(15, m - 7, 8, 14, 120 * 16, 120 * 16);
        p.drawArc(20, m - 7, 8, 14, -60 * 16, 120 * 16);
        p.drawLine(28, m, 31, m);
        p.setPen(green);
        if (tool == 6 || tool == 7) {  // up and down pulse
            p.drawLine(21, m - 4, 21, m + 4);
            // Tool 6 puts the tip at m - 4 with its barbs 3 pixels below it, an upward arrow; tool
            // 7 mirrors this downward.
            const int tip = tool == 6 ? m - 4 : m + 4;
            const int back = tool == 6 ? 3 : -3;
            p.drawLine(21, tip, 18, tip + back);
            p.drawLine(21, tip, 24, tip + back);
        } else if (tool != 3) {
            QFont f = p.font();
            f.setPixelSize(9);
            f.setBold(true);
            p.setFont(f);
            p.drawText(QRect(16, m - 6, 11, 12), Qt::AlignCenter, tool == 4 ? QStringLiteral("S") : QStringLiteral("R"));
        }
        break;
    case 8:  // function block
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawRect(15, 15, 13, 15);
        p.setPen(ink);
        p.drawLine(12, 19, 15, 19);
        p.drawLine(28, 19, 31, 19);
        break;
    case 9:  // horizontal line
        p.drawLine(12, m, 31, m);
        break;
    case 10:  // vertical line
        p.drawLine(22, 14, 22, 31);
        break;
    default: break;
    }
}

}  // namespace

QCursor LadderToolCursor(int tool)
{
    // Tool 0 and any number outside 1 to 10 get the standard arrow and never touch the cache.
    if (tool <= 0 || tool > 10)
        return QCursor(Qt::ArrowCursor);
    static std::array<QCursor, 11> cursors;
    static std::array<bool, 11> made{};
    // Slot 0 of both arrays is never filled; a tool is painted only while its made flag is still
    // false.
    if (!made[static_cast<size_t>(tool)]) {
        QPixmap picture(32, 32);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing, false);
        Arrow(p);
        Glyph(p, tool);
        p.end();
        cursors[static_cast<size_t>(tool)] = QCursor(picture, 0, 0);
        made[static_cast<size_t>(tool)] = true;
    }
    return cursors[static_cast<size_t>(tool)];
}
