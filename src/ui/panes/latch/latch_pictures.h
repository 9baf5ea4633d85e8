#pragma once
// Pictures 8 (latch off) and 9 (latch on) of the reference picture list:
// 16 x 16, an open and a closed padlock.

#include <QPixmap>

// At the screen's pixel density (16 x 16 pixels whatever the density).
const QPixmap& LatchPicture(bool on);
// At `dpr` device pixels a pixel.
QPixmap LatchPicture(bool on, qreal dpr);
