#pragma once
// How the ladder view turns points and cursor keys into the editor's
// selection: select at a point, extend to a point (Shift+click, drag), the
// cursor moves, and the cell box used to scroll the cursor into sight.
// Points are in ladder coordinates. The caller holds DataLock.

#include <QPoint>
#include <QRect>

#include "core/project/project_data.h"
#include "ui/render/ladder_palette.h"

namespace ladderview {

// Where the last selection gesture started and where it is now.
struct DragAnchor {
    QPoint anchor{-1, -1};
    QPoint end{-1, -1};
    bool dragging = false;
};

// A left click with the Select tool (or any tool): a new gesture at p.
void SelectAt(korvex::ProjectData& p, const render::ScaleGeometry& g, DragAnchor& drag, QPoint point);
// Shift+click and drag: the selection between the anchor and p.
void ExtendTo(korvex::ProjectData& p, const render::ScaleGeometry& g, DragAnchor& drag, QPoint point);

// What a double-click at p asks for: the element's edit (Space), the
// network comment (C), or nothing.
enum class DoubleClick { None, EditElement, EditComment };
DoubleClick ClassifyDoubleClick(const korvex::ProjectData& p, const render::ScaleGeometry& g, QPoint point);

enum class Move { Up, Down, Left, Right, Home, End, First, Last };
// Moves the cursor; the area becomes the cursor cell, widened over blocks.
// False (nothing changed) unless one network is selected with valid cells.
bool MoveCursor(korvex::ProjectData& p, Move move);

// When the cursor stands on a lower row of a function block, moves it to the
// block's top cell (the area already covers the block). True when it moved.
bool CursorToBlockTop(korvex::ProjectData& p);

// Moves the cursor, in its column, to the cell row whose middle is nearest
// ladder y `target` among the rows lying wholly between `top` and `bottom`
// (the view), or nearest of all rows when none fits. False without a cursor.
bool CursorToRowNear(korvex::ProjectData& p, const render::ScaleGeometry& g, int target, int top, int bottom);

// The network holding ladder y (clamped to the first and last); -1 without networks.
int NetworkAtY(const korvex::ProjectData& p, const render::ScaleGeometry& g, int y);

// The cursor cell's box in ladder coordinates; empty without a cursor.
QRect CursorBox(const korvex::ProjectData& p, const render::ScaleGeometry& g);

}  // namespace ladderview
