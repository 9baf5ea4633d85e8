#pragma once
// Colours and small drawing steps of the owner-drawn list panes (latch coil
// editors, I/O map, status pages). The list colours are palette entries
// 19..24 of the ladder palette plus its reference text colour 14, in the
// three sets a list uses: A normal, B the row under the cursor, C the cell
// under the cursor.

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;
class QWidget;

namespace listdraw {

enum class Set { A = 0, B = 1, C = 2 };

// Palette roles of the lists.
inline constexpr int ReferenceText = 14;
inline constexpr int ValueText = 16;
inline constexpr int CommentText = 17;
inline constexpr int CellFill = 19;
inline constexpr int ReferenceFill = 20;
inline constexpr int GridLine = 21;
inline constexpr int CursorOutline = 22;
inline constexpr int Text = 23;

// Colour `index` (14, 16, 17, 19 .. 24) of a set; black for other indexes.
QColor Colour(Set set, int index);
// The set of a cell: C for the selected cell, B for the rest of the selected row, A elsewhere.
Set SetOf(int row, int column, int selectedRow, int selectedColumn);

// A one-pixel line along the cell's right and bottom edges in colour 21 of set A.
void GridLines(QPainter& p, const QRect& cell);
// Fills the cell (grid lines excluded) and outlines it: colour 22 for the
// selected cell, the fill colour 19 otherwise.
void FilledCell(QPainter& p, const QRect& cell, Set set, int fill, bool selected);
// Text 4 pixels in from both sides, one line, vertically centred, with an
// ellipsis when it does not fit; returns the width the text took.
int CellText(QPainter& p, const QRect& cell, const QString& text, const QColor& colour);
// The push button of column 0 (pushed on the selected row).
void PushButton(QPainter& p, const QRect& cell, bool pushed, const QWidget* widget);

}  // namespace listdraw
