#pragma once
// Drawing one cell's contents: contacts, coils, the coil wire, lines,
// function blocks and vertical links with their texts, values and marks.
// Used by the network drawing only.

#include <QPainter>
#include <QStringList>
#include <cstdint>

#include "core/ladder/model.h"
#include "core/project/project_data.h"
#include "ui/render/ladder_draw.h"
#include "ui/render/ladder_flow.h"
#include "ui/render/ladder_palette.h"

namespace render {

// What every cell of one network is drawn with.
struct NetworkPaint {
    const korvex::ProjectData& project;
    const korvex::Network& network;
    const ScaleGeometry& g;
    const DrawOptions& options;
    const FlowFlags& flow;
    korvex::ReferenceRanges ranges;
    uint32_t inputs = 0;  // discrete inputs configured: where coils start in bit addresses
    uint32_t now = 0;     // tick count of this paint
};

// Cell (x, y) whose top left is (a, b), with colour set `set`.
void DrawCellContents(QPainter& painter, const NetworkPaint& np, int x, int y, int a, int b, SetId set);

// GDI-like primitives: a line leaves out its end point; a box covers
// left..right-1 and top..bottom-1, its outline on the outer pixels.
void GdiLine(QPainter& painter, int x1, int y1, int x2, int y2);
void GdiBox(QPainter& painter, int left, int top, int right, int bottom, const QColor& fill, const QColor& outline);
// The lines of `text` word-wrapped to `width` pixels in `font`, at most
// `maxLines` of them (at least one); when the text needs more, the last line
// takes the rest and ends with "…". A word wider than a line is broken.
QStringList WrappedLines(const QString& text, int width, int maxLines, const QFont& font);
// Those lines centred in `box` from its top, in the normal font, clipped to the box.
void WrappedText(QPainter& painter, const QRect& box, const QString& text, const QColor& colour);
// One line of text in the box (left, top, right, bottom), cut with an ellipsis.
void TextLine(QPainter& painter, int left, int top, int right, int bottom, int align, const QString& text,
              const QColor& colour, bool bold = false);

}  // namespace render
