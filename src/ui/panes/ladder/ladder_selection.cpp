/*
 * Maps view pixels and cursor keys onto the project's CellSelection for the ladder view. Lookups
 * first refresh the shared network tops from render::ProjectTops, and a network's cell grid starts
 * one unit u from the left and below its header. A cell selection sets first and end to the same
 * network and holds the cursor (x, y) and an exclusive area [x1, x2) x [y1, y2); a network
 * selection covers [first, end). After each cell change Widen lets the core enlarge the area, and
 * any error it raises is swallowed.
 */
#include "ui/panes/ladder/ladder_selection.h"

#include <algorithm>
#include <cstdlib>

#include "core/common/error_text.h"
#include "core/edit/cell_edit.h"
#include "ui/render/ladder_layout.h"

namespace ladderview {
namespace {

using korvex::CellSelection;
using korvex::kColumns;
using korvex::kRows;

// Widening throws for a block missing from the catalogue; the selection
// then stays as it is.
void Widen(korvex::ProjectData& p)
{
    try {
        korvex::WidenSelection(p);
    } catch (const korvex::ErrorText&) {
    }
}

struct Hit {
    int network = -1;
    int dy = 0;  // from the network's top
};

// dy is measured from the network's top; a y outside the total height gives network -1.
Hit NetworkAt(const korvex::ProjectData& p, const render::ScaleGeometry& g, int y)
{
    render::NetworkTops& tops = render::ProjectTops();
    tops.Update(p.networks, g);
    if (y < 0 || y >= tops.Total())
        return {};
    const int n = tops.NetworkAt(y);
    return {n, y - tops.Top(static_cast<size_t>(n))};
}

// The cursor and area of the box between two points inside network n.
void CellsFromBox(korvex::ProjectData& p, const render::ScaleGeometry& g, int n, QPoint a, QPoint b)
{
    CellSelection& s = p.selection;
    const int top = render::ProjectTops().Top(static_cast<size_t>(n));
    const int h = render::HeaderHeight(p.networks.at(static_cast<size_t>(n)), g);
    // Coordinates are made relative to the cell grid by removing the left unit, the network's top
    // and its header.
    int x1 = a.x() - g.u, x2 = b.x() - g.u;
    int y1 = a.y() - top - h, y2 = b.y() - top - h;
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    x1 = std::clamp(x1, 0, kColumns * g.W - 1);
    x2 = std::clamp(x2, 0, kColumns * g.W - 1);
    y1 = std::clamp(y1, 0, kRows * g.H - 1);
    y2 = std::clamp(y2, 0, kRows * g.H - 1);
    s.ClearCells();
    // A box with no width or no height selects no cells, for example when both corners clamp to
    // the same grid edge.
    if (x1 == x2 || y1 == y2)
        return;
    s.x = x1 / g.W;
    s.y = y1 / g.H;
    s.x1 = x1 / g.W;
    // The end cells are exclusive: with W = 20, pixels 5..45 give x1 = 0 and x2 = 3.
    s.x2 = x2 / g.W + 1;
    s.y1 = y1 / g.H;
    s.y2 = y2 / g.H + 1;
    Widen(p);
}

int LastRow(const korvex::Network& n) { return std::max(0, n.usedRows - 1); }

}  // namespace

// A click on the cell grid selects one cell through a 1 px box from anchor to end; a click on the
// header or a side margin selects the whole network; anywhere else leaves nothing selected.
void SelectAt(korvex::ProjectData& p, const render::ScaleGeometry& g, DragAnchor& drag, QPoint point)
{
    drag.anchor = point;
    drag.end = point + QPoint(1, 1);
    drag.dragging = true;
    CellSelection& s = p.selection;
    s.Clear();
    const Hit hit = NetworkAt(p, g, point.y());
    if (hit.network < 0)
        return;
    const korvex::Network& net = p.networks.at(static_cast<size_t>(hit.network));
    const int h = render::HeaderHeight(net, g);
    const int x = point.x();
    const int u = g.u;
    if (u <= x && x < 45 * u && h <= hit.dy && hit.dy < h + net.usedRows * g.H) {
        s.first = s.end = hit.network;
        CellsFromBox(p, g, hit.network, drag.anchor, drag.end);
        return;
    }
    const bool header = 0 <= x && x < 46 * u && 0 <= hit.dy && hit.dy < h;
    // The margins are the columns [0, u) and [45u, 46u) beside the grid, below the header.
    const bool margin = ((0 <= x && x < u) || (45 * u <= x && x < 46 * u)) && h <= hit.dy;
    if (header || margin) {
        s.first = hit.network;
        s.end = hit.network + 1;
    }
}

// Both ends in one network give a cell box, otherwise whole networks a..b inclusive.
void ExtendTo(korvex::ProjectData& p, const render::ScaleGeometry& g, DragAnchor& drag, QPoint point)
{
    drag.end = point + QPoint(1, 1);
    CellSelection& s = p.selection;
    s.Clear();
    const Hit upper = NetworkAt(p, g, std::min(drag.anchor.y(), drag.end.y()));
    const Hit lower = NetworkAt(p, g, std::max(drag.anchor.y(), drag.end.y()));
    // Beyond the last network the point counts as the last one.
    const int last = static_cast<int>(p.networks.size()) - 1;
    // A point above all networks counts as the first network, one below them as the last.
    const int a = upper.network < 0 ? (std::min(drag.anchor.y(), drag.end.y()) < 0 ? 0 : last) : upper.network;
    const int b = lower.network < 0 ? last : lower.network;
    // With no networks last is -1, and the selection stays cleared.
    if (a < 0 || b < 0)
        return;
    if (a == b) {
        s.first = s.end = a;
        CellsFromBox(p, g, a, drag.anchor, drag.end);
    } else {
        s.first = a;
        s.end = b + 1;
    }
}

// Only the network that is already selected can be edited, so the click before the double click
// decides the target.
DoubleClick ClassifyDoubleClick(const korvex::ProjectData& p, const render::ScaleGeometry& g, QPoint point)
{
    const CellSelection& s = p.selection;
    if (s.first < 0 || static_cast<size_t>(s.first) >= p.networks.size())
        return DoubleClick::None;
    const Hit hit = NetworkAt(p, g, point.y());
    if (hit.network != s.first)
        return DoubleClick::None;
    const korvex::Network& net = p.networks.at(static_cast<size_t>(s.first));
    const int h = render::HeaderHeight(net, g);
    const int x = point.x();
    if (s.CellMode() && g.u <= x && x < 45 * g.u && h <= hit.dy && hit.dy < h + net.usedRows * g.H)
        return DoubleClick::EditElement;
    // A comment edit needs exactly one selected network and the point in its header.
    if (s.NetworkMode() && s.end == s.first + 1 && 0 <= x && x < 46 * g.u && hit.dy < h)
        return DoubleClick::EditComment;
    return DoubleClick::None;
}

// Moves wrap: up from row 0 goes to the last used row of the previous network, from the first
// network to the last one, and left from column 0 goes to the last column.
bool MoveCursor(korvex::ProjectData& p, Move move)
{
    CellSelection& s = p.selection;
    if (!s.CellMode() || !s.ValidCells() || static_cast<size_t>(s.first) >= p.networks.size())
        return false;
    const int count = static_cast<int>(p.networks.size());
    int n = s.first, x = s.x, y = s.y;
    switch (move) {
    case Move::Up:
        if (y > 0) {
            --y;
        } else {
            n = n > 0 ? n - 1 : count - 1;
            y = LastRow(p.networks.at(static_cast<size_t>(n)));
        }
        break;
    case Move::Down:
        if (y < LastRow(p.networks.at(static_cast<size_t>(n)))) {
            ++y;
        } else {
            n = n + 1 < count ? n + 1 : 0;
            y = 0;
        }
        break;
    case Move::Left: x = x > 0 ? x - 1 : kColumns - 1; break;
    case Move::Right: x = x < kColumns - 1 ? x + 1 : 0; break;
    case Move::Home: x = 0; break;
    case Move::End: x = kColumns - 1; break;
    case Move::First: n = 0, x = 0, y = 0; break;
    case Move::Last: n = count - 1, x = 0, y = 0; break;
    }
    // The area shrinks to the single cursor cell before Widen enlarges it again.
    s = CellSelection{n, n, x, y, x, y, x + 1, y + 1};
    Widen(p);
    return true;
}

bool CursorToBlockTop(korvex::ProjectData& p)
{
    CellSelection& s = p.selection;
    if (!s.CellMode() || !s.ValidCells() || static_cast<size_t>(s.first) >= p.networks.size())
        return false;
    const korvex::Network& net = p.networks.at(static_cast<size_t>(s.first));
    const korvex::ElementKind kind = net.cell(s.x, s.y).kind;
    if (kind != korvex::ElementKind::FunctionBody1 && kind != korvex::ElementKind::FunctionBody2)
        return false;
    // The body kinds count the rows below the top cell.
    const int top = s.y - static_cast<int>(kind) + static_cast<int>(korvex::ElementKind::FunctionBlock);
    if (top < 0 || net.cell(s.x, top).kind != korvex::ElementKind::FunctionBlock)
        return false;
    s.y = top;
    // The area is only extended upward, so it keeps covering the old cursor row.
    s.y1 = std::min(s.y1, top);
    return true;
}

// The chosen row is the one whose centre lies nearest `target`, and the column is kept.
bool CursorToRowNear(korvex::ProjectData& p, const render::ScaleGeometry& g, int target, int top, int bottom)
{
    CellSelection& s = p.selection;
    if (!s.CellMode() || !s.ValidCells() || static_cast<size_t>(s.first) >= p.networks.size())
        return false;
    render::NetworkTops& tops = render::ProjectTops();
    tops.Update(p.networks, g);
    // Only the networks around the view can hold the nearest row.
    const int from = std::max(0, tops.NetworkAt(std::min(top, target)) - 1);
    const int to = std::min(static_cast<int>(p.networks.size()) - 1, tops.NetworkAt(std::max(bottom, target)) + 1);
    int bestN = -1, bestY = 0;
    long bestScore = 0;
    for (int n = from; n <= to; ++n) {
        const korvex::Network& net = p.networks.at(static_cast<size_t>(n));
        for (int y = 0; y <= LastRow(net); ++y) {
            const QPoint origin = render::CellOrigin(net, g, QPoint(0, tops.Top(static_cast<size_t>(n))), 0, y);
            const bool inView = origin.y() >= top && origin.y() + g.H <= bottom;
            // Rows in view always win over rows outside it.
            const long score = (inView ? 0L : 1L << 40) + std::abs(origin.y() + g.H / 2 - target);
            if (bestN < 0 || score < bestScore)
                bestN = n, bestY = y, bestScore = score;
        }
    }
    if (bestN < 0)
        return false;
    const int x = s.x;
    s = CellSelection{bestN, bestN, x, bestY, x, bestY, x + 1, bestY + 1};
    Widen(p);
    return true;
}

int NetworkAtY(const korvex::ProjectData& p, const render::ScaleGeometry& g, int y)
{
    render::NetworkTops& tops = render::ProjectTops();
    tops.Update(p.networks, g);
    return tops.NetworkAt(y);
}

// An empty rectangle means no cursor cell is shown.
QRect CursorBox(const korvex::ProjectData& p, const render::ScaleGeometry& g)
{
    const CellSelection& s = p.selection;
    if (!s.CellMode() || s.x < 0 || s.y < 0 || static_cast<size_t>(s.first) >= p.networks.size())
        return {};
    render::NetworkTops& tops = render::ProjectTops();
    tops.Update(p.networks, g);
    const korvex::Network& net = p.networks.at(static_cast<size_t>(s.first));
    const QPoint origin = render::CellOrigin(net, g, QPoint(0, tops.Top(static_cast<size_t>(s.first))), s.x, s.y);
    return QRect(origin, QSize(g.W, g.H));
}

}  // namespace ladderview
