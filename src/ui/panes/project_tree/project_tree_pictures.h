#pragma once
// The 31 pictures of the project tree, 16 x 16 each. Many reuse the
// program's toolbar and pane pictures, so an item looks like the command or
// pane it opens. They are drawn straight onto transparency at the screen's
// pixel density: a colour key would leave its colour in every blended edge.

#include <QIcon>
#include <QPixmap>

namespace treepic {
inline constexpr int kCount = 31;
inline constexpr int kSize = 16;
// Pictures of the generated items.
inline constexpr int FunctionGroup = 25;
inline constexpr int FunctionEntry = 26;
inline constexpr int Rack4 = 27;
inline constexpr int Rack6 = 28;
inline constexpr int RackOther = 29;
inline constexpr int Drop = 30;
}  // namespace treepic

// One picture, 16 x 16 pixels at `dpr` device pixels each; null outside 0 .. kCount - 1.
QPixmap ProjectTreePicture(int index, qreal dpr = 1.0);
// The picture of an item: drawn at one, two and three device pixels a pixel.
QIcon ProjectTreeIcon(int index);
// The rack picture for a slot count: 4 -> 27, 6 -> 28, anything else -> 29.
int RackPicture(int slotCount);
