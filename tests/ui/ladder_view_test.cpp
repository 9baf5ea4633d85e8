// The ladder editor view in the main window: the key table, clicks and
// Shift+clicks into the selection, the tools, double-clicks through the
// edit dialogs, Edit commands, and nothing changing while a worker runs.

#include <QtTest>
#include <optional>

#include "core/edit/cell_edit.h"
#include "ladder_fixture.h"
#include "support/test_support.h"
#include "support/ui_test_main.h"
#include "ui/base/command_ids.h"
#include "ui/panes/ladder/ladder_code_frm.h"
#include "ui_fixture.h"

using namespace uitest;
using namespace laddertest;

namespace {

// The cast relies on the ladder pane's form being a CFormLadderCodeFrm; every test reaches the
// view through this helper.
CFormLadderCodeCtrl* LadderView(Frame& f) { return static_cast<CFormLadderCodeFrm*>(f->Form(PaneId::Ladder))->View(); }

// Client point of the middle of a cell, or of a point `offset` into network n's header.
QPoint ClientOfCell(CFormLadderCodeCtrl* view, size_t n, int x, int y)
{
    // CellAt gives the top-left of a 72x54 cell in ladder coordinates, so adding (36, 27) lands on
    // its centre. Subtracting the scroll positions turns ladder coordinates into viewport
    // coordinates: a cell at (100, 200), seen with the view scrolled to (0, 50), is clicked at
    // (136, 177).
    return CellAt(n, x, y) + QPoint(36, 27) - QPoint(view->HorizontalPosition(), view->VerticalPosition());
}
QPoint ClientOfHeader(CFormLadderCodeCtrl* view, size_t n)
{
    // x = 200 and 6 pixels below the network's top fall in the header band.
    // toolClickOffTheCellsOpensNothing uses the same offsets for its "header" row.
    return QPoint(200, NetworkTop(n) + 6) - QPoint(view->HorizontalPosition(), view->VerticalPosition());
}

// Returns a copy, so a snapshot taken before an action can be compared with the selection after
// it.
korvex::CellSelection Selection() { return korvex::Project().selection; }

// A cursor given as network, column, row, in the order Put expects.
struct Cursor3 {
    int n, x, y;
};

// The ints are converted to uint32_t, so callers pass only non-negative values. An empty result is
// how the tests check that a cell holds no element.
std::optional<korvex::ElementQuery> ElementAt(int n, int x, int y)
{
    return korvex::QueryElement(korvex::MakeLocation(static_cast<uint32_t>(n), static_cast<uint32_t>(x), static_cast<uint32_t>(y)));
}

// A shown main window with the example-like program: network 0 uses rows
// 0-1 (three used rows), network 1 row 0 (two), network 2 is the closing one.
struct LadderWindow {
    // The main window owned for the test's lifetime. The view pointer below points into it.
    Frame f;
    CFormLadderCodeCtrl* view;
    LadderWindow()
    {
        FreshProject();
        // Network 0 gets contacts at columns 0 and 1 of row 0 and at column 0 of row 1. Network 1
        // gets one contact at column 0 of row 0.
        Element(0, 0, 0, ElementKind::OpenContact, u"10001");
        Element(0, 1, 0, ElementKind::OpenContact, u"10002");
        Element(0, 0, 1, ElementKind::OpenContact, u"10003");
        Element(1, 0, 0, ElementKind::OpenContact, u"10004");
        // Building the program went through edits. The selection, undo history and modified flag
        // are reset so that each test starts with no cursor, an empty Undo and an unmodified
        // project.
        korvex::Project().selection.Clear();
        korvex::Project().history.Clear();
        korvex::Project().modified = false;
        // A fixed size makes the hard-coded click points and the "longer than the view" premise of
        // the scrolling test repeatable.
        f->resize(1280, 800);
        f->show();
        view = LadderView(f);
        korvex::UiNotify(korvex::NotifyCode::LadderReplaced);  // relayout for the program built above
        // Cleared again after the relayout notification, so tests that check Modified see only
        // their own changes.
        korvex::Project().modified = false;
    }
    void Click(QPoint client, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Mouse events go to the scroll area's viewport, which is why the client points have the
        // scroll offsets removed.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, mods, client);
    }
    // A real double-click: the first click selects, the second arrives as the double-click.
    void DoubleClick(QPoint client)
    {
        Click(client);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, client);
    }
    // Writes the project selection directly, without an event through the view. It uses the same
    // shape the view gives a one-cell cursor: the cell twice, then an exclusive right and bottom
    // of x+1 and y+1.
    void Put(Cursor3 c) { korvex::Project().selection = korvex::CellSelection{c.n, c.n, c.x, c.y, c.x, c.y, c.x + 1, c.y + 1}; }
};

}  // namespace

// Qt Test runs each private slot as a test function; a slot named X_data supplies the rows for
// slot X.
class LadderViewTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every test, so the tests do not read or write the user's real settings.
    void initTestCase() { IsolateSettings(); }

    void keyTable_data()
    {
        QTest::addColumn<QList<int>>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QList<int>>("expected");
        // Stored as ints because the data columns are declared as int; they are cast back to Qt
        // types when the key is sent.
        const int none = Qt::NoModifier, ctrl = Qt::ControlModifier;
        // Start and expected cursors are {network, column, row}. Left from column 0 wraps to
        // column 10 of the same row, and Right from 10 wraps back to 0.
        QTest::newRow("Left in column 0") << QList<int>{0, 0, 1} << int(Qt::Key_Left) << none << QList<int>{0, 10, 1};
        QTest::newRow("Right in column 10") << QList<int>{0, 10, 1} << int(Qt::Key_Right) << none << QList<int>{0, 0, 1};
        // Up from network 0 wraps to network 2, the closing network.
        QTest::newRow("Up in network 0") << QList<int>{0, 3, 0} << int(Qt::Key_Up) << none << QList<int>{2, 3, 0};
        // Up from network 1 lands on row 2 of network 0, the row just below the last row holding
        // elements (rows 0-1).
        QTest::newRow("Up into the last used row") << QList<int>{1, 3, 0} << int(Qt::Key_Up) << none << QList<int>{0, 3, 2};
        QTest::newRow("Down out of the last used row") << QList<int>{0, 3, 2} << int(Qt::Key_Down) << none << QList<int>{1, 3, 0};
        // Down from the closing network wraps to network 0 and keeps the column.
        QTest::newRow("Down in the last network") << QList<int>{2, 3, 0} << int(Qt::Key_Down) << none << QList<int>{0, 3, 0};
        QTest::newRow("Home") << QList<int>{1, 5, 1} << int(Qt::Key_Home) << none << QList<int>{1, 0, 1};
        QTest::newRow("End") << QList<int>{1, 5, 1} << int(Qt::Key_End) << none << QList<int>{1, 10, 1};
        QTest::newRow("Ctrl+Home") << QList<int>{1, 5, 1} << int(Qt::Key_Home) << ctrl << QList<int>{0, 0, 0};
        // Ctrl+End goes to column 0, row 0 of the closing network 2.
        QTest::newRow("Ctrl+End") << QList<int>{0, 5, 1} << int(Qt::Key_End) << ctrl << QList<int>{2, 0, 0};
    }
    void keyTable()
    {
        QFETCH(QList<int>, start);
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(QList<int>, expected);
        LadderWindow w;
        w.Put({start[0], start[1], start[2]});
        QTest::keyClick(w.view, static_cast<Qt::Key>(key), static_cast<Qt::KeyboardModifiers>(mods));
        const korvex::CellSelection s = Selection();
        // The expected cursor is built the same way Put builds a one-cell selection.
        const korvex::CellSelection want{expected[0], expected[0], expected[1], expected[2],
                                         expected[1], expected[2], expected[1] + 1, expected[2] + 1};
        // On failure the message prints the actual network and cell, not just "false".
        QVERIFY2(s == want, qPrintable(QStringLiteral("network %1 cell (%2, %3)").arg(s.first).arg(s.x).arg(s.y)));
        // The status bar's cursor pane follows.
        w.f->StatusPanes()->Refresh();
        // The pane is refreshed explicitly before reading, so its text reflects the new cursor;
        // pane 7 starts with "P:" and the network number.
        QVERIFY(w.f->StatusPanes()->PaneText(7).startsWith(QStringLiteral("P:%1 ").arg(expected[0])));
    }

    // Ctrl and Alt make another key: only the key table's own combinations act.
    void modifiedKeysActOnlyAsTheTableSays_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        // Delete, Backspace and Space rows use column 1, so there is an element to remove or edit.
        // Letter and movement rows use the empty column 2.
        QTest::addColumn<int>("column");  // cursor in network 0, row 0: 1 holds a contact, 2 is empty
        QTest::addColumn<bool>("acts");
        const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier,
                  shift = Qt::ShiftModifier;
        QTest::newRow("A") << int(Qt::Key_A) << none << 2 << true;
        QTest::newRow("Shift+A") << int(Qt::Key_A) << shift << 2 << true;
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << ctrl << 2 << false;
        QTest::newRow("Alt+A") << int(Qt::Key_A) << alt << 2 << false;
        QTest::newRow("Ctrl+B") << int(Qt::Key_B) << ctrl << 2 << false;
        QTest::newRow("Alt+O") << int(Qt::Key_O) << alt << 2 << false;
        QTest::newRow("Ctrl+S") << int(Qt::Key_S) << ctrl << 2 << false;
        QTest::newRow("Ctrl+Alt+S") << int(Qt::Key_S) << (ctrl | alt) << 2 << false;
        QTest::newRow("Ctrl+R") << int(Qt::Key_R) << ctrl << 2 << false;
        QTest::newRow("Alt+U") << int(Qt::Key_U) << alt << 2 << false;
        QTest::newRow("Ctrl+D") << int(Qt::Key_D) << ctrl << 2 << false;
        QTest::newRow("F") << int(Qt::Key_F) << none << 2 << true;
        QTest::newRow("Alt+F") << int(Qt::Key_F) << alt << 2 << false;
        QTest::newRow("H") << int(Qt::Key_H) << none << 2 << true;
        QTest::newRow("Ctrl+H") << int(Qt::Key_H) << ctrl << 2 << false;
        QTest::newRow("Alt+H") << int(Qt::Key_H) << alt << 2 << false;
        QTest::newRow("Alt+V") << int(Qt::Key_V) << alt << 2 << false;
        QTest::newRow("Delete") << int(Qt::Key_Delete) << none << 1 << true;
        QTest::newRow("Ctrl+Delete") << int(Qt::Key_Delete) << ctrl << 1 << false;
        QTest::newRow("Alt+Delete") << int(Qt::Key_Delete) << alt << 1 << false;
        QTest::newRow("Ctrl+Backspace") << int(Qt::Key_Backspace) << ctrl << 1 << false;
        QTest::newRow("Space") << int(Qt::Key_Space) << none << 1 << true;
        QTest::newRow("Ctrl+Space") << int(Qt::Key_Space) << ctrl << 1 << false;
        QTest::newRow("Left") << int(Qt::Key_Left) << none << 2 << true;
        QTest::newRow("Ctrl+Left") << int(Qt::Key_Left) << ctrl << 2 << false;
        QTest::newRow("Alt+Down") << int(Qt::Key_Down) << alt << 2 << false;
        // Ctrl+Home is a table combination: it moves the cursor to network 0, so it counts as
        // acting.
        QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << ctrl << 2 << true;
        QTest::newRow("Alt+Home") << int(Qt::Key_Home) << alt << 2 << false;
    }
    void modifiedKeysActOnlyAsTheTableSays()
    {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(int, column);
        QFETCH(bool, acts);
        LadderWindow w;
        int asked = 0;
        // Each hook counts the call and returns false, as if cancelled. An opened dialog thus
        // shows up as an action without changing the program.
        w.view->dialogs.element = [&](QWidget*, int&, std::u16string&) { return ++asked, false; };
        w.view->dialogs.function = [&](QWidget*, int&, bool&, std::vector<std::u16string>&) { return ++asked, false; };
        w.view->dialogs.comment = [&](QWidget*, std::vector<std::u16string>&) { return ++asked, false; };
        w.Put({0, column, 0});
        const korvex::CellSelection before = Selection();
        const uint64_t generation = korvex::Project().networks.generation();
        QTest::keyClick(w.view, static_cast<Qt::Key>(key), static_cast<Qt::KeyboardModifiers>(mods));
        // A key counts as acting if it opened any dialog, changed the networks' generation
        // counter, or moved the selection. The generation is compared as the change signal rather
        // than the networks' contents.
        const bool acted =
            asked > 0 || korvex::Project().networks.generation() != generation || !(Selection() == before);
        QCOMPARE(acted, acts);
    }

    // A lower row of a function block opens the block's dialog, by Space and by double-click.
    void lowerRowsOfABlockEditTheBlock_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("doubleClick");
        // Each of the block's three rows is tried both ways, giving six runs.
        for (int row = 0; row < 3; ++row) {
            QTest::addRow("row %d, Space", row) << row << false;
            QTest::addRow("row %d, double-click", row) << row << true;
        }
    }
    void lowerRowsOfABlockEditTheBlock()
    {
        QFETCH(int, row);
        QFETCH(bool, doubleClick);
        LadderWindow w;
        constexpr uint32_t kCode = 16;  // three nodes, three rows
        const korvex::FunctionDefinition* def = korvex::FindFunction(kCode);
        // Checks the premise: the block must really occupy three rows, or rows 1 and 2 would not
        // be part of it.
        QVERIFY(def && def->height == 3);
        // The block is placed at network 1, column 2, with its top on row 0, carrying three
        // parameter texts.
        Block(1, 2, 0, kCode, false, {u"#1", u"#2", u"40001"});
        // The selection and layout are reset after adding the block, so the click below starts
        // from no cursor.
        korvex::Project().selection.Clear();
        korvex::UiNotify(korvex::NotifyCode::LadderReplaced);
        int askedCode = -1;
        std::vector<std::u16string> shown;
        // The hook records what it was shown, changes the first parameter and accepts with true,
        // so the edit must reach the project.
        w.view->dialogs.function = [&](QWidget*, int& code, bool&, std::vector<std::u16string>& params) {
            askedCode = code;
            shown = params;
            params[0] = u"#7";
            return true;
        };
        const QPoint at = ClientOfCell(w.view, 1, 2, row);
        if (doubleClick) {
            w.DoubleClick(at);
        } else {
            w.Click(at);
            // The click must put the cursor on the clicked row, so that Space is pressed from a
            // lower row of the block.
            QCOMPARE(Selection().y, row);
            QTest::keyClick(w.view, Qt::Key_Space);
        }
        QCOMPARE(askedCode, int(kCode));
        QVERIFY(shown.size() == 3 && shown[0] == u"#1" && shown[2] == u"40001");
        // The answer replaces the block where it stands; no second block below it.
        const auto block = korvex::QueryFunction(korvex::MakeLocation(1, 2, 0));
        QVERIFY(block);
        QVERIFY(block->parameterTexts[0] == u"#7");
        for (int r = 1; r < 3; ++r)
            QVERIFY(!korvex::QueryFunction(korvex::MakeLocation(1, 2, static_cast<uint32_t>(r))));
        // After the edit the cursor sits on the block's top row, whichever row was used.
        QCOMPARE(Selection().y, 0);
    }

    // With a placement tool a click off the cells (header, margins, below the ladder)
    // only selects: no dialog opens.
    void toolClickOffTheCellsOpensNothing_data()
    {
        // x, and y below the top of network `network` (3: below the last one), at u = 18
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("network");
        QTest::addColumn<int>("dy");
        QTest::addColumn<int>("first");  // the selection's network range afterwards
        QTest::addColumn<int>("end");
        const int u = 18;
        // With u = 18, the right margin is at x = 45 * 18 + 5 = 815. A click in the header or a
        // margin of network 1 selects network 1 alone, first 1 and end 2.
        QTest::newRow("header") << 200 << 1 << 6 << 1 << 2;
        QTest::newRow("left margin") << 5 << 1 << u + 10 << 1 << 2;
        QTest::newRow("right margin") << 45 * u + 5 << 1 << u + 10 << 1 << 2;
        // Network 3 is past the closing network 2. A click below the ladder clears the selection,
        // which leaves first and end at -1.
        QTest::newRow("below the ladder") << 200 << 3 << 30 << -1 << -1;
    }
    void toolClickOffTheCellsOpensNothing()
    {
        QFETCH(int, x);
        QFETCH(int, network);
        QFETCH(int, dy);
        QFETCH(int, first);
        QFETCH(int, end);
        LadderWindow w;
        // The point is held in ladder coordinates. It is converted to client coordinates only when
        // clicked, after any scrolling.
        const QPoint ladderPoint(x, NetworkTop(static_cast<size_t>(network)) + dy);
        // Three placement tools are tried in turn on the same window.
        for (int tool : {1, 3, 8}) {
            // Action states are refreshed before each trigger, as the coil test does, and the view
            // is checked to report the chosen tool.
            w.f->UpdateCommandUi();
            w.f->Action(cmd::Id(cmd::ToolFirst + tool))->trigger();
            QCOMPARE(w.view->LadderTool(), tool);
            // The counter is local to each pass, and the hooks are reinstalled each pass, so they
            // never refer to a variable from an earlier pass.
            int asked = 0;
            w.view->dialogs.element = [&](QWidget*, int&, std::u16string&) { return ++asked, false; };
            w.view->dialogs.function = [&](QWidget*, int&, bool&, std::vector<std::u16string>&) {
                return ++asked, false;
            };
            const uint64_t generation = korvex::Project().networks.generation();
            w.Click(ladderPoint - QPoint(w.view->HorizontalPosition(), w.view->VerticalPosition()));
            QCOMPARE(asked, 0);
            QCOMPARE(korvex::Project().networks.generation(), generation);
            QCOMPARE(Selection().first, first);
            QCOMPARE(Selection().end, end);
            // The same tool on a cell still asks.
            w.Click(ClientOfCell(w.view, 1, 4, 0));
            QCOMPARE(asked, 1);
        }
    }

    void backspaceDeletesThenMovesLeft()
    {
        LadderWindow w;
        // Column 1 holds the second contact of network 0.
        w.Click(ClientOfCell(w.view, 0, 1, 0));
        QCOMPARE(Selection().x, 1);
        // Backspace removes the element under the cursor and then steps one column left. The
        // contact at column 0 must survive.
        QTest::keyClick(w.view, Qt::Key_Backspace);
        QVERIFY(!ElementAt(0, 1, 0));
        QVERIFY(ElementAt(0, 0, 0));
        QCOMPARE(Selection().x, 0);
        QCOMPARE(Selection().y, 0);
        QVERIFY(Modified());
    }

    void clicksAndShiftClicks()
    {
        LadderWindow w;
        w.Click(ClientOfCell(w.view, 0, 2, 1));
        // A plain click gives a one-cell selection at column 2, row 1, with exclusive bounds 3 and
        // 2.
        QCOMPARE(Selection(), (korvex::CellSelection{0, 0, 2, 1, 2, 1, 3, 2}));
        // Shift+click in the same network: the area between the two cells.
        w.Click(ClientOfCell(w.view, 0, 4, 0), Qt::ShiftModifier);
        // A Shift+click on (4, 0) spans columns 2-4 and rows 0-1, so the exclusive bounds become 5
        // and 2, with the top-left at (2, 0).
        QCOMPARE(Selection(), (korvex::CellSelection{0, 0, 2, 0, 2, 0, 5, 2}));
        // Shift+click in another network: whole networks from the upper to the lower.
        w.Click(ClientOfCell(w.view, 2, 0, 0), Qt::ShiftModifier);
        // A Shift+click into network 2 selects networks 0 to 2 whole; the end is exclusive, giving
        // {0, 3}.
        QCOMPARE(Selection(), (korvex::CellSelection{0, 3}));
        // A click on a header selects that network alone.
        w.Click(ClientOfHeader(w.view, 1));
        QCOMPARE(Selection(), (korvex::CellSelection{1, 2}));
    }

    void coilToolPlacesTheCoilInColumn10()
    {
        LadderWindow w;
        // The caption is recomputed first, so the check sees the unmodified state with no '*'.
        w.f->RecomputeCaption();
        QVERIFY(!w.f->windowTitle().contains(QLatin1Char('*')));
        w.f->UpdateCommandUi();
        w.f->Action(cmd::Id(cmd::ToolFirst + 3))->trigger();
        QCOMPARE(w.view->LadderTool(), 3);
        w.f->UpdateCommandUi();
        QVERIFY(w.f->Action(cmd::Id(cmd::ToolFirst + 3))->isChecked());
        // A bitmap cursor marks an active placement tool; Esc must bring back the arrow.
        QCOMPARE(w.view->viewport()->cursor().shape(), Qt::BitmapCursor);

        int askedKind = -1;
        // The "unset" sentinel proves that the dialog was really given an empty reference.
        std::u16string askedReference = u"unset";
        w.view->dialogs.element = [&](QWidget*, int& kind, std::u16string& reference) {
            askedKind = kind;
            askedReference = reference;
            reference = u"00007";
            return true;
        };
        // The click is on column 3, but the coil must be placed in column 10 of that row, and
        // column 3 must stay empty.
        w.Click(ClientOfCell(w.view, 1, 3, 0));
        QCOMPARE(askedKind, int(ElementKind::Coil));
        QVERIFY(askedReference.empty());
        const auto coil = ElementAt(1, 10, 0);
        QVERIFY(coil);
        QCOMPARE(int(coil->kind), int(ElementKind::Coil));
        QVERIFY(coil->referenceText == u"00007");
        QVERIFY(!ElementAt(1, 3, 0));
        // The first placed element marks the project modified, and the caption gains its '*'.
        QCOMPARE(w.f->windowTitle(), QStringLiteral("Korvex - Untitled*"));

        // Esc goes back to the Select tool and the arrow.
        QTest::keyClick(w.view, Qt::Key_Escape);
        QCOMPARE(w.view->LadderTool(), 0);
        QCOMPARE(w.view->viewport()->cursor().shape(), Qt::ArrowCursor);
    }

    void doubleClicksOpenTheDialogs()
    {
        LadderWindow w;
        // The comment holds a CRLF, so the dialog must be given two separate lines.
        Comment(0, u"first\r\nsecond");
        korvex::UiNotify(korvex::NotifyCode::LadderReplaced);
        korvex::Project().selection.Clear();
        std::vector<std::u16string> shownLines;
        w.view->dialogs.comment = [&](QWidget*, std::vector<std::u16string>& lines) {
            shownLines = lines;
            lines = {u"only line"};
            return true;
        };
        w.DoubleClick(ClientOfHeader(w.view, 0));
        QCOMPARE(shownLines.size(), size_t(2));
        QVERIFY(shownLines[1] == u"second");
        // The dialog's single returned line replaces both stored lines.
        QCOMPARE(korvex::Project().networks.at(0).comment.size(), size_t(1));
        QVERIFY(korvex::Project().networks.at(0).comment[0] == u"only line");

        int shownKind = -1;
        std::u16string shownReference;
        // The element dialog is given the existing contact's kind and reference. Accepting writes
        // the changed reference back in place.
        w.view->dialogs.element = [&](QWidget*, int& kind, std::u16string& reference) {
            shownKind = kind;
            shownReference = reference;
            reference = u"10010";
            return true;
        };
        w.DoubleClick(ClientOfCell(w.view, 0, 1, 0));
        QCOMPARE(shownKind, int(ElementKind::OpenContact));
        QVERIFY(shownReference == u"10002");
        QVERIFY(ElementAt(0, 1, 0)->referenceText == u"10010");

        // Cancel changes nothing.
        w.view->dialogs.element = [](QWidget*, int&, std::u16string& reference) {
            reference = u"10011";
            return false;
        };
        w.DoubleClick(ClientOfCell(w.view, 0, 1, 0));
        QVERIFY(ElementAt(0, 1, 0)->referenceText == u"10010");
    }

    void editCommandsFromKeysAndMenus()
    {
        LadderWindow w;
        // Records message boxes, so the test can check that none was shown.
        korvex::test::ServicesScope services;
        // Undo with an empty history: nothing, and nothing shown.
        QTest::keyClick(w.view, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(services->boxes.empty());
        QVERIFY(!Modified());
        // Copy marks the project modified.
        w.Click(ClientOfCell(w.view, 0, 0, 0));
        QTest::keyClick(w.view, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(Modified());
        // Delete from the Edit menu, then Undo and Redo from the keys.
        w.f->UpdateCommandUi();
        QVERIFY(w.f->Action(cmd::Id(cmd::Delete))->isEnabled());
        // Undo starts disabled because the window fixture cleared the history.
        QVERIFY(!w.f->Action(cmd::Id(cmd::Undo))->isEnabled());
        // The menu's Delete acts on the cell selected by the earlier click, network 0, column 0,
        // row 0.
        w.f->Action(cmd::Id(cmd::Delete))->trigger();
        QVERIFY(!ElementAt(0, 0, 0));
        w.f->UpdateCommandUi();
        QVERIFY(w.f->Action(cmd::Id(cmd::Undo))->isEnabled());
        QTest::keyClick(w.view, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(ElementAt(0, 0, 0));
        QTest::keyClick(w.view, Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(!ElementAt(0, 0, 0));
        // Another pane took the command focus: the Edit commands are no longer the view's.
        korvex::UiNotify(korvex::NotifyCode::LadderCommandFocus, 0);
        w.f->UpdateCommandUi();
        QVERIFY(!w.f->Action(cmd::Id(cmd::Undo))->isEnabled());
        QVERIFY(services->boxes.empty());
    }

    void cursorIsScrolledIntoSight()
    {
        LadderWindow w;
        // Networks 2 to 13 each get a contact on row 1, which makes network 14 the closing one.
        for (int n = 2; n < 14; ++n)
            Element(n, 0, 1, ElementKind::OpenContact, u"10005");
        korvex::UiNotify(korvex::NotifyCode::LadderReplaced);
        w.Put({0, 0, 0});
        const int viewHeight = w.view->viewport()->height();
        // Checks the premise that scrolling is needed at all.
        QVERIFY(NetworkTop(14) > 2 * viewHeight);  // the program is longer than the view
        auto cursorShown = [&] {
            // The cursor's 72x54 box in ladder coordinates, tested against the visible rectangle,
            // also in ladder coordinates.
            const QRect box(CellAt(static_cast<size_t>(Selection().first), Selection().x, Selection().y), QSize(72, 54));
            const QRect shown(QPoint(w.view->HorizontalPosition(), w.view->VerticalPosition()), w.view->viewport()->size());
            return shown.contains(box);
        };
        QTest::keyClick(w.view, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(Selection().first, 14);
        QVERIFY(w.view->VerticalPosition() > 0);
        QVERIFY(cursorShown());
        // Show location (from the usage and find panes): network 7, column 4, row 1.
        korvex::UiNotify(korvex::NotifyCode::ShowLocation, korvex::MakeLocation(7, 4, 1));
        QCOMPARE(Selection(), (korvex::CellSelection{7, 7, 4, 1, 4, 1, 5, 2}));
        QVERIFY(cursorShown());
        // The cell ends up centred.
        const int top = CellAt(7, 4, 1).y();
        // The cell is centred vertically. For a viewport 700 high and a cell top at 2000, the
        // position is 2000 - (700 - 54) / 2 = 1677.
        QCOMPARE(w.view->VerticalPosition(), top - (viewHeight - 54) / 2);
    }

    void nothingChangesWhileAWorkerHoldsTheProject()
    {
        LadderWindow w;
        w.Click(ClientOfCell(w.view, 0, 1, 0));
        const korvex::CellSelection before = Selection();
        const uint64_t generation = korvex::Project().networks.generation();
        bool asked = false;
        w.view->dialogs.element = [&](QWidget*, int&, std::u16string& reference) {
            asked = true;
            reference = u"00001";
            return true;
        };
        {
            // While this object lives, the view must ignore keys, clicks, double-clicks and
            // commands. It must also paint a busy text instead of the ladder.
            DataHeldElsewhere worker;
            QTest::keyClick(w.view, Qt::Key_Left);
            QTest::keyClick(w.view, Qt::Key_Delete);
            QTest::keyClick(w.view, Qt::Key_O);
            w.Click(ClientOfCell(w.view, 0, 5, 1));
            w.f->OnCommand(cmd::Id(cmd::Delete));
            w.DoubleClick(ClientOfCell(w.view, 0, 1, 0));
            const QImage picture = w.view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // No header fill and more than 30 busy-text pixels show that the ladder was not drawn.
            QCOMPARE(CountExact(picture, picture.rect(), PaletteRgb(render::colour::HeaderFill)), 0);
            QVERIFY(Count(picture, picture.rect(), PaletteRgb(render::colour::BusyText)) > 30);
        }
        QVERIFY(!asked);
        QCOMPARE(korvex::Project().networks.generation(), generation);
        QCOMPARE(Selection(), before);

        // While a download runs (CommandActive) keys and commands do nothing either.
        SetLink(true, false);
        QTest::keyClick(w.view, Qt::Key_Delete);
        QTest::keyClick(w.view, Qt::Key_Left);
        QTest::keyClick(w.view, Qt::Key_O);
        SetLink(false, false);
        QVERIFY(!asked);
        QCOMPARE(korvex::Project().networks.generation(), generation);
        QCOMPARE(Selection(), before);
        // The tables are free again: the picture is the ladder.
        const QImage picture = w.view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Once the worker has gone and the link is off, header fill appears again, showing the
        // ladder is drawn.
        QVERIFY(CountExact(picture, picture.rect(), PaletteRgb(render::colour::HeaderFill)) > 100);
    }
};

KORVEX_UI_TEST(LadderViewTest, "ladder_view_test")
#include "ladder_view_test.moc"
