#pragma once
// The 16 x 16 pictures of the usage views, drawn in code: 0 open contact,
// 1 close contact, 2 coil, 3 set coil, 4 reset coil, 5 up pulse coil,
// 6 down pulse coil, 7 function block, 8 latch off, 9 latch on, 10 not-used
// mark, 11 used mark.

#include <QPixmap>

namespace usagepic {
inline constexpr int kCount = 12;
inline constexpr int LatchOff = 8;
inline constexpr int LatchOn = 9;
inline constexpr int NotUsed = 10;
inline constexpr int Used = 11;

// At the screen's pixel density (16 x 16 pixels whatever the density).
const QPixmap& Picture(int index);
// At `dpr` device pixels a pixel.
QPixmap Picture(int index, qreal dpr);
// The picture of a context text by its first letter (A, B, O, S, R, U, D, F); -1 for none.
int ContextPicture(QChar first);
}  // namespace usagepic
