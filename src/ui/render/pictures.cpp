/*
 * Draws the program's small pictures as vector drawings on a 16 x 16 grid: toolbar buttons, pane
 * icons, project tree pictures, usage list marks, latch padlocks and the application icon. Each
 * picture is a Draw function. It is chosen by a switch (ButtonDraw, PaneDraw, TreeDraw,
 * DrawPicture) and built from shared shape helpers that leave pen and brush set for whatever draws
 * next. DrawnPixmap turns a Draw into a transparent pixmap of a given logical size and device
 * pixel ratio by scaling the grid to that size. IconOf and ProjectTreeIcon gather several
 * densities into one QIcon. Several tree pictures reuse button and pane icons by drawing their
 * pixmaps at the painter's own density.
 */
#include "ui/render/pictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {

using Draw = std::function<void(QPainter&)>;

// The colours of the button, pane and tree pictures.
const QColor kInk(40, 40, 40);
const QColor kBlue(30, 90, 180);
const QColor kGreen(20, 140, 60);
const QColor kRed(200, 40, 40);
const QColor kPaper(255, 255, 255);
const QColor kYellow(240, 200, 80);
const QColor kGrey(150, 150, 150);
// Shared by the rack and station pictures of the buttons and of the project tree, so their colours
// match.
const QColor kRackBase(225, 220, 200);
const QColor kStation(200, 215, 235);

QIcon IconOf(const Draw& draw)
{
    // The draw function runs nine times, once per size and density. It must draw the same picture
    // each time and rely on no state outside the painter it is given.
    QIcon icon;
    // The button sizes of the bars (15 x 15 and 16 x 15) and the pane size,
    // each at one, two and three device pixels a pixel, all drawn from the
    // same 16 x 16 grid. One device pixel a pixel keeps hard edges: the grid's
    // half-pixel lines then fall on whole pixels.
    for (qreal dpr : {1.0, 2.0, 3.0})
        for (QSize size : {QSize(15, 15), QSize(16, 15), QSize(16, 16)})
            icon.addPixmap(DrawnPixmap(draw, size, dpr, dpr > 1));
    return icon;
}

// Square caps and miter joins keep line ends and corners square on the grid. Most helpers use this
// pen; the arrows use round caps instead.
QPen Pen(const QColor& c, qreal w = 1.0) { return QPen(c, w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin); }

// A sheet with its top right corner folded in by a fixed 3 units. With the default rect the
// outline runs from (3.5, 1.5) to (12.5, 14.5) and the fold cuts from (9.5, 1.5) to (12.5, 4.5).
// Callers pass smaller rects (Copy, Paste, PrintLadder), and the fold stays 3 units, so on
// PrintLadder's 7-wide page it takes almost half the width.
void Page(QPainter& p, QRectF r = QRectF(3.5, 1.5, 9, 13))
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 3, r.top());
    path.lineTo(r.right(), r.top() + 3);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(Pen(kInk));
    p.setBrush(kPaper);
    p.drawPath(path);
    // These two lines draw the crease of the fold inside the cut corner: down from the cut's
    // start, then across to the right edge.
    p.drawLine(QPointF(r.right() - 3, r.top()), QPointF(r.right() - 3, r.top() + 3));
    p.drawLine(QPointF(r.right() - 3, r.top() + 3), QPointF(r.right(), r.top() + 3));
}

// A folder whose back ends at `right` (the tree's folders are a pixel wider
// than the Open button's).
void Folder(QPainter& p, qreal right = 13.5, const QColor& body = kYellow)
{
    p.setPen(Pen(kInk));
    p.setBrush(body);
    // The back has a tab from x 1.5 to 6.5 that slopes down to the body's top at y 5.5. The body
    // then runs to `right` and down to 13.5.
    QPolygonF back({{1.5, 3.5}, {6.5, 3.5}, {7.5, 5.5}, {right, 5.5}, {right, 13.5}, {1.5, 13.5}});
    p.drawPolygon(back);
    p.setBrush(body.lighter(115));
    // The front flap is drawn after the back so it covers the back's lower part. Its top edge
    // reaches x 15.5, past `right`, so it leans out like an opened folder. A brush 15% lighter
    // tells it from the back.
    QPolygonF front({{1.5, 13.5}, {3.5, 7.5}, {15.5, 7.5}, {right, 13.5}});
    p.drawPolygon(front);
}

void Disk(QPainter& p, const QColor& body = kBlue)
{
    // A 13 x 13 body with a paper label across the top, a light grey shutter at the bottom, and a
    // solid ink notch in the label.
    p.setPen(Pen(kInk));
    p.setBrush(body);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(kPaper);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(kGrey.lighter(130));
    p.drawRect(QRectF(4.5, 9.5, 7, 5));
    p.fillRect(QRectF(9, 2.5, 1.5, 3), kInk);
}

// An arrow from `a` to `b` with a filled head.
void Arrow(QPainter& p, QPointF a, QPointF b, const QColor& c, qreal w = 1.6)
{
    // The shaft is drawn with a round cap, and then the head is filled over its end at `b`.
    p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a, b);
    // QLineF(b, a) points from the tip back along the shaft. Copies of it turned 30 degrees either
    // way and cut to 4 units give the two barbs. For a = (9, 9) and b = (15.5, 9) the line points
    // left at 180 degrees, and the barbs end near (12.04, 7) and (12.04, 11). Qt's angles turn
    // counter-clockwise with y growing downwards.
    QLineF line(b, a);
    QLineF l1 = line;
    l1.setLength(4);
    l1.setAngle(line.angle() + 30);
    QLineF l2 = line;
    l2.setLength(4);
    l2.setAngle(line.angle() - 30);
    // The painter is left with no pen and a brush of `c`, so anything drawn after an arrow sets
    // its own pen first.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF({b, l1.p2(), l2.p2()}));
}

// Redo (forward) curves rightwards with its head at (13, 8.5). Undo mirrors every point about x =
// 8: 3 becomes 13, 10 becomes 6, and 12.5 becomes 3.5.
void CurvedArrow(QPainter& p, bool forward)
{
    p.setPen(QPen(kBlue, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    if (forward) {
        path.moveTo(3, 12);
        path.cubicTo(3, 5, 10, 4, 12, 7);
    } else {
        path.moveTo(13, 12);
        path.cubicTo(13, 5, 6, 4, 4, 7);
    }
    p.drawPath(path);
    QPointF tip = forward ? QPointF(13, 8.5) : QPointF(3, 8.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    if (forward)
        p.drawPolygon(QPolygonF({tip, QPointF(9, 8), QPointF(12.5, 4)}));
    else
        p.drawPolygon(QPolygonF({tip, QPointF(7, 8), QPointF(3.5, 4)}));
}

// The rails and stubs of an element cell: a line through the middle.
void Stubs(QPainter& p, qreal gapLeft, qreal gapRight)
{
    // The rail stops at gapLeft and starts again at gapRight, leaving room for the element's body:
    // 5.5 to 10.5 for a contact, 3.5 to 12.5 for a coil.
    p.setPen(Pen(kInk, 1.2));
    p.drawLine(QPointF(0.5, 8), QPointF(gapLeft, 8));
    p.drawLine(QPointF(gapRight, 8), QPointF(15.5, 8));
}

// Two plates stand at the ends of the gap. A closed contact adds a red diagonal crossing both
// plates.
void Contact(QPainter& p, bool closed)
{
    Stubs(p, 5.5, 10.5);
    p.setPen(Pen(kInk, 1.4));
    p.drawLine(QPointF(5.5, 3), QPointF(5.5, 13));
    p.drawLine(QPointF(10.5, 3), QPointF(10.5, 13));
    if (closed) {
        p.setPen(Pen(kRed, 1.4));
        p.drawLine(QPointF(4, 13), QPointF(12, 3));
    }
}

// QPainter measures arc angles in sixteenths of a degree. The left arc starts at 100 degrees and
// sweeps 160, and the right one starts at -80 and sweeps 160, so the two halves curve away from
// each other like brackets. The letter's font is scaled by the painter like the rest of the grid,
// so it stays the same share of the cell at any size.
void Coil(QPainter& p, const QString& letter = {}, const QColor& letterColour = kBlue)
{
    Stubs(p, 3.5, 12.5);
    p.setPen(Pen(kInk, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(3, 2.5, 5, 11), 100 * 16, 160 * 16);
    p.drawArc(QRectF(8, 2.5, 5, 11), -80 * 16, 160 * 16);
    if (!letter.isEmpty()) {
        QFont f(QStringLiteral("Sans Serif"));
        f.setPixelSize(8);
        f.setBold(true);
        p.setFont(f);
        p.setPen(letterColour);
        p.drawText(QRectF(4, 3, 8, 10), Qt::AlignCenter, letter);
    }
}

// An up pulse points its arrow from y 12 up to 4.5, and a down pulse from 4 down to 11.5. Both are
// drawn over a plain coil.
void PulseMark(QPainter& p, bool up)
{
    Coil(p);
    Arrow(p, QPointF(8, up ? 12 : 4), QPointF(8, up ? 4.5 : 11.5), kBlue, 1.2);
}

// A 3 x 3 cell grid with one row or column highlighted and a badge.
void Grid(QPainter& p, bool row, bool insert)
{
    // The cells are 4 units wide, so the inner lines fall at 5.5 and 9.5.
    p.setPen(Pen(kGrey));
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 1.5, 12, 12));
    for (int i = 1; i < 3; ++i) {
        p.drawLine(QPointF(1.5 + 4 * i, 1.5), QPointF(1.5 + 4 * i, 13.5));
        p.drawLine(QPointF(1.5, 1.5 + 4 * i), QPointF(13.5, 1.5 + 4 * i));
    }
    // The highlight covers the middle row (y 6 to 9) or the middle column (x 6 to 9). Alpha 140
    // lets the grid lines show through it. Green means insert and red means delete.
    QColor hl = insert ? kGreen : kRed;
    hl.setAlpha(140);
    if (row)
        p.fillRect(QRectF(2, 6, 11, 3), hl);
    else
        p.fillRect(QRectF(6, 2, 3, 11), hl);
    // The badge: plus or cross in the lower right corner.
    p.setPen(Qt::NoPen);
    p.setBrush(insert ? kGreen : kRed);
    p.drawEllipse(QRectF(9.5, 9.5, 6.5, 6.5));
    p.setPen(Pen(kPaper, 1.3));
    if (insert) {
        p.drawLine(QPointF(12.75, 10.8), QPointF(12.75, 14.7));
        p.drawLine(QPointF(10.8, 12.75), QPointF(14.7, 12.75));
    } else {
        p.drawLine(QPointF(11.2, 11.2), QPointF(14.3, 14.3));
        p.drawLine(QPointF(14.3, 11.2), QPointF(11.2, 14.3));
    }
}

// A round badge in the lower right corner, from 9 to 16. It always has a minus bar, and `plus`
// adds the vertical bar that makes a plus.
void Badge(QPainter& p, bool plus, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(9, 9, 7, 7));
    p.setPen(Pen(kPaper, 1.3));
    p.drawLine(QPointF(10.5, 12.5), QPointF(14.5, 12.5));
    if (plus)
        p.drawLine(QPointF(12.5, 10.5), QPointF(12.5, 14.5));
}

// A window with a tinted title bar and a short rung with two plates, drawn as one network of a
// ladder.
void Network(QPainter& p)
{
    p.setPen(Pen(kInk));
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 2.5, 12, 10));
    p.fillRect(QRectF(2, 3, 11, 2.5), QColor(180, 200, 235));
    p.setPen(Pen(kInk, 1.0));
    p.drawLine(QPointF(2, 9), QPointF(13, 9));
    p.drawLine(QPointF(5, 7), QPointF(5, 11));
    p.drawLine(QPointF(7, 7), QPointF(7, 11));
}

// The PLC: a small unit with status lamps.
void PlcUnit(QPainter& p, QRectF r = QRectF(6.5, 3.5, 9, 11))
{
    p.setPen(Pen(kInk));
    p.setBrush(QColor(210, 210, 200));
    p.drawRect(r);
    p.fillRect(QRectF(r.left() + 2, r.top() + 2, 2, 2), kGreen);
    p.fillRect(QRectF(r.left() + 5, r.top() + 2, 2, 2), kRed);
    p.setPen(Pen(kGrey));
    // The three grey lines fall at 6, 8 and 10 below the top. With the default rect they sit at y
    // 9.5, 11.5 and 13.5.
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(r.left() + 2, r.top() + 6 + 2 * i), QPointF(r.right() - 2, r.top() + 6 + 2 * i));
}

void Computer(QPainter& p)
{
    p.setPen(Pen(kInk));
    p.setBrush(QColor(120, 170, 220));
    p.drawRect(QRectF(1.5, 2.5, 13, 9));
    p.setBrush(kGrey);
    p.drawRect(QRectF(5.5, 12.5, 5, 2));
}

// Connected draws one unbroken line with a green block in its middle. Disconnected splits the line
// into two halves with grey plugs and adds a red slash between them.
void Plug(QPainter& p, bool connected)
{
    p.setPen(QPen(kInk, 1.5));
    if (connected) {
        p.drawLine(QPointF(1, 8), QPointF(15, 8));
        p.setBrush(kGreen);
        p.setPen(Pen(kInk));
        p.drawRect(QRectF(5.5, 5.5, 5, 5));
    } else {
        p.drawLine(QPointF(1, 8), QPointF(5, 8));
        p.drawLine(QPointF(11, 8), QPointF(15, 8));
        p.setPen(Pen(kInk));
        p.setBrush(kGrey);
        p.drawRect(QRectF(3.5, 5.5, 3, 5));
        p.drawRect(QRectF(9.5, 5.5, 3, 5));
        p.setPen(Pen(kRed, 1.4));
        p.drawLine(QPointF(7, 2), QPointF(9, 14));
    }
}

// A station box with two blue modules. AddDrop, EditDrop and DeleteDrop add a badge, pencil or
// cross in the lower right.
void Drop(QPainter& p)
{
    p.setPen(Pen(kInk));
    p.setBrush(kStation);
    p.drawRect(QRectF(1.5, 2.5, 11, 9));
    p.fillRect(QRectF(3, 4, 3, 6), kBlue);
    p.fillRect(QRectF(7, 4, 3, 6), kBlue);
}

void Rack(QPainter& p)
{
    p.setPen(Pen(kInk));
    p.setBrush(kRackBase);
    p.drawRect(QRectF(1.5, 3.5, 11, 8));
    p.setPen(Pen(kGrey));
    // The loop runs for x = 4, 7 and 10 and draws slot dividers at 4.5, 7.5 and 10.5.
    for (int x = 4; x <= 10; x += 3)
        p.drawLine(QPointF(x + 0.5, 4), QPointF(x + 0.5, 11));
}

// A pencil lying across the lower right corner, drawn over a Drop or Rack to mean edit.
void Pencil(QPainter& p)
{
    p.setPen(Pen(kInk));
    p.setBrush(kYellow);
    p.drawPolygon(QPolygonF({{9, 15}, {8, 12}, {14, 6}, {16, 8}, {10, 14}}));
}

// A red cross in the lower right quarter, drawn over a picture to mean delete.
void Cross(QPainter& p)
{
    p.setPen(QPen(kRed, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(15, 15));
    p.drawLine(QPointF(15, 10), QPointF(10, 15));
}

// Each case returns a lambda that captures nothing, so the Draw can be run again for every size
// and density.
Draw ButtonDraw(ButtonPicture picture)
{
    using B = ButtonPicture;
    switch (picture) {
    case B::New: return [](QPainter& p) { Page(p); };
    case B::Open: return [](QPainter& p) { Folder(p); };
    case B::Save: return [](QPainter& p) { Disk(p); };
    case B::Undo: return [](QPainter& p) { CurvedArrow(p, false); };
    case B::Redo: return [](QPainter& p) { CurvedArrow(p, true); };
    case B::Cut:
        return [](QPainter& p) {
            p.setPen(Pen(kInk, 1.3));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(2.5, 10, 4, 4));
            p.drawEllipse(QRectF(9.5, 10, 4, 4));
            p.drawLine(QPointF(5.5, 10.5), QPointF(11, 1.5));
            p.drawLine(QPointF(10.5, 10.5), QPointF(5, 1.5));
        };
    case B::Copy:
        return [](QPainter& p) {
            Page(p, QRectF(1.5, 1.5, 8, 10));
            Page(p, QRectF(6.5, 4.5, 8, 10));
        };
    case B::Paste:
        return [](QPainter& p) {
            p.setPen(Pen(kInk));
            p.setBrush(QColor(190, 150, 90));
            p.drawRect(QRectF(1.5, 2.5, 10, 12));
            p.setBrush(kGrey);
            p.drawRect(QRectF(4.5, 1.5, 4, 2));
            Page(p, QRectF(6.5, 6.5, 8, 8));
        };
    case B::Delete: return [](QPainter& p) {
            p.setPen(QPen(kRed, 2.2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
            p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
        };
    case B::Select:
        return [](QPainter& p) {
            p.setPen(Pen(kInk));
            p.setBrush(kPaper);
            p.drawPolygon(QPolygonF({{4, 1}, {4, 13}, {7, 10}, {9.5, 15}, {11, 14}, {8.5, 9.5}, {12.5, 9.5}}));
        };
    case B::OpenContact: return [](QPainter& p) { Contact(p, false); };
    case B::CloseContact: return [](QPainter& p) { Contact(p, true); };
    case B::Coil: return [](QPainter& p) { Coil(p); };
    case B::SetCoil: return [](QPainter& p) { Coil(p, QStringLiteral("S"), kGreen); };
    case B::ResetCoil: return [](QPainter& p) { Coil(p, QStringLiteral("R"), kRed); };
    case B::UpPulseCoil: return [](QPainter& p) { PulseMark(p, true); };
    case B::DownPulseCoil: return [](QPainter& p) { PulseMark(p, false); };
    case B::Function:
        return [](QPainter& p) {
            p.setPen(Pen(kInk));
            p.drawLine(QPointF(0.5, 5), QPointF(3.5, 5));
            p.drawLine(QPointF(0.5, 11), QPointF(3.5, 11));
            p.drawLine(QPointF(12.5, 5), QPointF(15.5, 5));
            p.setBrush(QColor(220, 230, 250));
            p.drawRect(QRectF(3.5, 1.5, 9, 13));
            QFont f(QStringLiteral("Sans Serif"));
            f.setPixelSize(7);
            f.setBold(true);
            p.setFont(f);
            p.setPen(kBlue);
            p.drawText(QRectF(3.5, 1.5, 9, 13), Qt::AlignCenter, QStringLiteral("F"));
        };
    case B::HorizontalLine:
        return [](QPainter& p) {
            p.setPen(Pen(kInk, 1.6));
            p.drawLine(QPointF(1, 8), QPointF(15, 8));
        };
    case B::VerticalLine:
        return [](QPainter& p) {
            p.setPen(Pen(kGrey, 1.0));
            p.drawLine(QPointF(1, 3), QPointF(7, 3));
            p.drawLine(QPointF(1, 13), QPointF(7, 13));
            p.setPen(Pen(kInk, 1.6));
            p.drawLine(QPointF(8, 1), QPointF(8, 15));
        };
    case B::DeleteRow: return [](QPainter& p) { Grid(p, true, false); };
    case B::InsertRow: return [](QPainter& p) { Grid(p, true, true); };
    case B::DeleteColumn: return [](QPainter& p) { Grid(p, false, false); };
    case B::InsertColumn: return [](QPainter& p) { Grid(p, false, true); };
    case B::DeleteNetwork: return [](QPainter& p) { Network(p); Badge(p, false, kRed); };
    case B::InsertNetwork: return [](QPainter& p) { Network(p); Badge(p, true, kGreen); };
    case B::PrintLadder:
        return [](QPainter& p) {
            Page(p, QRectF(4.5, 0.5, 7, 6));
            p.setPen(Pen(kInk));
            p.setBrush(QColor(190, 190, 190));
            p.drawRect(QRectF(1.5, 6.5, 13, 6));
            p.setBrush(kPaper);
            p.drawRect(QRectF(4.5, 10.5, 7, 5));
            p.fillRect(QRectF(12, 8, 1.5, 1.5), kGreen);
        };
    case B::OpenFromPlc:
        return [](QPainter& p) {
            PlcUnit(p, QRectF(0.5, 3.5, 8, 11));
            Arrow(p, QPointF(9, 9), QPointF(15.5, 9), kGreen);
        };
    case B::SaveToPlc:
        return [](QPainter& p) {
            PlcUnit(p, QRectF(7.5, 3.5, 8, 11));
            Arrow(p, QPointF(0.5, 9), QPointF(7, 9), kBlue);
        };
    case B::ConnectPlc: return [](QPainter& p) { Plug(p, true); };
    case B::DisconnectPlc: return [](QPainter& p) { Plug(p, false); };
    case B::RunPlc:
        return [](QPainter& p) {
            p.setPen(Pen(kGreen.darker(130)));
            p.setBrush(kGreen);
            p.drawPolygon(QPolygonF({{4, 2}, {13, 8}, {4, 14}}));
        };
    case B::StopPlc:
        return [](QPainter& p) {
            p.setPen(Pen(kRed.darker(130)));
            p.setBrush(kRed);
            p.drawRect(QRectF(3.5, 3.5, 9, 9));
        };
    case B::WriteFlash:
        return [](QPainter& p) {
            p.setPen(Pen(kInk));
            p.setBrush(QColor(60, 60, 70));
            p.drawRect(QRectF(2.5, 4.5, 11, 8));
            p.setPen(Pen(kGrey));
            for (int x = 4; x <= 12; x += 2) {
                p.drawLine(QPointF(x, 2), QPointF(x, 4));
                p.drawLine(QPointF(x, 13), QPointF(x, 15));
            }
            p.setPen(Qt::NoPen);
            p.setBrush(kYellow);
            p.drawPolygon(QPolygonF({{8.5, 5}, {5.5, 9}, {8, 9}, {7, 12}, {10.5, 8}, {8, 8}}));
        };
    case B::PcPort: return [](QPainter& p) { Computer(p); };
    case B::AddDrop: return [](QPainter& p) { Drop(p); Badge(p, true, kGreen); };
    case B::EditDrop: return [](QPainter& p) { Drop(p); Pencil(p); };
    case B::DeleteDrop: return [](QPainter& p) { Drop(p); Cross(p); };
    case B::AddRack: return [](QPainter& p) { Rack(p); Badge(p, true, kGreen); };
    case B::EditRack: return [](QPainter& p) { Rack(p); Pencil(p); };
    case B::DeleteRack: return [](QPainter& p) { Rack(p); Cross(p); };
    case B::DeleteSlot:
        return [](QPainter& p) {
            p.setPen(Pen(kInk));
            p.setBrush(kRackBase);
            p.drawRect(QRectF(4.5, 1.5, 5, 12));
            Cross(p);
        };
    }
    // A value that matches no case, such as one cast from an out-of-range int, ends up here. It
    // gives an empty Draw, which ButtonIcon turns into a null QIcon.
    return {};
}

// An id with no picture goes to the default and gets an empty Draw, and so a null icon from
// PaneIcon.
Draw PaneDraw(PaneId pane)
{
    switch (pane) {
    case PaneId::ProjectTree:
        return [](QPainter& p) {
            p.setPen(Pen(kInk));
            p.drawLine(QPointF(3.5, 4), QPointF(3.5, 13.5));
            p.drawLine(QPointF(3.5, 8.5), QPointF(7, 8.5));
            p.drawLine(QPointF(3.5, 13.5), QPointF(7, 13.5));
            p.setBrush(kYellow);
            p.drawRect(QRectF(1.5, 1.5, 5, 3));
            p.setBrush(kBlue.lighter(150));
            p.drawRect(QRectF(7.5, 7, 7, 3));
            p.drawRect(QRectF(7.5, 12, 7, 3));
        };
    case PaneId::Config: return [](QPainter& p) { PlcUnit(p, QRectF(3.5, 1.5, 9, 13)); };
    case PaneId::Latch:
        return [](QPainter& p) {
            Coil(p);
            p.setPen(Pen(kInk));
            p.setBrush(kYellow);
            p.drawRect(QRectF(9.5, 9.5, 6, 5));
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(10.5, 6.5, 4, 6), 0, 180 * 16);
        };
    case PaneId::Ladder:
        return [](QPainter& p) {
            p.setPen(Pen(kInk, 1.2));
            p.drawLine(QPointF(1.5, 1), QPointF(1.5, 15));
            p.drawLine(QPointF(14.5, 1), QPointF(14.5, 15));
            p.drawLine(QPointF(1.5, 5), QPointF(14.5, 5));
            p.drawLine(QPointF(1.5, 11), QPointF(14.5, 11));
            p.fillRect(QRectF(4, 3, 3, 4), kPaper);
            p.fillRect(QRectF(9, 9, 3, 4), kPaper);
            p.drawLine(QPointF(4.5, 3), QPointF(4.5, 7));
            p.drawLine(QPointF(6.5, 3), QPointF(6.5, 7));
            p.drawArc(QRectF(8.5, 9, 3, 4), 100 * 16, 160 * 16);
            p.drawArc(QRectF(9.5, 9, 3, 4), -80 * 16, 160 * 16);
        };
    case PaneId::UserMap: return [](QPainter& p) { Rack(p); };
    case PaneId::Comments:
        return [](QPainter& p) {
            p.setPen(Pen(kInk));
            p.setBrush(QColor(255, 250, 200));
            p.drawPolygon(QPolygonF({{1.5, 2.5}, {14.5, 2.5}, {14.5, 10.5}, {7, 10.5}, {3.5, 14}, {4.5, 10.5}, {1.5, 10.5}}));
            p.setPen(Pen(kGrey));
            p.drawLine(QPointF(4, 5), QPointF(12, 5));
            p.drawLine(QPointF(4, 8), QPointF(10, 8));
        };
    case PaneId::Status:
        return [](QPainter& p) {
            p.setPen(Pen(kInk));
            p.setBrush(kPaper);
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            p.fillRect(QRectF(3, 9, 2, 5), kGreen);
            p.fillRect(QRectF(6, 6, 2, 8), kBlue);
            p.fillRect(QRectF(9, 4, 2, 10), kRed);
            p.fillRect(QRectF(12, 7, 2, 7), kYellow);
        };
    case PaneId::Usage:
        return [](QPainter& p) {
            Page(p);
            p.setPen(Pen(kBlue));
            for (int y = 5; y <= 12; y += 3)
                p.drawLine(QPointF(5, y + 0.5), QPointF(10, y + 0.5));
        };
    case PaneId::Find:
        return [](QPainter& p) {
            p.setPen(QPen(kInk, 1.6));
            p.setBrush(QColor(200, 225, 250));
            p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
            p.setPen(QPen(kInk, 2.4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
        };
    case PaneId::Output:
        return [](QPainter& p) {
            p.setPen(Pen(kInk));
            p.setBrush(QColor(30, 30, 40));
            p.drawRect(QRectF(1.5, 2.5, 13, 11));
            p.setPen(Pen(QColor(120, 230, 120)));
            p.drawLine(QPointF(3.5, 5.5), QPointF(9.5, 5.5));
            p.drawLine(QPointF(3.5, 8.5), QPointF(11.5, 8.5));
            p.drawLine(QPointF(3.5, 11.5), QPointF(7.5, 11.5));
        };
    default: return {};
    }
}

// The project tree's pictures.

// Another picture of the program at the density of the one being drawn.
QPixmap At(const QIcon& icon, const QPainter& p, int size)
{
    // The pixmap is requested at the device pixel ratio of the pixmap being painted. A tree
    // picture drawn at 2.0 therefore takes the icon's 2.0 version rather than an enlarged 1.0 one.
    const qreal dpr = p.device()->devicePixelRatioF();
    return icon.pixmap(QSize(size, size), dpr);
}

// The icon is copied into the lambda, so the Draw can outlive the caller's icon. A null source
// rect draws the whole pixmap into the target rect.
Draw FromIcon(const QIcon& icon)
{
    return
        [icon](QPainter& p) { p.drawPixmap(QRectF(0, 0, treepic::kSize, treepic::kSize), At(icon, p, 16), QRectF()); };
}

// A small function block: a box with a letter, as the ladder draws one.
void Block(QPainter& p, QRectF r, const QColor& fill)
{
    // The two blue lines of different length stand for text inside the block.
    p.setPen(Pen(kInk));
    p.setBrush(fill);
    p.drawRect(r);
    p.setPen(Pen(kBlue));
    p.drawLine(QPointF(r.left() + 2, r.top() + 2.5), QPointF(r.right() - 2, r.top() + 2.5));
    p.drawLine(QPointF(r.left() + 2, r.top() + 4.5), QPointF(r.right() - 3, r.top() + 4.5));
}

// There are 16 points, 22.5 degrees apart, alternating between `outer` and `outer - 1.8`, which
// gives 8 teeth. For outer 7 at (8, 8) the tips sit at radius 7 and the valleys at 5.2. The paper
// hub has a radius of outer / 3, about 2.33.
void Gear(QPainter& p, QPointF c, qreal outer, const QColor& fill)
{
    p.setPen(Pen(kInk));
    p.setBrush(fill);
    QPolygonF teeth;
    for (int i = 0; i < 16; ++i) {
        const qreal a = i * 3.14159265 / 8;
        const qreal r = (i % 2 == 0) ? outer : outer - 1.8;
        teeth << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
    p.drawPolygon(teeth);
    p.setBrush(kPaper);
    p.drawEllipse(c, outer / 3, outer / 3);
}

// A rack base seen from the front: one bar per slot.
void RackBase(QPainter& p, int slotCount)
{
    p.setPen(Pen(kInk));
    p.setBrush(kRackBase);
    p.drawRect(QRectF(0.5, 3.5, 15, 9));
    // The 14 units are split evenly between the CPU and the slots. For 4 slots each share is 2.8:
    // the CPU covers x 1.5 to 4.3, and slot s starts at 1.5 + (s + 1) * 2.8 + 0.5 with a width of
    // 1.8, so the last slot ends at 15.0. Eight slots give shares of about 1.56 and bars about
    // 0.56 wide.
    const qreal width = 14.0 / (slotCount + 1);
    p.fillRect(QRectF(1.5, 4.5, width, 7.5), kBlue);  // the CPU
    for (int s = 0; s < slotCount; ++s) p.fillRect(QRectF(1.5 + (s + 1) * width + 0.5, 5.5, width - 1, 6), kGreen);
}

// Indexes 0 to 24 are fixed numbers, and the later cases use treepic's named constants. Any other
// index gets an empty Draw, which ProjectTreePicture turns into a null pixmap.
Draw TreeDraw(int index)
{
    switch (index) {
        case 0:  // Project
            return [](QPainter& p) {
                Folder(p, 14.5, QColor(120, 160, 220));
                // The ladder pane's picture, at 10 units, sits over the lower right of a blue
                // folder. At fetches it at the painter's density.
                p.drawPixmap(QRectF(6, 5, 10, 10), At(PaneIcon(PaneId::Ladder), p, 10), QRectF());
            };
        case 1: return [](QPainter& p) { Gear(p, QPointF(8, 8), 7, kYellow); };
        case 2: return FromIcon(ButtonIcon(ButtonPicture::PcPort));
        case 3:
            return [](QPainter& p) {
                // The PC port picture fills the cell, and a small gear at (11.5, 11.5) is drawn
                // over its lower right corner.
                p.drawPixmap(QRectF(0, 0, 16, 16), At(ButtonIcon(ButtonPicture::PcPort), p, 16), QRectF());
                Gear(p, QPointF(11.5, 11.5), 4.5, kYellow);
            };
        case 4: return FromIcon(PaneIcon(PaneId::Config));
        case 5: return FromIcon(PaneIcon(PaneId::Ladder));
        case 6:  // Tool: a toolbox
            return [](QPainter& p) {
                p.setPen(Pen(kInk));
                p.setBrush(QColor(200, 60, 50));
                p.drawRect(QRectF(1.5, 5.5, 13, 8));
                p.setBrush(Qt::NoBrush);
                p.drawRect(QRectF(5.5, 2.5, 5, 3));
                p.drawLine(QPointF(1.5, 8.5), QPointF(14.5, 8.5));
                p.fillRect(QRectF(7, 8, 2, 2), kYellow);
            };
        case 7: return FromIcon(PaneIcon(PaneId::UserMap));
        case 8: return FromIcon(PaneIcon(PaneId::Status));
        case 9: return FromIcon(PaneIcon(PaneId::Latch));
        case 10: return [](QPainter& p) { Folder(p, 14.5); };
        case 11: return FromIcon(PaneIcon(PaneId::Comments));
        case 12: return FromIcon(PaneIcon(PaneId::Usage));
        case 13: return FromIcon(PaneIcon(PaneId::Find));
        case 14: return FromIcon(PaneIcon(PaneId::Output));
        case 15:  // Instruction: a book
            return [](QPainter& p) {
                p.setPen(Pen(kInk));
                p.setBrush(kBlue);
                p.drawRect(QRectF(2.5, 1.5, 11, 13));
                p.setBrush(kPaper);
                p.drawRect(QRectF(4.5, 1.5, 9, 11));
                p.setPen(Pen(kBlue));
                p.drawLine(QPointF(6, 4.5), QPointF(12, 4.5));
                p.drawLine(QPointF(6, 7.5), QPointF(11, 7.5));
            };
        case 16:  // Bit Logic: a contact beside a coil
            return [](QPainter& p) {
                p.setPen(Pen(kInk));
                p.drawLine(QPointF(0, 8.5), QPointF(3, 8.5));
                p.drawLine(QPointF(3.5, 5), QPointF(3.5, 12));
                p.drawLine(QPointF(6.5, 5), QPointF(6.5, 12));
                p.drawLine(QPointF(7, 8.5), QPointF(9, 8.5));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(QRectF(9.5, 5.5, 5, 6));
            };
        // Seven consecutive indexes map to seven consecutive tool pictures. For example, index 19
        // gives LadderTool(2), two values past OpenContact.
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
        case 22:
        case 23:
            // The element tools in the order of their bar: Open Contact .. Down Pulse Coil.
            return FromIcon(ButtonIcon(LadderTool(index - 17)));
        case 24: return FromIcon(ButtonIcon(ButtonPicture::Function));
        // A plain yellow folder with a small function block over its lower right.
        case treepic::FunctionGroup:
            return [](QPainter& p) {
                Folder(p, 14.5);
                Block(p, QRectF(7.5, 7.5, 7, 7), kPaper);
            };
        case treepic::FunctionEntry:
            return [](QPainter& p) { Block(p, QRectF(3.5, 2.5, 9, 11), QColor(235, 240, 250)); };
        case treepic::Rack4: return [](QPainter& p) { RackBase(p, 4); };
        case treepic::Rack6: return [](QPainter& p) { RackBase(p, 6); };
        case treepic::RackOther: return [](QPainter& p) { RackBase(p, 8); };
        case treepic::Drop:  // a station: a cabinet with a rack in it
            return [](QPainter& p) {
                p.setPen(Pen(kInk));
                p.setBrush(kStation);
                p.drawRect(QRectF(1.5, 1.5, 13, 13));
                p.setBrush(kRackBase);
                p.drawRect(QRectF(3.5, 4.5, 9, 4));
                p.drawRect(QRectF(3.5, 10.5, 9, 2));
                p.fillRect(QRectF(4, 5, 2, 3.5), kBlue);
                p.fillRect(QRectF(7, 5.5, 1.5, 3), kGreen);
                p.fillRect(QRectF(9.5, 5.5, 1.5, 3), kGreen);
            };
        default: return {};
    }
}

}  // namespace

// The pixmap is made in device pixels, round(size * dpr), and then marked with dpr so its logical
// size stays `size`. For example, 16 x 15 at 3.0 gives 48 x 45 device pixels. The transparent fill
// keeps everything outside the drawing see-through.
QPixmap DrawnPixmap(const std::function<void(QPainter&)>& draw, QSize size, qreal dpr, bool antialias)
{
    QPixmap pm(QSize(qRound(size.width() * dpr), qRound(size.height() * dpr)));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, antialias);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // This maps the 16 x 16 grid onto the logical size. For 16 x 15 the vertical scale is 15 / 16
    // = 0.9375, so the drawing is squashed slightly rather than cropped.
    p.scale(size.width() / 16.0, size.height() / 16.0);
    draw(p);
    // Ending the painter finishes painting before the pixmap is returned.
    p.end();
    return pm;
}

// Gives the largest of the application's ratio and every screen's ratio. A picture drawn at it is
// never coarser than any screen needs. With no screens listed, the result is the application's
// ratio, or 1.0 without an application object.
qreal ScreenPixelRatio()
{
    qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    for (const QScreen* screen : QGuiApplication::screens()) ratio = std::max(ratio, screen->devicePixelRatio());
    return ratio;
}

// The result is OpenContact plus n in the enum's order. There is no range check, so an n outside
// the ladder tools gives some other ButtonPicture or a value no case matches.
ButtonPicture LadderTool(int n) { return static_cast<ButtonPicture>(static_cast<int>(ButtonPicture::OpenContact) + n); }

// Every call draws the picture again at all nine sizes and densities.
QIcon ButtonIcon(ButtonPicture picture)
{
    Draw draw = ButtonDraw(picture);
    return draw ? IconOf(draw) : QIcon();
}

QIcon PaneIcon(PaneId pane)
{
    Draw draw = PaneDraw(pane);
    return draw ? IconOf(draw) : QIcon();
}

// A rounded blue square with two white rails. Between them runs a rung broken by a contact whose
// plates stand at x 6 and 8.
QIcon ApplicationIcon()
{
    return IconOf([](QPainter& p) {
        p.setPen(Pen(kInk));
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
        p.setPen(Pen(kPaper, 1.4));
        p.drawLine(QPointF(3, 3), QPointF(3, 13));
        p.drawLine(QPointF(13, 3), QPointF(13, 13));
        // The rung stops at the contact's plates: the same drawing as the
        // desktop icon (packaging/icons/org.korvex.Korvex.svg).
        p.drawLine(QPointF(3, 8), QPointF(6, 8));
        // The right part of the rung starts at the second plate, leaving the gap between the
        // plates open.
        p.drawLine(QPointF(8, 8), QPointF(13, 8));
        p.drawLine(QPointF(6, 5.5), QPointF(6, 10.5));
        p.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
    });
}

QPixmap ProjectTreePicture(int index, qreal dpr)
{
    // The bounds check comes before TreeDraw, so an index below 0 or at kCount or above never
    // reaches the switch.
    const Draw draw = index >= 0 && index < treepic::kCount ? TreeDraw(index) : Draw();
    if (!draw)
        return {};
    // Hard edges at one device pixel a pixel, smooth ones when finer.
    return DrawnPixmap(draw, QSize(treepic::kSize, treepic::kSize), dpr, dpr > 1);
}

// Holds the tree picture at densities 1, 2 and 3, each of logical size kSize.
QIcon ProjectTreeIcon(int index)
{
    QIcon icon;
    for (qreal dpr : {1.0, 2.0, 3.0}) icon.addPixmap(ProjectTreePicture(index, dpr));
    return icon;
}

// Only 4 and 6 slots have their own pictures. Any other count, including 0 or 8, gets RackOther,
// which always draws 8 slots.
int RackPicture(int slotCount)
{
    switch (slotCount) {
        case 4: return treepic::Rack4;
        case 6: return treepic::Rack6;
        default: return treepic::RackOther;
    }
}

namespace usagepic {
namespace {

// Darker and plainer than the button pictures: black lines, navy marks.
const QColor kListInk(0, 0, 0);
const QColor kListBlue(0, 0, 160);
const QColor kListGreen(0, 140, 0);
const QColor kListRed(200, 0, 0);

// Lines lie on whole grid units and are drawn without antialiasing, so at density 1 each is one
// crisp pixel wide. A closed contact adds a blue slash across the plates.
void ListContact(QPainter& p, bool closed)
{
    p.setPen(QPen(kListInk, 1));
    p.drawLine(0, 8, 4, 8);
    p.drawLine(11, 8, 15, 8);
    p.drawLine(5, 3, 5, 13);
    p.drawLine(10, 3, 10, 13);
    if (closed) {
        p.setPen(QPen(kListBlue, 1));
        p.drawLine(11, 4, 4, 12);
    }
}

// The left arc starts at 90 degrees and the right at 270, and each sweeps 180, giving the two
// halves of a coil.
void ListCoil(QPainter& p, const QString& letter, int arrow)
{
    p.setPen(QPen(kListInk, 1));
    p.drawLine(0, 8, 2, 8);
    p.drawLine(13, 8, 15, 8);
    p.drawArc(QRect(2, 3, 6, 10), 90 * 16, 180 * 16);
    p.drawArc(QRect(7, 3, 6, 10), 270 * 16, 180 * 16);
    p.setPen(kListBlue);
    if (!letter.isEmpty()) {
        QFont f(QStringLiteral("Sans"));
        f.setPixelSize(8);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(4, 3, 8, 10), Qt::AlignCenter, letter);
    }
    // The sign of `arrow` picks the direction. For +1 the tip is at y 5 and the barbs start at 7,
    // pointing up. For -1 the tip is at 11 and the barbs start at 9, pointing down.
    if (arrow != 0) {
        p.drawLine(8, 5, 8, 11);
        const int tip = arrow > 0 ? 5 : 11;
        p.drawLine(6, tip + arrow * 2, 8, tip);
        p.drawLine(10, tip + arrow * 2, 8, tip);
    }
}

// Indexes 0 to 7 are the element marks that ContextPicture returns. 8 and 9 are padlocks, 10 is a
// grey ring, and 11 is a green dot. Any other index draws nothing, leaving a transparent picture.
void DrawPicture(QPainter& p, int index)
{
    switch (index) {
    case 0: ListContact(p, false); break;
    case 1: ListContact(p, true); break;
    case 2: ListCoil(p, QString(), 0); break;
    case 3: ListCoil(p, QStringLiteral("S"), 0); break;
    case 4: ListCoil(p, QStringLiteral("R"), 0); break;
    case 5: ListCoil(p, QString(), 1); break;
    case 6: ListCoil(p, QString(), -1); break;
    case 7:
        p.setPen(kListInk);
        p.setBrush(Qt::white);
        p.drawRect(3, 2, 9, 11);
        p.drawLine(0, 5, 3, 5);
        p.drawLine(12, 5, 15, 5);
        p.setPen(kListBlue);
        p.drawLine(5, 5, 10, 5);
        p.drawLine(5, 8, 10, 8);
        break;
    case 8:  // latch off: an open padlock
    case 9:  // latch on: a closed one
        // When latched (9) the padlock is red and its shackle arc sits lower, at top 2, with both
        // legs down to the body. When open (8) it is grey, its arc is raised to top 0, and only
        // its left leg reaches the body.
        p.setPen(QPen(index == 9 ? kListRed : kGrey, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRect(4, index == 9 ? 2 : 0, 8, 9), 0, 180 * 16);
        if (index == 9)
            p.drawLine(12, 6, 12, 8);
        p.drawLine(4, index == 9 ? 6 : 4, 4, 8);
        p.setPen(index == 9 ? kListRed : kGrey);
        p.setBrush(index == 9 ? kListRed : kGrey);
        p.drawRect(2, 8, 11, 6);
        break;
    case 10:
        p.setPen(kGrey);
        p.drawEllipse(4, 4, 7, 7);
        break;
    case 11:
        p.setPen(kListGreen);
        p.setBrush(kListGreen);
        p.drawEllipse(3, 3, 9, 9);
        break;
    default: break;
    }
}

}  // namespace

// Indexes outside 0 to kCount - 1 give a null pixmap. These marks are never antialiased, unlike
// the button pictures.
QPixmap Picture(int index, qreal dpr)
{
    if (index < 0 || index >= kCount)
        return {};
    return DrawnPixmap([index](QPainter& p) { DrawPicture(p, index); }, QSize(16, 16), dpr, false);
}

// The returned reference comes from PictureAtScreenDensity. The lambda lets it draw this index at
// whatever ratio it chooses.
const QPixmap& Picture(int index)
{
    return PictureAtScreenDensity(index, [index](qreal dpr) { return Picture(index, dpr); });
}

// Maps the first character of a context to one of the element marks 0 to 7: A and B are open and
// closed contacts, O is a coil, S and R are set and reset, U and D are up and down pulses, and F
// is a function. Any other character gives -1. Marks 8 to 11 are never returned here.
int ContextPicture(QChar first)
{
    switch (first.unicode()) {
    case u'A': return 0;
    case u'B': return 1;
    case u'O': return 2;
    case u'S': return 3;
    case u'R': return 4;
    case u'U': return 5;
    case u'D': return 6;
    case u'F': return 7;
    default: return -1;
    }
}

}  // namespace usagepic

namespace {

// An open padlock, or a closed one for a latched coil.
void Padlock(QPainter& p, bool on)
{
    const QColor ink = on ? QColor(170, 40, 30) : QColor(120, 120, 120);
    const QColor body = on ? QColor(235, 180, 60) : QColor(215, 215, 210);
    // The shackle: closed into the body when latched, lifted and open otherwise.
    QPainterPath shackle;
    // arcTo from 180 degrees sweeping -180 traces the top half of the circle from its left side to
    // its right side. Latched, both legs reach y 8, inside the body whose top is at 7.5. Open, the
    // arc is raised a unit and the right leg stops at 5, leaving a gap above the body.
    if (on) {
        shackle.moveTo(4.5, 8);
        shackle.lineTo(4.5, 5);
        shackle.arcTo(QRectF(4.5, 1.5, 7, 7), 180, -180);
        shackle.lineTo(11.5, 8);
    } else {
        shackle.moveTo(4.5, 8);
        shackle.lineTo(4.5, 3.5);
        shackle.arcTo(QRectF(4.5, 0.5, 7, 7), 180, -180);
        shackle.lineTo(11.5, 5);
    }
    p.setPen(QPen(ink, 1.6));
    p.setBrush(Qt::NoBrush);
    // The shackle is drawn before the body, so the filled body covers the bottoms of its legs.
    p.drawPath(shackle);
    p.setPen(QPen(ink, 1));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(2.5, 7.5, 11, 7.5), 1.2, 1.2);
    p.setPen(QPen(ink, 1.4));
    p.drawLine(QPointF(8, 10), QPointF(8, 12.5));
}

}  // namespace

// Drawn with antialiasing, unlike the usage list marks, on the same 16 x 16 grid.
QPixmap LatchPicture(bool on, qreal dpr)
{
    return DrawnPixmap([on](QPainter& p) { Padlock(p, on); }, QSize(16, 16), dpr, true);
}

// Follows the same route as usagepic::Picture(int), with the lambda drawing the padlock at the
// ratio PictureAtScreenDensity asks for.
const QPixmap& LatchPicture(bool on)
{
    return PictureAtScreenDensity(on, [on](qreal dpr) { return LatchPicture(on, dpr); });
}
