// The ladder drawing without any window: geometry, the colour sets (and the
// list and dialog colours taken from them), every element kind's key pixels, coil brackets and letters, block titles, the
// view options, live data, highlight decoding and the busy text.

#include <QLineEdit>
#include <QtTest>
#include <functional>
#include <utility>

#include "core/ladder/parameter_code.h"
#include "core/latch/latch_table.h"
#include "core/link/monitor_cache.h"
#include "ladder_fixture.h"
#include "support/ui_test_main.h"
#include "ui/panes/ladder/ladder_dialog_support.h"
#include "ui/render/ladder_cells.h"
#include "ui/render/ladder_flow.h"
#include "ui/widgets/list_colours.h"

using namespace laddertest;
using render::SetId;
namespace colour = render::colour;

namespace {

constexpr QRgb kNone = 0;  // "anything but the probe's colour"

// One pixel check for an element case: an offset from the rung point, a palette index and whether
// the pixel must match that colour or differ from it.
struct Probe {
    int dx;  // from the cell's left edge a
    int dy;  // from the cell's rung m = b + H / 2
    // A palette index such as colour::Line, turned into an RGB value by PaletteRgb only when the
    // probe is checked.
    int colour;
    bool equal = true;  // false: the pixel must not have that colour
};

// One row of the elementKeyPixels table: build edits a fresh project, then every probe is read
// relative to the rung of cell (x, y).
struct ElementCase {
    const char* name;
    // Runs right after FreshProject, so it may add elements or blocks, move the cursor and toggle
    // lines without clearing anything first.
    std::function<void()> build;
    int x, y;  // the cell the probes are relative to (network 0)
    std::vector<Probe> probes;
};

// Builds a standalone network holding one function block in column 0: the head cell with its
// function word, pulse slot and three parameters all set to korvex::kNoValueCode, then the two
// body cells below it. usedRows is 3 so that all three rows are drawn.
korvex::Network BlockNetwork(int16_t pulseSlot)
{
    korvex::Network n;
    korvex::Cell& top = n.cell(0, 0);
    top.kind = ElementKind::FunctionBlock;
    top.functionWord = 0xE000 | 16;  // ADD
    // debugModeShowsThePulseSlot passes 3 for a block with a slot and -1 for one without.
    top.pulseSlot = pulseSlot;
    top.params = {korvex::kNoValueCode, korvex::kNoValueCode, korvex::kNoValueCode};
    n.cell(0, 1).kind = ElementKind::FunctionBody1;
    n.cell(0, 2).kind = ElementKind::FunctionBody2;
    n.usedRows = 3;
    return n;
}

// Marks a reference's record fresh with `value` and force word `force`.
void FreshRecord(korvex::ReferenceKind kind, uint32_t number, uint16_t value, uint16_t force)
{
    // MonitorIndex's result is dereferenced unchecked, so kind and number must name a reference
    // that has a monitor record.
    korvex::MonitorEntry& e = korvex::MonitorRecord(*korvex::MonitorIndex(kind, number));
    e.value = value;
    // The field named second takes the force word: liveDataColoursTheNetwork passes 0xFFFF for the
    // plain input 10001 and 0xFFFD for the forced 10002.
    e.second = force;
    // Stamping with the current tick is what makes the record count as fresh rather than stale.
    e.stamp = korvex::TickCount();
}

// Writes the link's onlineActive flag while holding korvex::StateLock, so other holders of that
// lock never see a half-done change.
void Online(bool on)
{
    std::lock_guard lock(korvex::StateLock());
    korvex::Link().onlineActive = on;
}

}  // namespace

// Every slot starts from a project reset by init. cleanup takes the link offline and empties the
// monitor caches, so live data stored by one test cannot colour the next test's drawing.
class LadderRenderTest : public QObject {
    Q_OBJECT
private slots:
    // FreshProject runs before every slot and before every data row, so no element, comment or
    // view option carries over between them.
    void init() { FreshProject(); }
    void cleanup()
    {
        // The link goes offline before the caches are emptied, so anything still reading them
        // afterwards sees an offline link rather than an online one with no data.
        Online(false);
        korvex::ResetMonitorCaches();
    }

    // In every row the network height is four times the first cell's y. The header above the cells
    // is as tall as one row at each scale, so at the smallest scale 54 + 3 × 54 = 216.
    void networkGeometry_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("firstCell");
        QTest::newRow("Smallest") << 0 << 216 << 54;
        QTest::newRow("Medium") << 2 << 264 << 66;
        QTest::newRow("Largest") << 4 << 312 << 78;
    }
    // Puts an element in row 1, so the network uses three rows, and gives the network a two-line
    // comment. It then checks the geometry functions against each other and against the pixels of
    // a real drawing at the chosen scale.
    void networkGeometry()
    {
        QFETCH(int, scale);
        QFETCH(int, height);
        QFETCH(int, firstCell);
        Element(0, 0, 1, ElementKind::OpenContact, u"10001");  // row 1 in use: three used rows
        Comment(0, u"first line\r\nsecond line");
        // Clearing the selection keeps every cell in the default colours that the pixel checks
        // below expect.
        korvex::Project().selection.Clear();
        korvex::View().scaleIndex = scale;
        const korvex::Network& n = korvex::Project().networks.at(0);
        QCOMPARE(n.comment.size(), size_t(2));
        QCOMPARE(n.usedRows, 3);
        const render::ScaleGeometry& g = render::ScaleOf(scale);
        QCOMPARE(render::NetworkHeight(n, g), height);
        // The origin moves g.u right of the given point, then x columns of g.W and y rows of g.H
        // below the header. At the smallest scale, column 10 and row 2 from (5, 7) land at (5 + u
        // + 720, 7 + 54 + 108).
        QCOMPARE(render::CellOrigin(n, g, QPoint(0, 0), 0, 0), QPoint(g.u, firstCell));
        QCOMPARE(render::CellOrigin(n, g, QPoint(5, 7), 10, 2), QPoint(5 + g.u + 10 * g.W, 7 + firstCell + 2 * g.H));
        // The closing empty network: title line and one row.
        QCOMPARE(render::LadderExtent(korvex::Project().networks, g), QSize(46 * g.u, height + 4 * g.u));

        // The image is 20 pixels wider and 2u taller than the ladder extent, so x = 46u + 5 lies
        // outside the ladder and must show the Background colour.
        const QImage image = Draw(QSize(46 * g.u + 20, height + 6 * g.u));
        // g.u past the left edge reaches column 0, and g.W more plus 10 lands 10 pixels into
        // column 1, away from any vertical outline.
        const int x = g.u + g.W + 10;  // inside column 1
        QCOMPARE(At(image, {x, firstCell / 2}), PaletteRgb(colour::HeaderFill));
        // The pixel just above firstCell is the header outline and firstCell itself is the first
        // row's top outline, so the header and the cells meet with no gap.
        QCOMPARE(At(image, {x, firstCell - 1}), PaletteRgb(colour::HeaderOutline));
        QCOMPARE(At(image, {x, firstCell}), PaletteRgb(colour::CellOutline));
        QCOMPARE(At(image, {x, firstCell + 5}), PaletteRgb(colour::CellFill));
        QCOMPARE(At(image, {x, height - 1}), PaletteRgb(colour::CellOutline));
        // At y = height the first network has ended and the header of the closing empty network
        // begins.
        QCOMPARE(At(image, {x, height}), PaletteRgb(colour::HeaderOutline));  // the next network's header
        QCOMPARE(At(image, {46 * g.u + 5, 10}), PaletteRgb(colour::Background));
        // The title and both comment lines have ink of their colours.
        QVERIFY(Count(image, QRect(g.u, 0, 20 * g.u, g.u), PaletteRgb(colour::Line)) > 10);
        // The comment lines start at 2u across, one unit right of the title, and lie g.u apart,
        // each below the one before.
        QVERIFY(Count(image, QRect(2 * g.u, g.u, 20 * g.u, g.u), PaletteRgb(colour::NetworkComment)) > 10);
        QVERIFY(Count(image, QRect(2 * g.u, 2 * g.u, 20 * g.u, g.u), PaletteRgb(colour::NetworkComment)) > 10);
    }

    // Each row names a colour set, an index into it and the expected colour. Index 21 matches in B
    // and C, and at index 25 A holds white while B holds black, so the sets do not share every
    // entry.
    void colourSetsAreDerivedFromThePalette_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("index");
        QTest::addColumn<QColor>("expected");
        // Blending truncates toward zero: 220 + 20 * (127 - 220) / 100 = 220 - 18.
        QTest::newRow("A background") << int(SetId::A) << 0 << QColor(220, 220, 220);
        QTest::newRow("B background") << int(SetId::B) << 0 << QColor(176, 176, 202);
        QTest::newRow("C cell fill") << int(SetId::C) << 2 << QColor(160, 160, 201);
        QTest::newRow("C line") << int(SetId::C) << 8 << QColor(0, 0, 44);
        QTest::newRow("B list grid") << int(SetId::B) << 21 << QColor(162, 162, 162);
        QTest::newRow("C list grid as B") << int(SetId::C) << 21 << QColor(162, 162, 162);
        QTest::newRow("A' live power") << int(SetId::APrime) << 10 << QColor(155, 155, 154);
        QTest::newRow("C' line") << int(SetId::CPrime) << 8 << QColor(94, 94, 93);
        QTest::newRow("B' header fill") << int(SetId::BPrime) << 4 << QColor(206, 206, 204);
        QTest::newRow("A tree background") << int(SetId::A) << 25 << QColor(255, 255, 255);
        QTest::newRow("B holds black at 25") << int(SetId::B) << 25 << QColor(0, 0, 0);
        QTest::newRow("A' holds black at 26") << int(SetId::APrime) << 26 << QColor(0, 0, 0);
    }
    // Colour, pen and brush at one index must agree for each set checked here.
    void colourSetsAreDerivedFromThePalette()
    {
        QFETCH(int, set);
        QFETCH(int, index);
        QFETCH(QColor, expected);
        const render::ColourSet& s = render::Colours(static_cast<SetId>(set));
        QCOMPARE(s.colour[static_cast<size_t>(index)], expected);
        QCOMPARE(s.pen[static_cast<size_t>(index)].color(), expected);
        // A width of 0 is Qt's cosmetic pen, drawn one pixel wide whatever the painter's
        // transform.
        QCOMPARE(s.pen[static_cast<size_t>(index)].widthF(), 0.0);
        QCOMPARE(s.brush[static_cast<size_t>(index)].color(), expected);
        // Made once: every call hands out the same set.
        QCOMPARE(&render::Colours(static_cast<SetId>(set)), &s);
    }

    // The lists and the element dialogs have no colours of their own: each
    // of theirs is the palette entry of its role, in the set of the same letter.
    void listAndDialogColoursAreThePalettes()
    {
        // Each list set is paired with the render set of the same letter.
        const std::pair<listdraw::Set, SetId> sets[] = {
            {listdraw::Set::A, SetId::A}, {listdraw::Set::B, SetId::B}, {listdraw::Set::C, SetId::C}};
        // The role value is used directly as the colour index, so listdraw's role numbers must
        // stay equal to the palette indices of the same entries.
        for (const auto& [list, set] : sets)
            for (int role : {listdraw::ReferenceText, listdraw::ValueText, listdraw::CommentText, listdraw::CellFill,
                             listdraw::ReferenceFill, listdraw::GridLine, listdraw::CursorOutline, listdraw::Text})
                QCOMPARE(listdraw::Colour(list, role), render::Colours(set).colour[static_cast<size_t>(role)]);
        // The B and C rows differ from A, so a list set can't fall back to A unseen.
        QVERIFY(listdraw::Colour(listdraw::Set::B, listdraw::ReferenceText) !=
                listdraw::Colour(listdraw::Set::A, listdraw::ReferenceText));
        // C must also differ from B, so each of the three list sets has been shown to hold
        // distinct colours.
        QVERIFY(listdraw::Colour(listdraw::Set::C, listdraw::ReferenceText) !=
                listdraw::Colour(listdraw::Set::B, listdraw::ReferenceText));

        const render::LadderPalette& palette = render::Palette();
        // Reads the colour in the Active group, the group an edit with focus uses.
        const auto text = [](const QLineEdit& e, QPalette::ColorRole role = QPalette::Text) {
            return e.palette().color(QPalette::Active, role);
        };
        QLineEdit reference;
        dlg::StyleReferenceField(&reference);  // starts as not valid
        QCOMPARE(text(reference), palette[colour::InvalidReference]);
        // A valid reference switches the text from the InvalidReference colour to the Reference
        // colour.
        dlg::ShowValidity(&reference, true);
        QCOMPARE(text(reference), palette[colour::Reference]);
        QLineEdit comment;
        dlg::StyleCommentField(&comment);
        QCOMPARE(text(comment), palette[colour::Comment]);
        // A comment field also gets its background, taken from the list reference fill entry.
        QCOMPARE(text(comment, QPalette::Base), palette[colour::ListReferenceFill]);
    }

    // The cursor cell is drawn in set C, the other cells of the selected area in set B and the
    // cells outside it in the default set. A whole-network selection turns that network's header
    // and all its cells to C, while network 0's header keeps the default colours.
    void selectionPicksTheSets()
    {
        Element(0, 0, 0, ElementKind::OpenContact, u"10001");
        Element(1, 0, 0, ElementKind::OpenContact, u"10002");
        // Cursor (1, 0) in an area of columns 1-2, rows 0-1 of network 0.
        korvex::Project().selection = korvex::CellSelection{0, 0, 1, 0, 1, 0, 3, 2};
        QImage image = Draw();
        // Samples 5 pixels right of and 3 pixels below the cell origin, inside the fill and clear
        // of the outline.
        auto fill = [&](int x, int y) { return At(image, CellAt(0, x, y) + QPoint(5, 3)); };
        QCOMPARE(fill(1, 0), PaletteRgb(colour::CellFill, SetId::C));
        QCOMPARE(fill(2, 1), PaletteRgb(colour::CellFill, SetId::B));
        QCOMPARE(fill(3, 0), PaletteRgb(colour::CellFill));
        // The cell area alone does not recolour network 0's header.
        QCOMPARE(At(image, QPoint(100, 5)), PaletteRgb(colour::HeaderFill));
        // Whole network 1 selected: its header and every cell in set C.
        korvex::Project().selection = korvex::CellSelection{1, 2};
        image = Draw();
        QCOMPARE(At(image, QPoint(100, NetworkTop(1) + 5)), PaletteRgb(colour::HeaderFill, SetId::C));
        QCOMPARE(At(image, CellAt(1, 6, 0) + QPoint(5, 3)), PaletteRgb(colour::CellFill, SetId::C));
        QCOMPARE(At(image, QPoint(100, 5)), PaletteRgb(colour::HeaderFill));
    }

    // Each case builds one element in a fresh project, draws it with no selection and checks
    // pixels against the rung point, half a row below the cell origin. A failure reports the case,
    // the offset and the pixel read, in hex.
    void elementKeyPixels()
    {
        // Smallest: W 72, H 54, L 20, R 18, C 12, K 12.
        const int W = 72, L = 20, R = 18, C = 12, K = 12, H = 54;
        // Palette indices are stored as plain ints so they fit Probe::colour.
        const int black = colour::Line, green = colour::Symbol, fill = colour::CellFill;
        // For the open contact, the rung runs from x 0 to L and the two bars stand at L and W - L
        // - 1, reaching C above the rung. The middle at W / 2 stays fill. The close contact adds a
        // green stroke between the bars. Coils are placed in column 10, and the coil wire case
        // reads column 0 of the same row.
        const std::vector<ElementCase> cases = {
            {"open contact", [] { Element(0, 0, 0, ElementKind::OpenContact, u"10001"); }, 0, 0,
             {{0, 0, black}, {L - 1, -1, black}, {L, -C, black}, {L + 1, C - 1, black}, {L, C, fill},
              {W - 1, 0, black}, {W - L, -1, black}, {W - L - 1, 0, black}, {W - L - 2, -C, black},
              {W / 2, 0, fill}, {W / 2 + C / 2 + 1, -C / 2, fill}}},
            {"close contact", [] { Element(0, 0, 0, ElementKind::CloseContact, u"10001"); }, 0, 0,
             {{0, 0, black}, {L, -C, black}, {W - L - 1, 0, black}, {W / 2 + C / 2 + 1, -C / 2, green},
              {W / 2 + C / 2 - 1, -C / 2, green}, {W / 2 - C / 2 + 1, C / 2 - 1, green}}},
            {"coil with curved brackets", [] { Element(0, 0, 0, ElementKind::Coil, u"00005"); }, 10, 0,
             {{0, 0, black}, {R - 1, -1, black}, {R, -4, black}, {R, 3, black}, {R, -8, fill},
              {R + 1, -6, black}, {R + 2, -7, black}, {R + 5, -10, black}, {W - R - 1, 0, black},
              {W - R - 3, -7, black}, {W - 1, 0, black}, {W / 2, 0, green, false}}},
            {"coil wire", [] { Element(0, 0, 0, ElementKind::Coil, u"00005"); }, 0, 0,
             {{0, 0, black}, {1, -1, black}, {2, 0, fill}, {3, 0, fill}, {4, 0, black}, {W - 4, 0, black},
              {W - 2, 0, fill}}},
            {"up pulse coil", [] { Element(0, 0, 0, ElementKind::UpPulseCoil, u"00005"); }, 10, 0,
             {{W / 2, 0, green}, {W / 2, -K / 2, green}, {W / 2 - 1, -K / 2 + 1, green},
              {W / 2 + 1, -K / 2 + 1, green}, {W / 2 - 3, -K / 2 + 3, green}, {W / 2 + 3, -K / 2 + 3, green},
              {W / 2 - 1, K / 2 - 2, green, false}}},
            {"down pulse coil", [] { Element(0, 0, 0, ElementKind::DownPulseCoil, u"00005"); }, 10, 0,
             {{W / 2, 0, green}, {W / 2 - 1, K / 2 - 2, green}, {W / 2 - 3, K / 2 - 4, green},
              {W / 2 - 1, -K / 2 + 1, green, false}}},
            {"horizontal line", [] { Cursor(0, 0, 0); korvex::ToggleHorizontalLine(); }, 0, 0,
             {{0, 0, black}, {W - 1, 0, black}, {W / 2, -1, black}, {W / 2, 1, fill}, {W / 2, -2, fill}}},
            {"function block", [] { Block(0, 0, 0, 16, false, {u"#1", u"#2", u"40001"}); }, 0, 0,
             {{4, -H / 2 + H / 4, black}, {W - 5, -H / 2 + H / 4, black}, {4, 2 * H, black},
              {6, 0, colour::BlockFill}, {6, 2, colour::BlockFill}, {0, 0, black}, {3, -1, black},
              {1, H, black}, {W - 1, 2 * H, black}, {W - 4, 2 * H, black}, {W / 2, 2 * H + H / 2 - 1, black}}},
            {"pulse function block", [] { Block(0, 0, 0, 16, true, {u"#1", u"#2", u"40001"}); }, 0, 0,
             {{6, 2, black}, {8, 0, black}, {5, -4, black}, {8, -1, black}}},
            {"vertical link", [] {
                 // Two contacts in column 0, rows 0 and 1, give the vertical line something to
                 // join. The probes expect it along the cell's right edge from the rung down to
                 // the next row's rung, two pixels wide at W - 2 and W - 1, with fill at W - 3.
                 Element(0, 0, 0, ElementKind::OpenContact, u"10001");
                 Element(0, 0, 1, ElementKind::OpenContact, u"10002");
                 Cursor(0, 0, 0);
                 korvex::ToggleVerticalLine();
             }, 0, 0,
             {{W - 1, 0, black}, {W - 2, H / 2 + 5, black}, {W - 1, H, black}, {W - 3, H / 2 + 5, fill}}},
        };
        // init runs only once for the whole slot, so each case resets the project itself.
        for (const ElementCase& c : cases) {
            FreshProject();
            c.build();
            // build may leave the cursor on a cell; clearing the selection keeps the fills in the
            // default colours the probes compare with.
            korvex::Project().selection.Clear();
            const QImage image = Draw();
            const QPoint cell = CellAt(0, c.x, c.y);
            const QPoint rung = cell + QPoint(0, H / 2);
            for (const Probe& p : c.probes) {
                const QRgb got = At(image, rung + QPoint(p.dx, p.dy));
                const QRgb want = PaletteRgb(p.colour);
                const QString where = QStringLiteral("%1 at (%2, %3): %4").arg(c.name).arg(p.dx).arg(p.dy).arg(got, 8, 16);
                if (p.equal)
                    QVERIFY2(got == want, qPrintable(where));
                else
                    QVERIFY2(got != want, qPrintable(where));
            }
        }
        (void)kNone;
    }

    // Coil 00005 appears in networks 0 and 1 and coil 00006 only in network 2. Square brackets are
    // recognised by three black pixels that a curved bracket leaves as fill.
    void coilUsedTwiceHasSquareBrackets()
    {
        Element(0, 0, 0, ElementKind::Coil, u"00005");
        Element(1, 0, 0, ElementKind::Coil, u"00005");
        Element(2, 0, 0, ElementKind::Coil, u"00006");
        korvex::Project().selection.Clear();
        // A taller image than Draw's default, so network 2 falls inside it.
        const QImage image = Draw(QSize(900, 400));
        const int R = 18;
        auto squared = [&](size_t n) {
            // The coil sits in column 10, and 27 is half of the 54-pixel row, which puts m on the
            // rung.
            const QPoint m = CellAt(n, 10, 0) + QPoint(0, 27);
            const QRgb black = PaletteRgb(colour::Line);
            // Square: verticals to m - 10 and serifs; curved: nothing at m - 8.
            return At(image, m + QPoint(R, -8)) == black && At(image, m + QPoint(R + 6, -10)) == black &&
                   At(image, m + QPoint(72 - R - 7, 9)) == black;
        };
        QVERIFY(squared(0));
        QVERIFY(squared(1));
        QVERIFY(!squared(2));
    }

    // Each row gives a coil kind, whether its reference is in the latched range, and the letters
    // expected inside the coil.
    void coilLetters_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("latched");
        QTest::addColumn<QString>("letters");
        QTest::newRow("latched set coil") << int(ElementKind::SetCoil) << true << "MS";
        QTest::newRow("set coil") << int(ElementKind::SetCoil) << false << "S";
        QTest::newRow("latched reset coil") << int(ElementKind::ResetCoil) << true << "MR";
        QTest::newRow("latched coil") << int(ElementKind::Coil) << true << "M";
        QTest::newRow("coil") << int(ElementKind::Coil) << false << "";
    }
    void coilLetters()
    {
        QFETCH(int, kind);
        QFETCH(bool, latched);
        QFETCH(QString, letters);
        Element(0, 0, 0, static_cast<ElementKind>(kind), u"00005");
        // Adding 00005 to the project's latch coil table, bounded by the configured coil count, is
        // what makes the coil drawn as latched.
        if (latched)
            korvex::SetLatchRange(korvex::Project().latchCoilTable, u"00005", korvex::ConfiguredCoils());
        korvex::Project().selection.Clear();
        const QImage image = Draw();
        const QRect cell(CellAt(0, 10, 0), QSize(72, 54));
        // Measures the horizontal spread of Symbol-coloured ink across the whole cell, which is 0
        // when no letters are drawn.
        const int width = InkWidth(image, cell, PaletteRgb(colour::Symbol));
        // Smoothed edges make the ink a little narrower than the text's box;
        // "MS", "M" and "S" still lie far apart.
        const int expected = letters.isEmpty() ? 0 : render::BoldMetrics().tightBoundingRect(letters).width();
        // A tolerance of 4 pixels absorbs the antialiasing noted above while still telling "MS",
        // "M" and "S" apart.
        QVERIFY2(std::abs(width - expected) <= 4, qPrintable(QStringLiteral("ink %1, text %2").arg(width).arg(expected)));
    }

    void debugModeShowsThePulseSlot_data()
    {
        QTest::addColumn<bool>("debug");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("title");
        QTest::newRow("debug, slot 3") << true << 3 << "ADD[3]";
        QTest::newRow("no debug") << false << 3 << "ADD";
        QTest::newRow("debug, no pulse") << true << -1 << "ADD";
    }
    // Draws one network straight through DrawNetwork from a standalone ProjectData, with no
    // project and no view settings involved, then measures the width of the title ink in the block
    // head.
    void debugModeShowsThePulseSlot()
    {
        QFETCH(bool, debug);
        QFETCH(int, slot);
        QFETCH(QString, title);
        korvex::ProjectData data;
        data.networks.push_back(std::make_shared<const korvex::Network>(BlockNetwork(static_cast<int16_t>(slot))));
        render::DrawOptions options;
        options.debugMode = debug;
        QImage image(900, 300, QImage::Format_RGB32);
        // With a white background, the only Symbol-coloured pixels come from the drawing itself.
        image.fill(Qt::white);
        {
            // The painter is destroyed at the closing brace, which ends painting before the image
            // is read.
            QPainter painter(&image);
            render::DrawNetwork(painter, data, 0, QPoint(0, 0), options);
        }
        const QRect titleBox(18 + 1, 18, 70, 54 / 4);
        const int width = InkWidth(image, titleBox, PaletteRgb(colour::Symbol));
        const int expected = render::BoldMetrics().tightBoundingRect(title).width();
        // The title must carry "[3]" only when debug mode is on and the block has a slot; the
        // no-debug row and the -1 slot row both expect the plain name.
        QVERIFY2(std::abs(width - expected) <= 4, qPrintable(QStringLiteral("ink %1, text %2").arg(width).arg(expected)));
    }

    // Block node comments wrap to the lines their box holds; one that needs
    // more ends its last line with "…".
    void wrappedCommentLines()
    {
        const QFont& font = render::NormalFont();
        const QFontMetrics metrics(font);
        // two is the width of the whole text, so two + 2 fits it on one line and two - 1 forces a
        // wrap.
        const int two = metrics.horizontalAdvance(QStringLiteral("Motor running"));
        const QChar ellipsis(0x2026);
        // One wrapping case: the text, the width and line limit given to WrappedLines, and the
        // expected result.
        struct Case {
            const char* name;
            QString text;
            int width, maxLines;
            QStringList whole;  // lines shown whole
            QString cutStart;   // the start of a last line that ends with "…"; empty for none
        };
        const Case cases[] = {
            {"fits", QStringLiteral("Motor running"), two + 2, 2, {QStringLiteral("Motor running")}, {}},
            {"wraps", QStringLiteral("Motor running"), two - 1, 2,
             {QStringLiteral("Motor"), QStringLiteral("running")}, {}},
            {"more than two lines", QStringLiteral("Motor running forward fast"), two - 1, 2,
             {QStringLiteral("Motor")}, QStringLiteral("runn")},
            {"one line only", QStringLiteral("Motor running"), two - 1, 1, {}, QStringLiteral("Mot")},
            {"no whole line fits", QStringLiteral("Motor running"), two - 1, 0, {}, QStringLiteral("Mot")},
            {"empty", QString(), two, 2, {}, {}},
        };
        for (const Case& c : cases) {
            // maxLines caps the output: with 1 or 0 the rows still expect one cut line, so at
            // least one line comes back for non-empty text.
            const QStringList lines = render::WrappedLines(c.text, c.width, c.maxLines, font);
            const QString shown = lines.join(QLatin1Char('|'));
            QVERIFY2(lines.mid(0, c.whole.size()) == c.whole, qPrintable(QStringLiteral("%1: %2").arg(c.name, shown)));
            // The line count is the whole lines plus one when the last line is cut.
            QCOMPARE(lines.size(), int(c.whole.size()) + (c.cutStart.isEmpty() ? 0 : 1));
            if (!c.cutStart.isEmpty()) {
                QVERIFY2(lines.last().startsWith(c.cutStart) && lines.last().endsWith(ellipsis),
                         qPrintable(QStringLiteral("%1: %2").arg(c.name, shown)));
                // Even with the ellipsis added, the cut line must fit the width.
                QVERIFY(metrics.horizontalAdvance(lines.last()) <= c.width);
            }
            // No returned line is empty, and empty text gives no lines at all, as the empty row's
            // zero count shows.
            for (const QString& line : lines) QVERIFY(!line.isEmpty());
        }
    }

    // The reference text and the live value share the top of the cell, and the node comment sits
    // at the bottom. Show Reference controls only the top box, and Show Comment only the bottom
    // one.
    void showReferenceOffHidesReferencesAndValues()
    {
        Element(0, 0, 0, ElementKind::OpenContact, u"10001");
        // Gives 10001 the comment "Start", the text counted in commentBox.
        korvex::Project().referenceComments[u"10001"] = {u"Start", u""};
        korvex::Project().selection.Clear();
        const QRect cell(CellAt(0, 0, 0), QSize(72, 54));
        // The top box covers rows 1 to 16 of the 54-pixel cell; commentBox covers rows 37 to 52.
        const QRect referenceBox = cell.adjusted(1, 1, -1, -(54 - 54 / 3 + 1));
        const QRect commentBox = cell.adjusted(1, 2 * 54 / 3 + 1, -1, -1);
        auto ink = [&](const QImage& image, const QRect& box, int c) { return Count(image, box, PaletteRgb(c)); };

        // Offline.
        QImage image = Draw();
        QVERIFY(ink(image, referenceBox, colour::Reference) > 5);
        QVERIFY(ink(image, commentBox, colour::Comment) > 5);
        // Turning references off leaves the comment drawn, so the two options are independent.
        korvex::View().showReference = false;
        image = Draw();
        QCOMPARE(ink(image, referenceBox, colour::Reference), 0);
        QVERIFY(ink(image, commentBox, colour::Comment) > 5);
        korvex::View().showComment = false;
        image = Draw();
        QCOMPARE(ink(image, commentBox, colour::Comment), 0);

        // Online with fresh data: "=ON" in the value colour only with Show Reference.
        korvex::View().showComment = true;
        Online(true);
        // Stores the same page as the contact and coil wire row of highlightDecoding, then marks
        // 10001 fresh as on and unforced.
        korvex::StorePage(0, {3, 0x0001, 0x0101, 0x0100}, korvex::TickCount());
        FreshRecord(korvex::ReferenceKind::DiscreteInput, 1, 0x0001, 0xFFFF);
        korvex::View().showReference = true;
        image = Draw();
        QVERIFY(ink(image, referenceBox, colour::Value) > 5);
        QVERIFY(ink(image, referenceBox, colour::Reference) > 5);
        korvex::View().showReference = false;
        image = Draw();
        QCOMPARE(ink(image, referenceBox, colour::Value), 0);
        QCOMPARE(ink(image, referenceBox, colour::Reference), 0);
        // The comment is unaffected by the live data and by Show Reference.
        QVERIFY(ink(image, commentBox, colour::Comment) > 5);
    }

    // Checks the drawing offline, then with a well-formed page where row 0 is powered and row 1 is
    // not, then with a malformed page that falls back to the primed set.
    void liveDataColoursTheNetwork()
    {
        Element(0, 0, 0, ElementKind::OpenContact, u"10001");
        Element(0, 0, 1, ElementKind::OpenContact, u"10002");
        korvex::Project().selection.Clear();
        // 27 is half of the 54-pixel row, so m0 and m1 are the rung points of rows 0 and 1.
        const QPoint m0 = CellAt(0, 0, 0) + QPoint(0, 27);
        const QPoint m1 = CellAt(0, 0, 1) + QPoint(0, 27);
        const QRgb red = PaletteRgb(colour::LiveOn), grey = PaletteRgb(colour::LiveOff);
        const QRgb black = PaletteRgb(colour::Line);

        // Offline: black lines, no ON mark.
        QImage image = Draw();
        QCOMPARE(At(image, m0 + QPoint(-1, 0)), black);
        QCOMPARE(At(image, m0 + QPoint(2, 0)), black);
        QCOMPARE(At(image, m0 + QPoint(36, 0)), PaletteRgb(colour::CellFill));

        // Row 0: rail, input and output powered, the contact ON; row 1 unpowered.
        Online(true);
        korvex::StorePage(0, {3, 0x0001, 0x0101, 0x0100}, korvex::TickCount());
        FreshRecord(korvex::ReferenceKind::DiscreteInput, 1, 0x0001, 0xFFFF);
        // Value 0 leaves 10002 off, and 0xFFFD rather than 0xFFFF marks it as forced.
        FreshRecord(korvex::ReferenceKind::DiscreteInput, 2, 0x0000, 0xFFFD);  // 10002 forced
        image = Draw();
        QCOMPARE(At(image, m0 + QPoint(-1, 0)), red);   // rail
        QCOMPARE(At(image, m0 + QPoint(-2, 5)), red);
        QCOMPARE(At(image, m0 + QPoint(2, 0)), red);    // left stub
        QCOMPARE(At(image, m0 + QPoint(70, 0)), red);   // right stub
        // The middle of the ON contact turns to the OnMark colour.
        QCOMPARE(At(image, m0 + QPoint(36, 0)), PaletteRgb(colour::OnMark));
        QCOMPARE(At(image, m0 + QPoint(10, -4)), PaletteRgb(colour::CellFill));  // not forced
        QCOMPARE(At(image, m1 + QPoint(-1, 0)), grey);
        QCOMPARE(At(image, m1 + QPoint(2, 0)), grey);
        // The force mark of 10002 is drawn in the unpowered grey of its row.
        QCOMPARE(At(image, m1 + QPoint(10, -4)), grey);  // the force mark of 10002
        QCOMPARE(At(image, m1 + QPoint(36, 0)), PaletteRgb(colour::CellFill));

        // Malformed words: stale, the primed sets and black lines.
        korvex::StorePage(0, {5, 0x0001}, korvex::TickCount());
        image = Draw();
        QCOMPARE(At(image, QPoint(100, 5)), PaletteRgb(colour::HeaderFill, SetId::APrime));
        QCOMPARE(At(image, m0 + QPoint(2, 0)), PaletteRgb(colour::Line, SetId::APrime));
        QCOMPARE(At(image, m0 + QPoint(30, 3)), PaletteRgb(colour::CellFill, SetId::APrime));
    }

    // Each row gives the page words, the DataState expected from DecodeFlow and a list of cell or
    // row values to check.
    void highlightDecoding_data()
    {
        QTest::addColumn<QList<quint16>>("words");
        QTest::addColumn<int>("state");
        // Expected words: x, y, word; a negative x is a row word.
        QTest::addColumn<QList<QList<int>>>("expect");
        // live is the bit every expected value from a well-formed page carries. The offline row
        // expects 1 and the stale rows expect 0.
        const int live = 2;
        // A single word is never a page: 0xFFFE means offline, 0xFFFF means no fresh data, and any
        // other single word also gives Stale.
        QTest::newRow("not online") << QList<quint16>{0xFFFE} << int(render::DataState::Offline)
                                    << QList<QList<int>>{{0, 0, 1}, {10, 6, 1}, {-1, 3, 1}};
        QTest::newRow("no fresh data") << QList<quint16>{0xFFFF} << int(render::DataState::Stale)
                                       << QList<QList<int>>{{0, 0, 0}, {-1, 0, 0}};
        QTest::newRow("other single word") << QList<quint16>{0x0003} << int(render::DataState::Stale)
                                           << QList<QList<int>>{{0, 0, 0}};
        QTest::newRow("nothing") << QList<quint16>{} << int(render::DataState::Stale) << QList<QList<int>>{};
        // The first word must be smaller than the word count. Here there are 2 words and the first
        // is 2, so the page is stale.
        QTest::newRow("first word not below the length") << QList<quint16>{2, 0x0100}
                                                         << int(render::DataState::Stale)
                                                         << QList<QList<int>>{{0, 0, 0}};
        // With second word 0x0300, rows 0 and 1 get 0x20 on top of live, row 2 gets live alone,
        // and cell (0, 0) gets no extra bit.
        QTest::newRow("rails only") << QList<quint16>{1, 0x0300} << int(render::DataState::Live)
                                    << QList<QList<int>>{{-1, 0, live | 0x20}, {-1, 1, live | 0x20},
                                                         {-1, 2, live}, {0, 0, live}};
        QTest::newRow("contact and coil wire")
            << QList<quint16>{3, 0x0001, 0x0101, 0x0100} << int(render::DataState::Live)
            << QList<QList<int>>{{-1, 0, live | 0x20}, {0, 0, live | 0x0004 | 0x0200 | 0x0020 | 0x0100},
                                 {5, 0, live | 0x0004 | 0x0020 | 0x0100}, {10, 0, live | 0x0004 | 0x0200},
                                 {0, 1, live}};
        // The third word 0x0400 sets row 2's bit, and cells (0, 2), (0, 1) and (0, 0) each get a
        // different extra bit on the same column.
        QTest::newRow("block rows") << QList<quint16>{2, 0x0000, 0x0400} << int(render::DataState::Live)
                                    << QList<QList<int>>{{-1, 2, live | 0x20}, {0, 2, live | 0x0004},
                                                         {0, 1, live | 0x0008}, {0, 0, live | 0x0010}};
    }
    // Decodes against an in-memory network with a contact in column 0, coil wire in columns 1 to 9
    // and a coil in column 10. Only DecodeFlow runs: no project and no drawing.
    void highlightDecoding()
    {
        QFETCH(QList<quint16>, words);
        QFETCH(int, state);
        QFETCH(QList<QList<int>>, expect);
        // Contact, coil wire to the coil in row 0.
        korvex::Network n;
        n.cell(0, 0).kind = ElementKind::OpenContact;
        for (int x = 1; x < 10; ++x)
            n.cell(x, 0).kind = ElementKind::CoilWire;
        n.cell(10, 0).kind = ElementKind::Coil;
        const std::vector<uint16_t> w(words.begin(), words.end());
        const render::FlowFlags f = render::DecodeFlow(w, n);
        QCOMPARE(int(f.state), state);
        for (const QList<int>& e : expect) {
            // A negative x selects the row value at index e[1]; otherwise e[0] and e[1] are the
            // cell's column and row.
            const int got = e[0] < 0 ? f.row(e[1]) : f.cell(e[0], e[1]);
            // Both values print in hex, so a missing bit shows up directly in a failure.
            QVERIFY2(got == e[2], qPrintable(QStringLiteral("(%1, %2): %3 not %4").arg(e[0]).arg(e[1]).arg(got, 0, 16).arg(e[2], 0, 16)));
        }
    }

    // While another holder keeps the project data, DrawLadder draws no ladder, only one centred
    // line of busy text, and returns false. Once that holder is gone, drawing works again.
    void busyTextWhileAnotherThreadHoldsTheData()
    {
        Element(0, 0, 0, ElementKind::OpenContact, u"10001");
        QImage image(600, 200, QImage::Format_RGB32);
        {
            DataHeldElsewhere worker;
            QPainter painter(&image);
            // The painter is scoped inside the worker's lifetime, so the draw happens while the
            // data is held elsewhere.
            QVERIFY(!render::DrawLadder(painter, QRect(0, 0, 600, 200)));
        }
        // CountExact finds no header fill anywhere, so no part of the ladder was drawn.
        QCOMPARE(CountExact(image, image.rect(), PaletteRgb(colour::HeaderFill)), 0);
        // One centred line of text.
        const QRect middle(0, 80, 600, 40);
        QVERIFY(Count(image, middle, PaletteRgb(colour::BusyText)) > 30);
        // The text lies only near the vertical middle; nothing appears in the top 70 rows.
        QCOMPARE(Count(image, QRect(0, 0, 600, 70), PaletteRgb(colour::BusyText)), 0);
        const int width = InkWidth(image, middle, PaletteRgb(colour::BusyText));
        const int expected = render::NormalMetrics().tightBoundingRect(QStringLiteral("Data Is Operated By Other Thread.")).width();
        // The longer string gets a tolerance of 8 pixels, twice the one used for short titles.
        QVERIFY2(std::abs(width - expected) <= 8, qPrintable(QStringLiteral("ink %1, text %2").arg(width).arg(expected)));
        // After the worker's scope has ended, an ordinary draw fills headers again, so holding the
        // data blocked drawing only while it lasted.
        QVERIFY(CountExact(Draw(), QRect(0, 0, 600, 200), PaletteRgb(colour::HeaderFill)) > 100);
    }
};

// The test class is declared in this .cpp with Q_OBJECT, which is why the moc output is included
// right after the registration.
KORVEX_UI_TEST(LadderRenderTest, "ladder_render_test")
#include "ladder_render_test.moc"
