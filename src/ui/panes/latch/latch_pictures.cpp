/*
 * Paints the coil padlock on a 16 x 16 canvas: closed and coloured when on, grey with the shackle
 * lifted when off. One overload renders it at a given pixel density; the other obtains it through
 * PictureAtScreenDensity at the screen's density.
 */
#include "ui/panes/latch/latch_pictures.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/shell/icons.h"

namespace {

void Draw(QPainter& p, bool on)
{
    const QColor ink = on ? QColor(170, 40, 30) : QColor(120, 120, 120);
    const QColor body = on ? QColor(235, 180, 60) : QColor(215, 215, 210);
    // The shackle: closed into the body when latched, lifted and open otherwise.
    QPainterPath shackle;
    if (on) {
        shackle.moveTo(4.5, 8);
        shackle.lineTo(4.5, 5);
        shackle.arcTo(QRectF(4.5, 1.5, 7, 7), 180, -180);
        shackle.lineTo(11.5, 8);
    } else {
        shackle.moveTo(4.5, 8);
        shackle.lineTo(4.5, 3.5);
        shackle.arcTo(QRectF(4.5, 0.5, 7, 7), 180, -180);
        // The open shackle's right leg stops at y 5, short of the body's top at 7.5, which leaves
        // the gap that shows it unlocked.
        shackle.lineTo(11.5, 5);
    }
    p.setPen(QPen(ink, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shackle);
    p.setPen(QPen(ink, 1));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(2.5, 7.5, 11, 7.5), 1.2, 1.2);
    p.setPen(QPen(ink, 1.4));
    p.drawLine(QPointF(8, 10), QPointF(8, 12.5));
}

}  // namespace

QPixmap LatchPicture(bool on, qreal dpr)
{
    return DrawnPixmap([on](QPainter& p) { Draw(p, on); }, QSize(16, 16), dpr, true);
}

const QPixmap& LatchPicture(bool on)
{
    return PictureAtScreenDensity(on, [on](qreal dpr) { return LatchPicture(on, dpr); });
}
