#pragma once
// Colours and small drawing steps of the owner-drawn list panes (latch coil
// editors, I/O map, status pages). The list colours are the ladder palette's
// (ui/render/ladder_palette.h) in the three sets a list uses: A normal, B the
// row under the cursor, C the cell under the cursor.

#include <QColor>
#include <QRect>
#include <QString>

#include "ui/render/ladder_palette.h"

class QPainter;
class QWidget;

namespace listdraw {

enum class Set { A = 0, B = 1, C = 2 };

// Palette roles of the lists.
inline constexpr int ReferenceText = render::colour::Reference;
inline constexpr int ValueText = render::colour::Value;
inline constexpr int CommentText = render::colour::Comment;
inline constexpr int CellFill = render::colour::ListCellFill;
inline constexpr int ReferenceFill = render::colour::ListReferenceFill;
inline constexpr int GridLine = render::colour::ListGridLine;
inline constexpr int CursorOutline = render::colour::ListCursorOutline;
inline constexpr int Text = render::colour::ListText;

// Palette colour `index` in the ladder colour set of the same letter; black
// outside the palette.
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
