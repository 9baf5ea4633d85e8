/*
 * Draws the project tree's item pictures with QPainter on a 16 x 16 logical grid. Picture maps an
 * index to a drawing function: either a shape built from the helpers here, or a program icon
 * redrawn at the painter's density. ProjectTreePicture bounds-checks the index and renders that
 * function into a pixmap at one density. ProjectTreeIcon collects three densities into one icon,
 * and RackPicture maps a slot count to a rack index. Coordinates ending in .5 put a one-pixel
 * outline on a single pixel row or column at density 1.
 */
#include "ui/panes/project_tree/project_tree_pictures.h"

#include <QPainter>
#include <cmath>
#include <functional>

#include "ui/shell/command_ids.h"
#include "ui/shell/icons.h"

namespace {

// Shared palette: kInk outlines every shape, kBase fills rack bodies and kPaper fills hubs and
// pages.
const QColor kInk(40, 40, 40);
const QColor kBlue(30, 90, 180);
const QColor kGreen(20, 140, 60);
const QColor kYellow(240, 200, 80);
const QColor kPaper(255, 255, 255);
const QColor kBase(225, 220, 200);

using Draw = std::function<void(QPainter&)>;

// A one-pixel solid pen whose square caps and mitre joins keep line ends and polygon corners
// square instead of rounded.
QPen Pen(const QColor& c)
{
    return QPen(c, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

// Another picture of the program at the density of the one being drawn.
QPixmap At(const QIcon& icon, const QPainter& p, int size)
{
    // The icon is asked for a pixmap at the device's own ratio, so it arrives at the target
    // density and is not enlarged from a 1x picture.
    const qreal dpr = p.device()->devicePixelRatioF();
    return icon.pixmap(QSize(size, size), dpr);
}

// The icon is captured by value, so the returned function stays usable after the caller's QIcon is
// gone. It is fetched at 16 and drawn over the whole square.
Draw FromIcon(const QIcon& icon)
{
    return
        [icon](QPainter& p) { p.drawPixmap(QRectF(0, 0, treepic::kSize, treepic::kSize), At(icon, p, 16), QRectF()); };
}

// The back with its tab at the upper left is drawn first. The front flap, 15% lighter, is drawn
// second so it covers the back's lower part.
void Folder(QPainter& p, const QColor& body = kYellow)
{
    p.setPen(Pen(kInk));
    p.setBrush(body);
    p.drawPolygon(QPolygonF({{1.5, 3.5}, {6.5, 3.5}, {7.5, 5.5}, {14.5, 5.5}, {14.5, 13.5}, {1.5, 13.5}}));
    p.setBrush(body.lighter(115));
    p.drawPolygon(QPolygonF({{1.5, 13.5}, {3.5, 7.5}, {15.5, 7.5}, {14.5, 13.5}}));
}

// A small function block: a box with a letter, as the ladder draws one.
void Block(QPainter& p, QRectF r, const QColor& fill)
{
    p.setPen(Pen(kInk));
    p.setBrush(fill);
    p.drawRect(r);
    p.setPen(Pen(kBlue));
    // Two blue strokes near the top stand for text; the second ends one pixel shorter.
    p.drawLine(QPointF(r.left() + 2, r.top() + 2.5), QPointF(r.right() - 2, r.top() + 2.5));
    p.drawLine(QPointF(r.left() + 2, r.top() + 4.5), QPointF(r.right() - 3, r.top() + 4.5));
}

void Gear(QPainter& p, QPointF c, qreal outer, const QColor& fill)
{
    p.setPen(Pen(kInk));
    p.setBrush(fill);
    QPolygonF teeth;
    // Sixteen points at steps of pi/8 alternate between the outer radius and 1.8 less, which gives
    // eight teeth. For outer 7 at (8, 8), the tips sit at radius 7, the roots at 5.2 and the paper
    // hub at about 2.33.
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
    p.setBrush(kBase);
    p.drawRect(QRectF(0.5, 3.5, 15, 9));
    // The inner 14 pixels split into slotCount + 1 equal bars, the first for the CPU. With 4 slots
    // each bar is 2.8 wide: the CPU spans 1.5 to 4.3, and the last slot runs from 1.5 + 4 x 2.8 +
    // 0.5 = 13.2 to 15.0, inside the frame's edge at 15.5.
    const qreal width = 14.0 / (slotCount + 1);
    p.fillRect(QRectF(1.5, 4.5, width, 7.5), kBlue);  // the CPU
    for (int s = 0; s < slotCount; ++s) p.fillRect(QRectF(1.5 + (s + 1) * width + 0.5, 5.5, width - 1, 6), kGreen);
}

Draw Picture(int index)
{
    // Indices 0 to 24 are plain numbers and 25 to 30 are the named treepic constants. An empty
    // function means no picture.
    switch (index) {
        case 0:  // Project
            return [](QPainter& p) {
                Folder(p, QColor(120, 160, 220));
                // The ladder pane icon is fetched at 10 pixels so it lands unscaled on the lower
                // right of the blue folder.
                p.drawPixmap(QRectF(6, 5, 10, 10), At(PaneIcon(PaneId::Ladder), p, 10), QRectF());
            };
        case 1: return [](QPainter& p) { Gear(p, QPointF(8, 8), 7, kYellow); };
        case 2: return FromIcon(CommandIcon(cmd::PcPort));
        case 3:
            return [](QPainter& p) {
                // The port icon gets a small gear over its corner; its teeth reach 11.5 + 4.5 =
                // 16, the edge of the square.
                p.drawPixmap(QRectF(0, 0, 16, 16), At(CommandIcon(cmd::PcPort), p, 16), QRectF());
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
        case 10: return [](QPainter& p) { Folder(p); };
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
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
        case 22:
        case 23:
            // The element tools in ElementKind order of the toolbar: Open Contact .. Down Pulse Coil.
            return FromIcon(CommandIcon(cmd::ToolFirst + 1 + (index - 17)));
        // Continues the run above, so indices 17 to 24 show commands ToolFirst + 1 to ToolFirst +
        // 8 in order.
        case 24: return FromIcon(CommandIcon(cmd::ToolFirst + 8));
        case treepic::FunctionGroup:
            return [](QPainter& p) {
                Folder(p);
                Block(p, QRectF(7.5, 7.5, 7, 7), kPaper);
            };
        case treepic::FunctionEntry:
            return [](QPainter& p) { Block(p, QRectF(3.5, 2.5, 9, 11), QColor(235, 240, 250)); };
        // The three rack pictures differ only in their bar count; RackOther is drawn with 8 slots.
        case treepic::Rack4: return [](QPainter& p) { RackBase(p, 4); };
        case treepic::Rack6: return [](QPainter& p) { RackBase(p, 6); };
        case treepic::RackOther: return [](QPainter& p) { RackBase(p, 8); };
        case treepic::Drop:  // a station: a cabinet with a rack in it
            return [](QPainter& p) {
                p.setPen(Pen(kInk));
                p.setBrush(QColor(200, 215, 235));
                p.drawRect(QRectF(1.5, 1.5, 13, 13));
                p.setBrush(kBase);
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

QPixmap ProjectTreePicture(int index, qreal dpr)
{
    // Indices outside 0 .. kCount - 1 never reach Picture. They, and any index Picture has no
    // drawing for, give an empty Draw and so a null pixmap.
    const Draw draw = index >= 0 && index < treepic::kCount ? Picture(index) : Draw();
    if (!draw)
        return {};
    // Hard edges at one device pixel a pixel, smooth ones when finer.
    return DrawnPixmap(draw, QSize(treepic::kSize, treepic::kSize), dpr, dpr > 1);
}

QIcon ProjectTreeIcon(int index)
{
    QIcon icon;
    // At 16 x 16 logical pixels this adds 16, 32 and 48 pixel versions, so QIcon can give 1x, 2x
    // and 3x screens a picture of their own size.
    for (qreal dpr : {1.0, 2.0, 3.0}) icon.addPixmap(ProjectTreePicture(index, dpr));
    return icon;
}

int RackPicture(int slotCount)
{
    // Only 4 and 6 have their own pictures; 8, 0 and every other count show RackOther.
    switch (slotCount) {
        case 4: return treepic::Rack4;
        case 6: return treepic::Rack6;
        default: return treepic::RackOther;
    }
}
