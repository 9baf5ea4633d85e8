#pragma once
// The ladder's scale table, its palette and the six colour sets derived from
// it, and the two fonts. All of them are made once for the life of the
// process: drawing only picks from them.

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPen>
#include <array>

namespace render {

// Cell width and height, layout unit, contact and coil stubs, contact bar
// half-height and coil symbol size, in pixels (W = 4u, H = 3u).
struct ScaleGeometry {
    int W;
    int H;
    int u;
    int L;
    int R;
    int C;
    int K;
};
inline constexpr int kScaleCount = 5;
// The geometry of ScaleIndex 0 (Smallest) .. 4 (Largest); out-of-range indexes clamp.
const ScaleGeometry& ScaleOf(int scaleIndex);

inline constexpr int kPaletteSize = 27;
using LadderPalette = std::array<QColor, kPaletteSize>;
const LadderPalette& Palette();

// Palette roles: the ladder drawing's, the lists' and the project tree's.
namespace colour {
inline constexpr int Background = 0;
inline constexpr int CellFill = 2;
inline constexpr int CellOutline = 3;
inline constexpr int HeaderFill = 4;
inline constexpr int HeaderOutline = 5;
inline constexpr int NetworkComment = 6;
inline constexpr int BlockFill = 7;
inline constexpr int Line = 8;  // lines when not live, the title, block outlines
inline constexpr int LiveOff = 9;
inline constexpr int LiveOn = 10;
inline constexpr int OnMark = 11;
inline constexpr int BusyText = 12;
inline constexpr int Symbol = 13;  // coil letters, arrows, the close-contact slash, block titles
inline constexpr int Reference = 14;
inline constexpr int InvalidReference = 15;
inline constexpr int Value = 16;
inline constexpr int Comment = 17;
// The list panes' roles; a list uses the sets A, B and C.
inline constexpr int ListCellFill = 19;
inline constexpr int ListReferenceFill = 20;  // also the comment fields of the dialogs
inline constexpr int ListGridLine = 21;
inline constexpr int ListCursorOutline = 22;
inline constexpr int ListText = 23;
// The project tree's background: offline, and after a reload from the PLC.
inline constexpr int TreeBackground = 25;
inline constexpr int TreeReloadedBackground = 26;
}  // namespace colour

// A: normal; B: selected area; C: cursor cell and whole selected networks;
// the primed sets are the same roles for networks whose live data is stale.
enum class SetId { A = 0, B, C, APrime, BPrime, CPrime };
inline constexpr int kSetCount = 6;
SetId Primed(SetId id);

struct ColourSet {
    LadderPalette colour;
    std::array<QPen, kPaletteSize> pen;  // solid, one pixel
    std::array<QBrush, kPaletteSize> brush;
};

// c + p * (t - c) / 100 per channel, truncated toward zero.
QColor Blend(const QColor& c, const QColor& t, int percent);
// All three channels (r + g + b) / 3.
QColor Grey(const QColor& c);
// The colours of a set as derived from the palette.
LadderPalette DeriveColours(SetId id);

// The sets, made on first use (start-up makes them before any window).
const ColourSet& Colours(SetId id);

// "Tahoma" (or a sans-serif where it is missing) at 11 pixels: normal
// weight for texts, bold for coil letters and block titles. Chinese text
// comes from the installed CJK font through the font fallback.
const QFont& NormalFont();
const QFont& BoldFont();
const QFontMetrics& NormalMetrics();
const QFontMetrics& BoldMetrics();

// Makes the colour sets and fonts now; called once at start-up.
void CreateLadderResources();

}  // namespace render
