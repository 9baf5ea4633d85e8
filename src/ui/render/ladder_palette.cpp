/*
 * Holds the fixed scale geometries, the base palette, and the colour sets and fonts, which are
 * built on first use. Colours builds all kSetCount sets in one go from DeriveColours and gives
 * each colour a cosmetic zero-width pen and a solid brush. The fonts are built the same way, once.
 * CreateLadderResources forces both to be built ahead of drawing.
 */
#include "ui/render/ladder_palette.h"

#include <QFontDatabase>
#include <algorithm>

namespace render {
namespace {

const ScaleGeometry kScales[kScaleCount] = {
    {72, 54, 18, 20, 18, 12, 12},  // Smallest
    {80, 60, 20, 20, 18, 12, 12},  // Smaller
    {88, 66, 22, 22, 20, 14, 14},  // Medium
    {96, 72, 24, 22, 20, 14, 14},  // Larger
    {104, 78, 26, 24, 22, 16, 16},  // Largest
};

const LadderPalette kPalette = {
    QColor(220, 220, 220), QColor(255, 255, 255), QColor(245, 245, 240), QColor(235, 235, 230),
    QColor(220, 225, 220), QColor(200, 210, 200), QColor(0, 128, 0),     QColor(255, 255, 255),
    QColor(0, 0, 0),       QColor(160, 160, 160), QColor(200, 63, 63),   QColor(200, 200, 128),
    QColor(0, 0, 0),       QColor(0, 128, 0),     QColor(128, 128, 0),   QColor(128, 32, 32),
    QColor(128, 0, 128),   QColor(0, 128, 128),   QColor(128, 128, 128), QColor(245, 245, 240),
    QColor(235, 235, 230), QColor(168, 168, 168), QColor(64, 64, 64),    QColor(0, 0, 0),
    QColor(128, 128, 128), QColor(255, 255, 255), QColor(245, 245, 245),
};

// The ladder's colours are 0..18, the list panes' 19..24; 25 and 26 only in set A.
constexpr int kLadderLast = 18;
constexpr int kListLast = 24;

// Moves channel c p percent of the way toward t, and the integer division truncates toward zero.
// For example, c 200, t 0 and p 35 give 200 + (35 × -200) / 100 = 130.
int BlendChannel(int c, int t, int p) { return c + (p * (t - c)) / 100; }

struct Fonts {
    QFont normal;
    QFont bold;
    QFontMetrics normalMetrics;
    QFontMetrics boldMetrics;
};

QFont MakeFont(QFont::Weight weight)
{
    const QString tahoma = QStringLiteral("Tahoma");
    const bool haveTahoma = QFontDatabase::families().contains(tahoma);
    // When Tahoma is absent, a generic sans family is used, and the style hint steers font
    // matching toward a sans-serif.
    QFont font = haveTahoma ? QFont(tahoma) : QFont(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    // The common sans-serifs run wider than Tahoma; a condensed cut keeps
    // values such as "=OFF" inside their boxes at the smallest scale.
    if (!haveTahoma)
        font.setStretch(QFont::SemiCondensed);
    // The pixel size is fixed, so text stays the same size at every scale index.
    font.setPixelSize(11);
    font.setWeight(weight);
    return font;
}

const Fonts& TheFonts()
{
    static const Fonts fonts = [] {
        QFont normal = MakeFont(QFont::Normal);
        QFont bold = MakeFont(QFont::Bold);
        return Fonts{normal, bold, QFontMetrics(normal), QFontMetrics(bold)};
    }();
    return fonts;
}

}  // namespace

// Out-of-range indices clamp to the nearest scale: -1 gives the first entry and 9 gives the last.
const ScaleGeometry& ScaleOf(int scaleIndex) { return kScales[std::clamp(scaleIndex, 0, kScaleCount - 1)]; }

const LadderPalette& Palette() { return kPalette; }

SetId Primed(SetId id)
{
    switch (id) {
    case SetId::A: return SetId::APrime;
    case SetId::B: return SetId::BPrime;
    case SetId::C: return SetId::CPrime;
    // Primed ids come back unchanged, so priming twice gives the same set as priming once.
    default: return id;
    }
}

QColor Blend(const QColor& c, const QColor& t, int percent)
{
    return QColor(BlendChannel(c.red(), t.red(), percent), BlendChannel(c.green(), t.green(), percent),
                  BlendChannel(c.blue(), t.blue(), percent));
}

QColor Grey(const QColor& c)
{
    // A plain average of the three channels, with no luminance weighting.
    const int g = (c.red() + c.green() + c.blue()) / 3;
    return QColor(g, g, g);
}

LadderPalette DeriveColours(SetId id)
{
    if (id == SetId::A)
        return kPalette;
    // For the other sets, B moves ladder colours 20% toward the dark blue selection colour and C
    // moves them 35%. List-pane colours move 15% toward grey in both. Primed sets then grey the
    // result and move it 35% toward paper.
    const bool primed = id == SetId::APrime || id == SetId::BPrime || id == SetId::CPrime;
    const int base = static_cast<int>(id) % 3;  // 0 A, 1 B, 2 C
    const QColor selection(0, 0, 127);
    const QColor grey(128, 128, 128);
    const QColor paper(245, 245, 240);
    LadderPalette out;
    // Entries past kListLast stay black in every set except A, which returns the base palette with
    // those entries included.
    out.fill(QColor(0, 0, 0));
    for (int i = 0; i <= kListLast; ++i) {
        QColor c = kPalette[static_cast<size_t>(i)];
        if (base != 0)
            c = i <= kLadderLast ? Blend(c, selection, base == 1 ? 20 : 35) : Blend(c, grey, 15);
        if (primed)
            c = Blend(Grey(c), paper, 35);
        out[static_cast<size_t>(i)] = c;
    }
    return out;
}

const ColourSet& Colours(SetId id)
{
    static const std::array<ColourSet, kSetCount> sets = [] {
        std::array<ColourSet, kSetCount> s;
        for (int k = 0; k < kSetCount; ++k) {
            ColourSet& set = s[static_cast<size_t>(k)];
            set.colour = DeriveColours(static_cast<SetId>(k));
            for (size_t i = 0; i < kPaletteSize; ++i) {
                // A cosmetic pen of width 0 draws one device pixel wide under any painter scaling.
                set.pen[i] = QPen(set.colour[i], 0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
                set.pen[i].setCosmetic(true);
                set.brush[i] = QBrush(set.colour[i], Qt::SolidPattern);
            }
        }
        return s;
    }();
    return sets[static_cast<size_t>(id)];
}

const QFont& NormalFont() { return TheFonts().normal; }
const QFont& BoldFont() { return TheFonts().bold; }
const QFontMetrics& NormalMetrics() { return TheFonts().normalMetrics; }
const QFontMetrics& BoldMetrics() { return TheFonts().boldMetrics; }

void CreateLadderResources()
{
    // Calling both builds the static sets and fonts now, instead of inside the first paint.
    Colours(SetId::A);
    TheFonts();
}

}  // namespace render
