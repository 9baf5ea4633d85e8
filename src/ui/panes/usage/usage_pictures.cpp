/*
 * Draws the usage pictures with a QPainter on a 16 x 16 canvas. Draw picks the drawing by index
 * and uses shared helpers for contacts and coils. Picture hands that drawing to DrawnPixmap,
 * either at a given device-pixel ratio or, through PictureAtScreenDensity, at the screen's.
 * ContextPicture maps the first letter of a context text to one of the ladder-element indices 0 to
 * 7. An index outside 0 to kCount - 1 gives an empty pixmap from the ratio-taking Picture.
 */
#include "ui/panes/usage/usage_pictures.h"

#include <QPainter>

#include "ui/shell/icons.h"

namespace usagepic {
namespace {

const QColor kInk(0, 0, 0);
const QColor kBlue(0, 0, 160);
const QColor kGreen(0, 140, 0);
const QColor kRed(200, 0, 0);
const QColor kGrey(150, 150, 150);

// Two vertical plates at x 5 and 10 with leads out to the canvas edges at y 8; a closed contact
// adds a blue diagonal across the gap.
void Contact(QPainter& p, bool closed)
{
    p.setPen(QPen(kInk, 1));
    p.drawLine(0, 8, 4, 8);
    p.drawLine(11, 8, 15, 8);
    p.drawLine(5, 3, 5, 13);
    p.drawLine(10, 3, 10, 13);
    if (closed) {
        p.setPen(QPen(kBlue, 1));
        p.drawLine(11, 4, 4, 12);
    }
}

// The coil is two half-ellipse arcs between short leads. A letter is set inside in 8-pixel bold
// type, and a nonzero arrow adds a shaft whose head points up for positive and down for negative.
void Coil(QPainter& p, const QString& letter, int arrow)
{
    p.setPen(QPen(kInk, 1));
    p.drawLine(0, 8, 2, 8);
    p.drawLine(13, 8, 15, 8);
    // Qt arc angles are in sixteenths of a degree: the left half runs from 90 through 270 degrees,
    // the right half from 270 through 90.
    p.drawArc(QRect(2, 3, 6, 10), 90 * 16, 180 * 16);
    p.drawArc(QRect(7, 3, 6, 10), 270 * 16, 180 * 16);
    p.setPen(kBlue);
    if (!letter.isEmpty()) {
        QFont f(QStringLiteral("Sans"));
        f.setPixelSize(8);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(4, 3, 8, 10), Qt::AlignCenter, letter);
    }
    if (arrow != 0) {
        p.drawLine(8, 5, 8, 11);
        const int tip = arrow > 0 ? 5 : 11;
        // The head's arms start two pixels back from the tip. For arrow 1 the tip is at y 5 and
        // the arms start at y 7; for arrow -1 the tip is at y 11 and the arms start at y 9.
        p.drawLine(6, tip + arrow * 2, 8, tip);
        p.drawLine(10, tip + arrow * 2, 8, tip);
    }
}

void Draw(QPainter& p, int index)
{
    switch (index) {
    case 0: Contact(p, false); break;
    case 1: Contact(p, true); break;
    case 2: Coil(p, QString(), 0); break;
    case 3: Coil(p, QStringLiteral("S"), 0); break;
    case 4: Coil(p, QStringLiteral("R"), 0); break;
    case 5: Coil(p, QString(), 1); break;
    case 6: Coil(p, QString(), -1); break;
    case 7:
        p.setPen(kInk);
        p.setBrush(Qt::white);
        p.drawRect(3, 2, 9, 11);
        p.drawLine(0, 5, 3, 5);
        p.drawLine(12, 5, 15, 5);
        p.setPen(kBlue);
        p.drawLine(5, 5, 10, 5);
        p.drawLine(5, 8, 10, 8);
        break;
    case 8:  // latch off: an open padlock
    case 9:  // latch on: a closed one
        // Both padlocks share one drawing. The closed one is red, with its shackle lowered to y 2
        // and a right leg closing it; the open one is grey, with the shackle raised to y 0 and
        // only the left leg.
        p.setPen(QPen(index == 9 ? kRed : kGrey, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRect(4, index == 9 ? 2 : 0, 8, 9), 0, 180 * 16);
        if (index == 9)
            p.drawLine(12, 6, 12, 8);
        p.drawLine(4, index == 9 ? 6 : 4, 4, 8);
        p.setPen(index == 9 ? kRed : kGrey);
        p.setBrush(index == 9 ? kRed : kGrey);
        p.drawRect(2, 8, 11, 6);
        break;
    case 10:
        p.setPen(kGrey);
        p.drawEllipse(4, 4, 7, 7);
        break;
    case 11:
        p.setPen(kGreen);
        p.setBrush(kGreen);
        p.drawEllipse(3, 3, 9, 9);
        break;
    // Unknown indices draw nothing, leaving the pixmap as DrawnPixmap prepared it.
    default: break;
    }
}

}  // namespace

QPixmap Picture(int index, qreal dpr)
{
    // Checked here because Draw would otherwise yield a blank picture instead of an empty one.
    if (index < 0 || index >= kCount)
        return {};
    return DrawnPixmap([index](QPainter& p) { Draw(p, index); }, QSize(16, 16), dpr, false);
}

const QPixmap& Picture(int index)
{
    return PictureAtScreenDensity(index, [index](qreal dpr) { return Picture(index, dpr); });
}

int ContextPicture(QChar first)
{
    // Letters other than the eight listed, lower case included, give -1, and callers then skip the
    // picture.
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
