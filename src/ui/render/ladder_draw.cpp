/*
 * Paints the ladder into any QPainter. DrawLadder fills the area with set A's background and tries
 * to take the project without waiting. If that fails and holderWaits is not set, it paints the
 * busy text and returns false. Otherwise it refreshes the cached network tops for the current
 * scale, finds the first network at the area's top by binary search, and calls DrawNetwork for
 * each network that overlaps the area, shifted by the area's top left. DrawNetwork draws the
 * header, the side margins and left rail, every cell background, and then every cell's contents,
 * choosing colour sets from the selection and from whether the monitoring data is stale.
 */
#include "ui/render/ladder_draw.h"

#include <mutex>

#include "core/common/view_options.h"
#include "core/edit/edit_messages.h"
#include "core/link/monitor_cache.h"
#include "ui/base/project_access.h"
#include "ui/base/ui_text.h"
#include "ui/render/ladder_cells.h"
#include "ui/render/ladder_layout.h"

namespace render {
namespace {

using korvex::kColumns;

QString BusyText()
{
    return Lang(u"Data Is Operated By Other Thread.", u"数据正被其他线程操作。");
}

// 0 not selected, 1 receives the cell selection, 2 drawn as a whole selected network.
int SelectionRole(const korvex::CellSelection& s, int n)
{
    // A negative first means there is no selection. Networks first..end are selected, and only end
    // receives the cell selection: with first 3 and end 5, networks 3 and 4 give 2, network 5
    // gives 1 and network 6 gives 0.
    if (s.first < 0 || n < s.first || n > s.end)
        return 0;
    return n < s.end ? 2 : 1;
}

}  // namespace

DrawOptions CurrentDrawOptions()
{
    const korvex::ViewOptions& v = korvex::View();
    DrawOptions o;
    o.scaleIndex = v.scaleIndex;
    o.showReference = v.showReference;
    o.showComment = v.showComment;
    o.numberFormat = v.numberFormat;
    o.debugMode = v.showLinkWarnings;
    return o;
}

void DrawBusyText(QPainter& painter, const QRect& box)
{
    const ColourSet& a = Colours(SetId::A);
    painter.fillRect(box, a.colour[colour::Background]);
    painter.setFont(NormalFont());
    painter.setPen(a.pen[colour::BusyText]);
    const QString text = NormalMetrics().elidedText(BusyText(), Qt::ElideRight, box.width());
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
}

bool DrawLadder(QPainter& painter, const QRect& area) { return DrawLadder(painter, area, CurrentDrawOptions()); }

bool DrawLadder(QPainter& painter, const QRect& area, const DrawOptions& options)
{
    // Everything is drawn in device coordinates from (0, 0), so `area` only supplies offsets. The
    // background is filled before the access attempt, so the busy path also paints over the whole
    // area.
    const QRect device(0, 0, area.width(), area.height());
    painter.fillRect(device, Colours(SetId::A).colour[colour::Background]);

    // The access object tests false when it did not get the project. With holderWaits set, the
    // tables are drawn anyway, because the holder is waiting on this thread.
    const projectaccess::ProjectAccess access;
    if (!access && !options.holderWaits) {
        DrawBusyText(painter, device);
        return false;
    }
    const korvex::ProjectData& project = korvex::Project();
    const ScaleGeometry& g = ScaleOf(options.scaleIndex);
    NetworkTops& tops = ProjectTops();
    tops.Update(project.networks, g);
    // A negative result means there are no networks. The background already covers the area, so
    // this still counts as a successful draw.
    const int first = tops.NetworkAt(area.top());
    if (first < 0)
        return true;
    for (size_t n = static_cast<size_t>(first); n < project.networks.size(); ++n) {
        const int top = tops.Top(n);
        // QRect::bottom is top + height - 1, so this is the first pixel row below the area. Tops
        // ascend, so no later network can show once one starts there.
        if (top >= area.bottom() + 1)
            break;
        // NetworkAt clamps, so the first candidate can still end at or above the area's top and
        // must be skipped here.
        if (tops.Top(n + 1) <= area.top())
            continue;
        DrawNetwork(painter, project, n, QPoint(-area.left(), top - area.top()), options);
    }
    return true;
}

void DrawNetwork(QPainter& painter, const korvex::ProjectData& project, size_t n, QPoint origin,
                 const DrawOptions& options)
{
    const korvex::Network& network = project.networks.at(n);
    const ScaleGeometry& g = ScaleOf(options.scaleIndex);
    const int number = static_cast<int>(n);

    // The selected page is the cursor's network (or the first selected one).
    const korvex::CellSelection& sel = project.selection;
    // Page data is requested with the selection's first network as the selected page. DecodeFlow
    // turns it into the offline, live or stale state and the row and cell words.
    const std::vector<uint16_t> words = korvex::RequestPageData(number, sel.first);
    const FlowFlags flow = DecodeFlow(words, network);
    const bool stale = flow.state == DataState::Stale;
    // When the data is stale, every colour set is swapped for its primed, greyed counterpart.
    auto pick = [stale](SetId id) { return stale ? Primed(id) : id; };

    const int role = SelectionRole(sel, number);
    const bool whole = role == 2;
    const ColourSet& frame = Colours(pick(whole ? SetId::C : SetId::A));
    const int x0 = origin.x();
    const int y0 = origin.y();
    const int u = g.u;
    const int header = HeaderHeight(network, g);

    // Header with title and comment lines.
    GdiBox(painter, x0, y0, x0 + 46 * u, y0 + header, frame.colour[colour::HeaderFill],
           frame.colour[colour::HeaderOutline]);
    TextLine(painter, x0 + u, y0, x0 + 45 * u, y0 + u, Qt::AlignLeft | Qt::AlignVCenter,
             QString::fromStdU16String(korvex::Text(korvex::msg::LocationNetwork)) + QString::number(number),
             frame.colour[colour::Line]);
    for (size_t k = 0; k < network.comment.size(); ++k) {
        // Comment line k sits in unit row k + 1, under the title, which matches HeaderHeight's
        // comment count + 1 units.
        const int top = y0 + static_cast<int>(k + 1) * u;
        TextLine(painter, x0 + 2 * u, top, x0 + 44 * u, top + u, Qt::AlignLeft | Qt::AlignVCenter,
                 QString::fromStdU16String(network.comment[k]), frame.colour[colour::NetworkComment]);
    }

    // Margins and the left rail.
    for (int r = 0; r < network.usedRows; ++r) {
        const int top = y0 + header + r * g.H;
        const QColor& fill = frame.colour[colour::CellFill];
        GdiBox(painter, x0, top, x0 + u, top + g.H, fill, fill);
        GdiBox(painter, x0 + 45 * u, top, x0 + 46 * u, top + g.H, fill, fill);
        // The rail keeps the plain Line colour unless the data is live. With live data, the row
        // word's Rail bit chooses LiveOn or LiveOff.
        int rail = colour::Line;
        if (flow.state == DataState::Live)
            rail = flow.row(r) & flow::Rail ? colour::LiveOn : colour::LiveOff;
        painter.setPen(frame.pen[static_cast<size_t>(rail)]);
        // The rail is two pixels wide, just left of column 0. Each segment runs one pixel past its
        // row, because GdiLine leaves out its end point, so adjacent rows join.
        GdiLine(painter, x0 + u - 1, top, x0 + u - 1, top + g.H + 1);
        GdiLine(painter, x0 + u - 2, top, x0 + u - 2, top + g.H + 1);
    }

    // Cell backgrounds first, then contents, so that vertical links and
    // blocks reaching into lower rows stay on top.
    auto setOf = [&](int x, int y) {
        // A wholly selected network colours every cell with C. Otherwise only the cursor cell gets
        // C, and cells in x1..x2-1 by y1..y2-1 get B.
        if (whole || (role == 1 && x == sel.x && y == sel.y))
            return pick(SetId::C);
        if (role == 1 && sel.x1 <= x && x < sel.x2 && sel.y1 <= y && y < sel.y2)
            return pick(SetId::B);
        return pick(SetId::A);
    };
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < network.usedRows; ++y) {
            const ColourSet& s = Colours(setOf(x, y));
            const int a = x0 + u + x * g.W;
            const int b = y0 + header + y * g.H;
            GdiBox(painter, a, b, a + g.W, b + g.H, s.colour[colour::CellFill], s.colour[colour::CellOutline]);
        }

    const korvex::ConfigTable& config = project.configTable;
    // NetworkPaint holds references to this call's locals, so it lives only for this loop.
    // `inputs` is read from the configured discrete inputs.
    NetworkPaint np{project, network, g, options, flow, korvex::ReferenceRanges::From(config),
                    config[korvex::cfg::DiscreteInputs], korvex::TickCount()};
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < network.usedRows; ++y)
            DrawCellContents(painter, np, x, y, x0 + u + x * g.W, y0 + header + y * g.H, setOf(x, y));
}

}  // namespace render
