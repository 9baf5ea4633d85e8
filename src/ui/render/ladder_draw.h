#pragma once
// Drawing the ladder program into any QPainter: the view paints the visible
// part through it, printing draws pages through it, tests probe its pixels.
// It only reads the project, the view options and the online caches.

#include <QPainter>
#include <QRect>
#include <cstddef>

#include "core/project/project_data.h"

namespace render {

// The view options a drawing reads, taken once per paint.
struct DrawOptions {
    int scaleIndex = 0;
    bool showReference = true;
    bool showComment = true;
    int numberFormat = 0;
    bool debugMode = false;  // ShowLinkWarnings: block titles show their pulse slot
    // The worker that holds the project waits for this thread (the password
    // or another question it asked is open): the tables stand still, so they
    // are drawn without the lock instead of the busy text.
    bool holderWaits = false;
};
DrawOptions CurrentDrawOptions();

// Draws the part `area` of the ladder (ladder coordinates) with its top left
// at the painter's (0, 0). Never waits for DataLock: when another thread
// holds it (and does not wait for this one), draws "Data Is Operated By
// Other Thread." and returns false.
bool DrawLadder(QPainter& painter, const QRect& area);
bool DrawLadder(QPainter& painter, const QRect& area, const DrawOptions& options);

// The busy text centred in `box`.
void DrawBusyText(QPainter& painter, const QRect& box);

// Network n with its top left at `origin` (painter coordinates). The caller
// holds DataLock. Printing and tests draw single networks with it.
void DrawNetwork(QPainter& painter, const korvex::ProjectData& project, size_t n, QPoint origin,
                 const DrawOptions& options);

}  // namespace render
