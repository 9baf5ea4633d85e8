#pragma once
// Pictures 8 (latch off) and 9 (latch on) of the reference picture list:
// 16 x 16, an open and a closed padlock.

#include <QPixmap>

const QPixmap& LatchPicture(bool on);
