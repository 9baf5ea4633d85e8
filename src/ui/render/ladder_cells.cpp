/*
 * Draws the contents of one ladder grid cell (contacts, coils, coil wires, horizontal lines,
 * function blocks and the vertical link to the cell below) in shapes and colours chosen by its
 * element kind and its power-flow bits, together with the line, box and text helpers that all
 * ladder drawing uses. DrawCellContents packs the painter, network paint data, colour set, cell,
 * flow word and pixel origin into a CellPaint and dispatches on the kind. Contacts and coils
 * finish with ElementTexts; function blocks draw their own parameter texts. GdiLine and GdiBox
 * reproduce pixel-exact screen shapes and widen hairlines on paged devices so paper matches the
 * screen. Online state is read anew for each text box.
 */
#include "ui/render/ladder_cells.h"

#include <QPagedPaintDevice>
#include <QTextLayout>
#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "core/common/link_state.h"
#include "core/ladder/function_catalogue.h"
#include "core/ladder/parameter_code.h"
#include "core/latch/latch_table.h"
#include "core/link/live_value.h"
#include "core/link/monitor_cache.h"
#include "core/project/project_data.h"
#include "core/project/project_parameters.h"

namespace render {
namespace {

using korvex::Cell;
using korvex::ElementKind;

// Returns -1, 0 or 1; GdiLine uses it to pull an end point one pixel back toward the start, e.g.
// Sign(-7) is -1.
int Sign(int v) { return (v > 0) - (v < 0); }

// OnlineActive, read under StateLock for each text box.
bool OnlineActive()
{
    std::lock_guard lock(korvex::StateLock());
    return korvex::Link().onlineActive;
}

// Everything one cell is drawn with.
struct CellPaint {
    QPainter& p;
    const NetworkPaint& np;
    const ColourSet& set;
    const Cell& cell;
    // The power-flow bits of this cell, tested against single flags such as flow::Input,
    // flow::Output, flow::On and flow::Link, or against input and output flags shifted by a block
    // row.
    uint16_t word;
    // a and b are the left and top view pixel of the cell; m is its middle row, b + H / 2 (b 40
    // with H 60 gives m 70); W and H are the cell size from the scale geometry.
    int a;
    int b;
    int m;
    int W;
    int H;

    // Black while offline or stale; otherwise red or grey by the named bit.
    const QPen& Pen(uint16_t bit) const
    {
        if (np.flow.state != DataState::Live)
            return set.pen[colour::Line];
        // LiveOn when any bit of `bit` is set in the word.
        return set.pen[word & bit ? colour::LiveOn : colour::LiveOff];
    }
    // Two adjacent one-pixel lines: horizontal at y and y - 1.
    void Rung(int x1, int x2, int y, uint16_t bit) const
    {
        // The wire is two pixels thick, with the extra row above the middle row.
        p.setPen(Pen(bit));
        GdiLine(p, x1, y, x2, y);
        GdiLine(p, x1, y - 1, x2, y - 1);
    }
    void Vertical(int x, int y1, int y2) const { GdiLine(p, x, y1, x, y2); }
    bool Live() const { return np.flow.state == DataState::Live; }
    // Needs Live, so a cell whose data is offline or stale never shows the on mark, whatever its
    // word holds.
    bool On() const { return Live() && (word & flow::On); }
    void OnMark(int l, int t, int r, int bottom) const
    {
        GdiBox(p, l, t, r, bottom, set.colour[colour::OnMark], set.colour[colour::OnMark]);
    }
};

QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

// Empty when the reference has no entry; callers then draw nothing.
std::u16string CommentOf(const korvex::ProjectData& project, const std::u16string& reference)
{
    auto it = project.referenceComments.find(reference);
    return it == project.referenceComments.end() ? std::u16string() : it->second.comment;
}

// The reference, value, comment and force mark of a contact or coil.
void ElementTexts(const CellPaint& c)
{
    const NetworkPaint& np = c.np;
    const korvex::Reference ref = korvex::ReferenceOfBit(c.cell.ref, np.inputs);
    const std::u16string text = korvex::ReferenceText(ref.kind, ref.number);
    // Only a reference that parses against the project ranges gets its reference and comment text;
    // the force mark below does not depend on this.
    const bool valid = korvex::ParseDataReference(text, np.ranges).has_value();
    const int W = c.W;
    const int H = c.H;
    // The reference sits in the top third of the cell. While online it is confined to the left 4/7
    // of the width, which leaves room for a value: with W 70 it spans a + 1 to a + 39.
    if (np.options.showReference && valid) {
        if (np.flow.state == DataState::Offline) {
            const bool online = OnlineActive();
            TextLine(c.p, c.a + 1, c.b + 1, c.a + (online ? 4 * W / 7 : W) - 1, c.b + H / 3 - 1, Qt::AlignCenter,
                     Q(text), c.set.colour[colour::Reference]);
        } else {
            // Live or stale: right-aligned so it meets the "=value" drawn left-aligned from a +
            // 4W/7 + 1 in the remaining 3/7.
            const bool online = OnlineActive();
            TextLine(c.p, c.a + 1, c.b + 1, c.a + (online ? 4 * W / 7 : W) - 1, c.b + H / 3 - 1,
                     Qt::AlignRight | Qt::AlignVCenter, Q(text), c.set.colour[colour::Reference]);
            const std::u16string value = korvex::LiveValueText({ref.kind, ref.number}, np.options.numberFormat,
                                                               OnlineActive(), np.now, np.ranges);
            if (!value.empty())
                TextLine(c.p, c.a + 4 * W / 7 + 1, c.b + 1, c.a + W - 1, c.b + H / 3 - 1,
                         Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("=") + Q(value),
                         c.set.colour[colour::Value]);
        }
    }
    // The comment fills the bottom third: with H 60 it runs from b + 41 to b + 59.
    if (np.options.showComment && valid) {
        const std::u16string comment = CommentOf(np.project, text);
        if (!comment.empty())
            TextLine(c.p, c.a + 1, c.b + 2 * H / 3 + 1, c.a + W - 1, c.b + H - 1, Qt::AlignCenter, Q(comment),
                     c.set.colour[colour::Comment]);
    }
    // A forced bit (its force bit clear) while its data is fresh.
    if (OnlineActive()) {
        if (auto index = korvex::MonitorIndex(ref.kind, ref.number)) {
            const korvex::MonitorValue v = korvex::RequestReference(*index);
            if (v.fresh && !(v.second & korvex::BitMask(ref.number))) {
                c.p.setPen(c.Pen(flow::Input));
                c.Vertical(c.a + np.g.R - 8, c.m - 6, c.m + 6);
            }
        }
    }
}

// The left rung and plates are coloured by the Input bit and the right ones by the Output bit.
// Each plate is two adjacent verticals spanning m ± C, and the right rung runs inward from the
// last pixel column, a + W - 1.
void Contact(const CellPaint& c, bool closed)
{
    const ScaleGeometry& g = c.np.g;
    const int a = c.a, m = c.m, W = c.W;
    c.Rung(a, a + g.L, m, flow::Input);
    c.Vertical(a + g.L, m - g.C, m + g.C);
    c.Vertical(a + g.L + 1, m - g.C, m + g.C);
    c.Rung(a + W - 1, a + W - g.L - 1, m, flow::Output);
    c.Vertical(a + W - g.L - 1, m - g.C, m + g.C);
    c.Vertical(a + W - g.L - 2, m - g.C, m + g.C);
    if (c.On())
        c.OnMark(a + g.L + 5, m - g.C + 4, a + W - g.L - 5, m + g.C - 4);
    // A closed contact gets a slash of three parallel diagonals, each shifted one pixel left,
    // through the cell centre.
    if (closed) {
        c.p.setPen(c.set.pen[colour::Symbol]);
        for (int k = 0; k < 3; ++k)
            GdiLine(c.p, a + W / 2 + g.C / 2 + 1 - k, m - g.C / 2, a + W / 2 - g.C / 2 + 1 - k, m + g.C / 2);
    }
    // Drawn last so the texts lie over the symbol.
    ElementTexts(c);
}

void Coil(const CellPaint& c)
{
    const ScaleGeometry& g = c.np.g;
    const korvex::ProjectData& project = c.np.project;
    const int a = c.a, m = c.m, W = c.W, R = g.R;
    // Unlike a contact, both sides of a coil take their colour from the Input bit.
    c.Rung(a, a + R, m, flow::Input);
    c.Rung(a + W - 1, a + W - R - 1, m, flow::Input);

    // The coil number relative to the inputs, taken in 64 bits so a ref below np.inputs gives a
    // negative index instead of wrapping; ref 105 with 100 inputs gives 5. `fits` keeps it inside
    // coilCounts.
    const int64_t index = static_cast<int64_t>(c.cell.ref) - static_cast<int64_t>(c.np.inputs);
    const bool fits = index >= 0 && index < static_cast<int64_t>(project.coilCounts.size());
    // A coil whose coilCounts entry is above 1 is drawn with square brackets, any other with round
    // ones.
    const bool square = fits && project.coilCounts[static_cast<size_t>(index)] > 1;
    c.p.setPen(c.Pen(flow::Input));
    if (square) {
        c.Vertical(a + R, m - 10, m + 10);
        c.Vertical(a + R + 1, m - 10, m + 10);
        c.Vertical(a + W - R - 1, m - 10, m + 10);
        c.Vertical(a + W - R - 2, m - 10, m + 10);
        // Each bracket gets two-pixel-thick serifs at its top and bottom, running inward.
        for (int y : {m - 10, m - 9, m + 8, m + 9}) {
            GdiLine(c.p, a + R + 1, y, a + R + 7, y);
            GdiLine(c.p, a + W - R - 2, y, a + W - R - 8, y);
        }
    } else {
        c.Vertical(a + R, m - 4, m + 4);
        c.Vertical(a + R + 1, m - 6, m + 6);
        c.Vertical(a + W - R - 1, m - 4, m + 4);
        c.Vertical(a + W - R - 2, m - 6, m + 6);
        // Three staggered diagonal strokes per corner approximate the curves of the round
        // brackets.
        for (int k = 0; k < 3; ++k) {
            GdiLine(c.p, a + R + 1, m - 6 + k, a + R + 6, m - 11 + k);
            GdiLine(c.p, a + R + 1, m + 5 - k, a + R + 6, m + 10 - k);
            GdiLine(c.p, a + W - R - 2, m - 6 + k, a + W - R - 7, m - 11 + k);
            GdiLine(c.p, a + W - R - 2, m + 5 - k, a + W - R - 7, m + 10 - k);
        }
    }
    if (c.On())
        c.OnMark(a + R + 8, m - g.K + 4, a + W - R - 8, m + g.K - 4);

    // The symbol: arrows for pulse coils, letters for set, reset and latched coils.
    c.p.setPen(c.set.pen[colour::Symbol]);
    const ElementKind kind = c.cell.kind;
    // A vertical shaft through the centre with an arrowhead of three lines, each two pixels wider
    // than the one before, at the top for up-pulse and at the bottom for down-pulse.
    if (kind == ElementKind::UpPulseCoil || kind == ElementKind::DownPulseCoil) {
        c.Vertical(a + W / 2, m - g.K / 2, m + g.K / 2);
        for (int k = 0; k < 3; ++k) {
            const int y = kind == ElementKind::UpPulseCoil ? m - g.K / 2 + k + 1 : m + g.K / 2 - k - 2;
            GdiLine(c.p, a + W / 2 - 1 - k, y, a + W / 2 + k + 2, y);
        }
    } else {
        // The latch table is addressed from 1, hence index + 1. An unanswered lookup counts as not
        // latched. A latched set coil shows "MS"; a plain coil that is not latched shows no
        // letters.
        const bool latched = fits && korvex::IsLatched(project.latchCoilTable, static_cast<uint32_t>(index) + 1)
                                         .value_or(false);
        QString letters = latched ? QStringLiteral("M") : QString();
        if (kind == ElementKind::SetCoil)
            letters += QLatin1Char('S');
        else if (kind == ElementKind::ResetCoil)
            letters += QLatin1Char('R');
        if (!letters.isEmpty())
            TextLine(c.p, a, c.b, a + W, c.b + c.H, Qt::AlignCenter, letters, c.set.colour[colour::Symbol], true);
    }
    ElementTexts(c);
}

void CoilWire(const CellPaint& c)
{
    const int u = c.np.g.u;
    // Integer division: W 120 with u 4 gives step 30 and dashes from a to a + 15, a + 30 to a +
    // 45, and so on. Any remainder of W past u × step stays blank.
    const int step = c.W / u;
    c.p.setPen(c.Pen(flow::Input));
    for (int k = 0; k < u; ++k) {
        const int x = c.a + k * step;
        GdiLine(c.p, x, c.m, x + step / 2, c.m);
        GdiLine(c.p, x, c.m - 1, x + step / 2, c.m - 1);
    }
}

void FunctionBlock(const CellPaint& c)
{
    // The low byte of functionWord selects the catalogue entry. An unknown one draws nothing, not
    // even the wires.
    const korvex::FunctionDefinition* def = korvex::FindFunction(c.cell.functionWord & 0xFF);
    if (!def)
        return;
    const NetworkPaint& np = c.np;
    const int a = c.a, b = c.b, W = c.W, H = c.H, m = c.m;
    // The box starts a quarter cell below the top and reaches down def->height cells, so it covers
    // the rows below its own cell.
    GdiBox(c.p, a + 4, b + H / 4, a + W - 4, b + def->height * H, c.set.colour[colour::BlockFill],
           c.set.colour[colour::Line]);

    QString title = Q(def->name);
    if (np.options.debugMode && c.cell.pulseSlot != -1)
        title += QStringLiteral("[%1]").arg(c.cell.pulseSlot);
    TextLine(c.p, a + 1, b, a + W - 1, b + H / 4, Qt::AlignHCenter | Qt::AlignBottom, title,
             c.set.colour[colour::Symbol], true);

    const bool live = c.Live();
    const bool online = OnlineActive();
    // Stops at the shorter of the definition's nodes and the cell's parameters. Parameter i sits
    // in row i: its reference in the second quarter of the row and its live value in the third.
    for (size_t i = 0; i < def->nodes.size() && i < c.cell.params.size(); ++i) {
        const int top = b + static_cast<int>(i) * H;
        const auto param = korvex::ParameterFromCode(c.cell.params[i], np.ranges);
        if (!param)
            continue;
        const std::u16string text = korvex::ParameterText(param->kind, param->value, np.ranges);
        if (np.options.showReference) {
            if (!text.empty())
                TextLine(c.p, a + 5, top + H / 4, a + W - 5, top + H / 2, Qt::AlignCenter, Q(text),
                         c.set.colour[colour::Reference]);
            if (live) {
                const std::u16string value =
                    korvex::LiveValueText(*param, np.options.numberFormat, OnlineActive(), np.now, np.ranges);
                if (!value.empty())
                    TextLine(c.p, a + 5, top + H / 2, a + W - 5, top + 3 * H / 4, Qt::AlignCenter,
                             QStringLiteral("=") + Q(value), c.set.colour[colour::Value]);
            }
        }
        if (np.options.showComment && !text.empty()) {
            const std::u16string comment = CommentOf(np.project, text);
            if (!comment.empty()) {
                // The comment starts at three quarters of the row while online, where a value may
                // stand, and at half the row otherwise.
                const QRect box(QPoint(a + 5, top + (online ? 3 * H / 4 : H / 2)), QPoint(a + W - 6, top + H - 1));
                WrappedText(c.p, box, Q(comment), c.set.colour[colour::Comment]);
            }
        }
    }
    // Each block row has its own input and output wire on its middle row, coloured by the flow
    // flag shifted by the row: row 2 uses flow::Input << 2.
    for (int i = 0; i < def->height; ++i) {
        const int y = b + i * H + H / 2;
        const auto in = static_cast<uint16_t>(flow::Input << i);
        const auto out = static_cast<uint16_t>(flow::Output << i);
        c.Rung(a, a + 4, y, in);
        c.Rung(a + W - 1, a + W - 5, y, out);
    }
    // A pulse slot adds a chevron on the left edge at the middle row.
    if (c.cell.pulseSlot != -1) {
        c.p.setPen(c.Pen(flow::Input));
        GdiLine(c.p, a + 4, m + 4, a + 9, m - 1);
        GdiLine(c.p, a + 4, m - 5, a + 9, m);
    }
}

}  // namespace

namespace {

// A printer or a PDF (paged devices), drawn through a painter scaled from view pixels.
bool OnPaper(const QPainter& painter)
{
    // A paged device whose painter scales by about one or less is treated as a screen, so
    // hairlines stay as they are there.
    return dynamic_cast<const QPagedPaintDevice*>(painter.device()) != nullptr && painter.deviceTransform().m11() > 1.5;
}

}  // namespace

void GdiLine(QPainter& painter, int x1, int y1, int x2, int y2)
{
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    // A zero-length line draws nothing.
    if (dx == 0 && dy == 0)
        return;
    // GDI leaves out the end point whichever way the line runs; the pens
    // (square caps) cover both ends, so end one pixel short here.
    if (dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy)) {
        x2 -= Sign(dx);
        y2 -= Sign(dy);
    }
    if (OnPaper(painter)) {
        // A hairline would be one printer dot. A line one view pixel wide
        // through the pixel centres covers what the screen pixels cover. The
        // widened pen stays on the painter (the next line of that colour
        // needs no change of state; whoever draws next sets a pen of its own).
        const QPen pen = painter.pen();
        // Only a zero-width pen is replaced, keeping its colour; a pen that already has a width is
        // left alone.
        if (pen.widthF() == 0)
            painter.setPen(QPen(pen.color(), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        if (x1 == x2 && y1 == y2)
            painter.drawPoint(QPointF(x1 + 0.5, y1 + 0.5));
        else
            painter.drawLine(QPointF(x1 + 0.5, y1 + 0.5), QPointF(x2 + 0.5, y2 + 0.5));
        return;
    }
    if (x1 == x2 && y1 == y2)
        painter.drawPoint(x1, y1);
    else
        painter.drawLine(x1, y1, x2, y2);
}

void GdiBox(QPainter& painter, int left, int top, int right, int bottom, const QColor& fill, const QColor& outline)
{
    // Right and bottom are exclusive, so an empty or inverted box draws nothing.
    if (right <= left || bottom <= top)
        return;
    // With equal colours, or three pixels or less across, the box is solid outline.
    if (fill == outline || right - left <= 2 || bottom - top <= 2) {
        painter.fillRect(left, top, right - left, bottom - top, outline);
        return;
    }
    painter.fillRect(left, top, right - left, bottom - top, outline);
    // A one-pixel ring of outline around the fill: 10..20 by 0..5 gets an 8×3 fill from (11,1).
    painter.fillRect(left + 1, top + 1, right - left - 2, bottom - top - 2, fill);
}

void TextLine(QPainter& painter, int left, int top, int right, int bottom, int align, const QString& text,
              const QColor& colour, bool bold)
{
    if (text.isEmpty() || right <= left || bottom <= top)
        return;
    const QFontMetrics& metrics = bold ? BoldMetrics() : NormalMetrics();
    const int width = right - left;
    // Too-wide text ends in an ellipsis; TextDontClip lets glyphs pass the box vertically. The
    // font and pen stay set on the painter afterwards.
    const QString shown = metrics.horizontalAdvance(text) <= width ? text : metrics.elidedText(text, Qt::ElideRight, width);
    painter.setFont(bold ? BoldFont() : NormalFont());
    painter.setPen(colour);
    painter.drawText(QRect(left, top, width, bottom - top), align | Qt::TextSingleLine | Qt::TextDontClip, shown);
}

QStringList WrappedLines(const QString& text, int width, int maxLines, const QFont& font)
{
    QStringList lines;
    if (text.isEmpty() || width <= 0)
        return lines;
    // A maxLines of zero or less is taken as 1.
    maxLines = std::max(maxLines, 1);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        const int start = line.textStart();
        const int end = start + line.textLength();
        if (lines.size() + 1 == maxLines && end < text.size()) {
            // More text than lines: the last one shows as much as fits and says so.
            const QString rest = text.mid(start).simplified();
            lines << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << text.mid(start, end - start).trimmed();
        if (lines.size() == maxLines)
            break;
    }
    layout.endLayout();
    return lines;
}

void WrappedText(QPainter& painter, const QRect& box, const QString& text, const QColor& colour)
{
    if (text.isEmpty() || box.width() <= 0 || box.height() <= 0)
        return;
    const int lineHeight = NormalMetrics().height();
    // Lines are box height ÷ line height: 40 over 15 gives 2. A box lower than one line gives 0,
    // which WrappedLines raises to 1, and the clip cuts it.
    const QStringList lines = WrappedLines(text, box.width(), box.height() / lineHeight, NormalFont());
    // save and restore return the caller's clip, font and pen, unlike TextLine.
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setFont(NormalFont());
    painter.setPen(colour);
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QRect(box.left(), box.top() + i * lineHeight, box.width(), lineHeight),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, lines[i]);
    painter.restore();
}

void DrawCellContents(QPainter& painter, const NetworkPaint& np, int x, int y, int a, int b, SetId set)
{
    const Cell& cell = np.network.cell(x, y);
    // x and y are grid coordinates into the network and its flow; a and b are the pixel origin of
    // the cell.
    const CellPaint c{painter, np, Colours(set), cell, np.flow.cell(x, y), a, b, b + np.g.H / 2, np.g.W, np.g.H};
    switch (cell.kind) {
    case ElementKind::OpenContact: Contact(c, false); break;
    case ElementKind::CloseContact: Contact(c, true); break;
    case ElementKind::UpPulseCoil:
    case ElementKind::DownPulseCoil:
    case ElementKind::SetCoil:
    case ElementKind::ResetCoil:
    case ElementKind::Coil: Coil(c); break;
    case ElementKind::CoilWire: CoilWire(c); break;
    case ElementKind::HorizontalLine: c.Rung(a, a + c.W, c.m, flow::Input); break;
    case ElementKind::FunctionBlock: FunctionBlock(c); break;
    // Other kinds draw no element, though the vertical link below still applies.
    default: break;
    }
    // Drawn after the element: two adjacent verticals at the right edge, from the middle row down
    // to the middle of the cell below, coloured by the Link bit.
    if (cell.vlink) {
        c.p.setPen(c.Pen(flow::Link));
        c.Vertical(a + c.W - 1, c.m - 1, b + c.H + c.H / 2 + 1);
        c.Vertical(a + c.W - 2, c.m - 1, b + c.H + c.H / 2 + 1);
    }
}

}  // namespace render
