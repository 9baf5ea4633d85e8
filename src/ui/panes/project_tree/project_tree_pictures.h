#pragma once
// The 31 pictures of the project tree, 16 x 16 each, side by side on one
// strip whose magenta (255, 0, 255) pixels are transparent. Many reuse the
// program's toolbar and pane pictures, so an item looks like the command or
// pane it opens.

#include <QImage>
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

// The strip: kCount x 16 by 16 pixels on magenta.
const QImage& ProjectTreeStrip();
// One picture with the magenta pixels made transparent.
QPixmap ProjectTreePicture(int index);
// The rack picture for a slot count: 4 -> 27, 6 -> 28, anything else -> 29.
int RackPicture(int slotCount);
