// The output pane, the in-place editor and list, and the scrolling window.

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include "support/test_support.h"
#include "support/ui_test_main.h"
#include "ui/panes/output/output_message_frm.h"
#include "ui/widgets/inplace_edit.h"
#include "ui/widgets/inplace_list.h"
#include "ui/widgets/scroll_wnd.h"
#include "ui_fixture.h"

using namespace uitest;

namespace {

// Wraps a string as the text argument of a pane notification, with number 0; the output pane takes
// the line it appends or replaces from this text.
korvex::NotifyArg TextArg(const std::u16string& s) { return korvex::NotifyArg{true, 0, s}; }

using A = korvex::OutputAction;
// Converts an output action to the plain int that OnPaneNotification takes, so known actions and a
// raw unknown one such as 5 go through the same call.
constexpr int Act(A action) { return static_cast<int>(action); }

// A scroll window whose content size and line steps are plain fields, so a test can change them
// and then call UpdateScrollBars to see the bars follow.
class TallContent : public CScrollWnd {
public:
    // Starts 100 wide and 1000 tall, which is taller than the 300-pixel window it is shown in;
    // later set to 100x100 so that the vertical bar goes away.
    QRect extent{0, 0, 100, 1000};
    // The same step serves up and down, so one single-step add from position 0 lands on 7.
    int step = 7;
    QRect ContentExtent() const override { return extent; }
    int LineStepUp() const override { return step; }
    int LineStepDown() const override { return step; }
};

}  // namespace

class OutputAndInplaceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { IsolateSettings(); }

    // Drives the output pane through its notification entry point alone: replace on empty, append,
    // follow the end, replace, unknown action, clear.
    void outputActions()
    {
        CFormOutputMessageFrm pane;
        pane.resize(300, 120);
        pane.show();
        CFormOutputMessageCtrl* list = pane.List();
        // ReplaceLastLine with no lines adds nothing rather than appending, so the count stays 0.
        pane.OnPaneNotification(Act(A::ReplaceLastLine), TextArg(u"replace on empty"));
        QCOMPARE(list->count(), 0);
        // Forty lines overflow the 120-pixel pane, so the vertical bar has a range and returning
        // to its maximum below means something; the letters cycle A to Z, then A to N for i from
        // 26 to 39.
        for (int i = 0; i < 40; ++i)
            pane.OnPaneNotification(Act(A::AppendLine),
                                    TextArg(u"line " + std::u16string(1, char16_t(u'A' + i % 26))));
        QCOMPARE(list->count(), 40);
        // The user scrolls up; the next line brings the list back to its end.
        list->verticalScrollBar()->setValue(0);
        pane.OnPaneNotification(Act(A::AppendLine), TextArg(u"last"));
        QCOMPARE(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
        // Replacing the last line changes its text in place: the count stays 41 and only the final
        // entry differs.
        pane.OnPaneNotification(Act(A::ReplaceLastLine), TextArg(u"last, replaced"));
        QCOMPARE(list->count(), 41);
        QCOMPARE(list->Lines().back(), QStringLiteral("last, replaced"));
        // An action the pane does not handle is dropped without touching the list.
        pane.OnPaneNotification(5, TextArg(u"unknown action"));
        QCOMPARE(list->count(), 41);
        // Clear takes an empty argument, since it needs no text.
        pane.OnPaneNotification(Act(A::Clear), korvex::NotifyArg{});
        QCOMPARE(list->count(), 0);
    }

    // Entries differ in height: a failure report after a one-line entry
    // shows its reason line, and a one-line entry after it is one line high.
    void outputEntriesShowWhole()
    {
        CFormOutputMessageFrm pane;
        pane.resize(400, 200);
        pane.show();
        CFormOutputMessageCtrl* list = pane.List();
        pane.OnPaneNotification(Act(A::AppendLine), TextArg(u"Open File OK."));
        pane.OnPaneNotification(Act(A::AppendLine),
                                TextArg(u"Open File Failed.\r\n Reason : No such file or directory"));
        pane.OnPaneNotification(Act(A::AppendLine), TextArg(u"Open File OK."));
        // Lets the list lay out its items before their rectangles are measured; otherwise the
        // heights could still be unset.
        QApplication::processEvents();
        const int one = list->visualItemRect(list->item(0)).height();
        const int two = list->visualItemRect(list->item(1)).height();
        const int line = list->fontMetrics().lineSpacing();
        // The two-line entry must be at least one line spacing taller than a one-line entry; the
        // minus 1 allows a pixel of rounding.
        QVERIFY2(two >= one + line - 1, qPrintable(QStringLiteral("heights %1 and %2").arg(one).arg(two)));
        // The third entry matches the first, so a tall entry does not make the one-line entries
        // after it taller.
        QCOMPARE(list->visualItemRect(list->item(2)).height(), one);
        // The reason line is drawn: ink below the entry's first line.
        const QRect second = list->visualItemRect(list->item(1));
        // Grabs what the viewport actually painted, so the check below looks at drawn pixels
        // rather than at item sizes.
        const QImage shot = list->viewport()->grab().toImage();
        bool ink = false;
        // Scans the band below the entry's first line, from its top plus one single-line height to
        // its bottom, and stops at the first pixel with gray below 128; x stays inside the image
        // width.
        for (int y = second.top() + one; y <= second.bottom() && !ink; ++y)
            for (int x = second.left(); x < std::min(second.right(), shot.width() - 1) && !ink; ++x)
                ink = qGray(shot.pixel(x, y)) < 128;
        QVERIFY2(ink, "nothing drawn where the reason line belongs");
        // The entries are kept as reported.
        QCOMPARE(list->Lines().value(1), QStringLiteral("Open File Failed.\r\n Reason : No such file or directory"));
    }

    // Lines are selected and copied with Ctrl+C or the pop-up menu, which also clears.
    void outputCopyAndClear()
    {
        CFormOutputMessageFrm pane;
        pane.resize(400, 200);
        pane.show();
        CFormOutputMessageCtrl* list = pane.List();
        list->AppendLine(QStringLiteral("Open File OK."));
        list->AppendLine(QStringLiteral("Open File Failed.\r\n Reason : Permission denied"));
        list->AppendLine(QStringLiteral("third"));
        // Emptied first so that a copy which does nothing cannot pass on text left by an earlier
        // step.
        QApplication::clipboard()->clear();
        list->setFocus();
        // Row 1 is selected before row 0, yet the expected text lists row 0 first: the copy
        // follows row order, not the order of selection.
        list->item(1)->setSelected(true);
        list->item(0)->setSelected(true);
        // Ctrl+C copies each selected entry with its \r\n turned into \n and a \n after every
        // entry, as the expected text shows.
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("Open File OK.\nOpen File Failed.\n Reason : Permission denied\n"));

        // The menu must hold exactly Copy then Clear; the steps below trigger them by index 0 and
        // 1, so their order matters.
        QMenu* popup = list->Popup();
        QStringList names;
        for (QAction* a : popup->actions())
            names << a->text();
        QCOMPARE(names, (QStringList{QStringLiteral("Copy"), QStringLiteral("Clear")}));
        list->clearSelection();
        list->item(2)->setSelected(true);
        QApplication::clipboard()->clear();
        // Copy through the menu with only row 2 selected gives just that entry and its trailing
        // \n.
        popup->actions().at(0)->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("third\n"));
        // A right click opens the menu and changes no selection.
        const QPoint first = list->visualItemRect(list->item(0)).center();
        // The click alone is sent, then a context menu event is sent by hand; QTRY waits for the
        // menu to show, and row 0 must still be unselected afterwards.
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, first);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, first, list->viewport()->mapToGlobal(first));
        QApplication::sendEvent(list->viewport(), &menuEvent);
        QTRY_VERIFY(popup->isVisible());
        QVERIFY(!list->item(0)->isSelected());
        // Clear through the menu empties the whole list, not only the selection; the menu is then
        // hidden because it was left open.
        popup->actions().at(1)->trigger();
        popup->hide();
        QCOMPARE(list->count(), 0);
    }

    void outputMouse()
    {
        CFormOutputMessageFrm pane;
        pane.resize(300, 200);
        pane.show();
        CFormOutputMessageCtrl* list = pane.List();
        list->AppendLine(QStringLiteral("one"));
        list->AppendLine(QStringLiteral("two"));
        list->setCurrentRow(0);
        const QPoint second = list->visualItemRect(list->item(1)).center();
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, second);
        // A right click on row 1 leaves the current row at 0, so the right button does not move
        // the current row.
        QCOMPARE(list->currentRow(), 0);
        list->Popup()->hide();  // the right button's pop-up menu
        // recorder.seen then holds the notifications raised by the double click below.
        korvex::test::NotifyRecorder recorder;
        // A double click on a line raises exactly one LadderCommandFocus, with number 0.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
        QCOMPARE(recorder.seen.size(), size_t(1));
        QCOMPARE(recorder.seen[0].code, korvex::NotifyCode::LadderCommandFocus);
        QCOMPARE(recorder.seen[0].number, 0);
    }

    // The two numbers given to Open come back unchanged in EndEdit after the text, followed by the
    // end key: 27 for Escape and 13 for Enter.
    void inplaceEditEnds()
    {
        QWidget owner;
        owner.resize(300, 200);
        owner.show();
        QVERIFY(QTest::qWaitForWindowActive(&owner));
        // Escape: the opening text with end key 27.
        CInplaceEdit* edit = CInplaceEdit::Open(&owner, QRect(10, 10, 120, 20), QStringLiteral("X1"), 3, 1);
        QSignalSpy spy(edit, &CInplaceEdit::EndEdit);
        QVERIFY(edit->hasFocus());
        // The opening text starts out selected, so typing replaces it; this is why "start" leaves
        // only "START".
        QCOMPARE(edit->selectedText(), QStringLiteral("X1"));
        QTest::keyClicks(edit, QStringLiteral("start"));
        QCOMPARE(edit->text(), QStringLiteral("START"));
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy[0], (QList<QVariant>{QStringLiteral("X1"), 3, 1, 27}));
        // QTRY is used because the editor may only leave the owner once the event loop has run.
        QTRY_VERIFY(owner.findChildren<CInplaceEdit*>().isEmpty());

        // Enter: the typed text with 13.
        edit = CInplaceEdit::Open(&owner, QRect(10, 10, 120, 20), QString(), 0, 2);
        QSignalSpy enter(edit, &CInplaceEdit::EndEdit);
        QTest::keyClicks(edit, QStringLiteral("motor 1"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(enter.count(), 1);
        QCOMPARE(enter[0], (QList<QVariant>{QStringLiteral("MOTOR 1"), 0, 2, 13}));

        // Clicking elsewhere applies the text, once.
        auto* other = new QLineEdit(&owner);
        other->setGeometry(10, 100, 100, 20);
        other->show();
        // Waits until the editor ended by Enter is gone, so only one editor is among the owner's
        // children.
        QTRY_VERIFY(owner.findChildren<CInplaceEdit*>().isEmpty());
        edit = CInplaceEdit::Open(&owner, QRect(10, 10, 120, 20), QStringLiteral("a"), 5, 6);
        QSignalSpy lost(edit, &CInplaceEdit::EndEdit);
        // The selected "a" is replaced by the typed b, which is upper-cased; focus loss then
        // applies "B" with 13, and the count of 1 shows that it ends only once.
        QTest::keyClicks(edit, QStringLiteral("b"));
        other->setFocus();
        QCOMPARE(lost.count(), 1);
        QCOMPARE(lost[0], (QList<QVariant>{QStringLiteral("B"), 5, 6, 13}));
    }

    // Only what the user types or pastes turns upper case; the cell's own text keeps its case.
    void inplaceEditKeepsTheCaseOfItsText_data()
    {
        QTest::addColumn<QString>("opening");
        // Here 0 leaves the opening text selected, so the typed text replaces all of it.
        QTest::addColumn<int>("move");  // a key pressed before typing; 0 for none
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("expected");
        QTest::newRow("typed at the end") << "Motor run" << int(Qt::Key_End) << "x" << "" << "Motor runX";
        QTest::newRow("typed at the start") << "Motor run" << int(Qt::Key_Home) << "ab " << "" << "AB Motor run";
        QTest::newRow("typed over the selection") << "Motor run" << 0 << "pump" << "" << "PUMP";
        // Nothing is typed or pasted; the End key alone must leave the mixed-case opening text as
        // it is.
        QTest::newRow("a deletion only") << "Motor run" << int(Qt::Key_End) << "" << "" << "Motor run";
        QTest::newRow("pasted at the end") << "Motor run" << int(Qt::Key_End) << "" << "fast" << "Motor runFAST";
        // The "menu:" prefix, five characters long, selects the paste through the editor's own
        // pop-up menu; the rest is the clipboard text.
        QTest::newRow("pasted from the menu")
            << "Motor run" << int(Qt::Key_Home) << "" << "menu:slow " << "SLOW Motor run";
        // Digits and the minus sign pass unchanged; only the typed letter c becomes C, while the
        // opening "Valve b" keeps its lower case.
        QTest::newRow("digits and signs") << "Valve b" << int(Qt::Key_End) << "2-c" << "" << "Valve b2-C";
    }
    void inplaceEditKeepsTheCaseOfItsText()
    {
        QFETCH(QString, opening);
        QFETCH(int, move);
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(QString, expected);
        QWidget owner;
        owner.resize(300, 200);
        owner.show();
        QVERIFY(QTest::qWaitForWindowActive(&owner));
        CInplaceEdit* edit = CInplaceEdit::Open(&owner, QRect(10, 10, 200, 20), opening, 1, 2);
        QSignalSpy spy(edit, &CInplaceEdit::EndEdit);
        // The key is pressed only when the row gives one.
        if (move)
            QTest::keyClick(edit, static_cast<Qt::Key>(move));
        QTest::keyClicks(edit, typed);
        if (pasted.startsWith(QStringLiteral("menu:"))) {
            // The editor's own pop-up menu, its Paste chosen.
            QGuiApplication::clipboard()->setText(pasted.mid(5));
            bool chosen = false;
            // The pop-up menu is expected to keep sendEvent from returning while it is open. So
            // this timer, queued before the event is sent, has to find the visible menu, trigger
            // Paste and close it. The check of chosen right after sendEvent relies on this.
            QTimer::singleShot(50, [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible()) {
                        for (QAction* a : menu->actions())
                            if (a->text().startsWith(QLineEdit::tr("&Paste"))) {
                                a->trigger();
                                chosen = true;
                            }
                        menu->close();
                    }
            });
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(edit, &menuEvent);
            QVERIFY(chosen);
        } else if (!pasted.isEmpty()) {
            QGuiApplication::clipboard()->setText(pasted);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        }
        QCOMPARE(edit->text(), expected);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(spy.count(), 1);
        // EndEdit reports the same mixed-case text the field shows, with the numbers 1 and 2 from
        // Open and 13 for Enter.
        QCOMPARE(spy[0], (QList<QVariant>{expected, 1, 2, 13}));
    }

    // An owner that writes to the PLC asks that leaving the editor or list
    // discards: focus loss ends as Escape, with the opening state; Enter still applies.
    void inplaceDiscardOnFocusLoss()
    {
        QWidget owner;
        owner.resize(300, 200);
        owner.show();
        QVERIFY(QTest::qWaitForWindowActive(&owner));
        auto* other = new QLineEdit(&owner);
        other->setGeometry(10, 150, 100, 20);
        other->show();

        CInplaceEdit* edit = CInplaceEdit::Open(&owner, QRect(10, 10, 120, 20), QString(), 5, 6);
        // In discard mode, losing focus ends as if Escape were pressed: the typed "12" is dropped
        // and the opening text, empty here, comes back with 27.
        edit->DiscardOnFocusLoss();
        QSignalSpy lost(edit, &CInplaceEdit::EndEdit);
        QTest::keyClicks(edit, QStringLiteral("12"));
        other->setFocus();
        QCOMPARE(lost.count(), 1);
        QCOMPARE(lost[0], (QList<QVariant>{QString(), 5, 6, 27}));
        QTRY_VERIFY(owner.findChildren<CInplaceEdit*>().isEmpty());

        // Discard mode changes only the focus-loss path; Enter still applies the typed "12", which
        // has no letters to upper-case.
        edit = CInplaceEdit::Open(&owner, QRect(10, 10, 120, 20), QString(), 1, 2);
        edit->DiscardOnFocusLoss();
        QSignalSpy enter(edit, &CInplaceEdit::EndEdit);
        QTest::keyClicks(edit, QStringLiteral("12"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(enter.count(), 1);
        QCOMPARE(enter[0], (QList<QVariant>{QStringLiteral("12"), 1, 2, 13}));
        QTRY_VERIFY(owner.findChildren<CInplaceEdit*>().isEmpty());

        const QStringList entries{QStringLiteral("Enable Force"), QStringLiteral("Disable Force"),
                                  QStringLiteral("Unknowable")};
        // The first number is the starting row, as inplaceListEnds shows (Down from 1 gives 2);
        // the other two come back unchanged in EndList.
        CInplaceList* list = CInplaceList::Open(&owner, QRect(10, 10, 120, 20), entries, 1, 3, 1);
        list->DiscardOnFocusLoss();
        QSignalSpy left(list, &CInplaceList::EndList);
        // Up moves to row 0, but a discarding focus loss reports the opening row 1 with 27.
        QTest::keyClick(list, Qt::Key_Up);
        other->setFocus();
        QCOMPARE(left.count(), 1);
        QCOMPARE(left[0], (QList<QVariant>{1, 3, 1, 27}));
        QTRY_VERIFY(owner.findChildren<CInplaceList*>().isEmpty());

        list = CInplaceList::Open(&owner, QRect(10, 10, 120, 20), entries, 1, 3, 1);
        list->DiscardOnFocusLoss();
        QSignalSpy chosen(list, &CInplaceList::EndList);
        QTest::keyClick(list, Qt::Key_Up);
        // With Enter, the row moved to, 0, is reported with 13.
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen[0], (QList<QVariant>{0, 3, 1, 13}));
    }

    void inplaceListPlacement()
    {
        // In the first case the width 103 is 80 plus 7 plus 16, which is wider than the 50-pixel
        // cell. In the second case the cell's 150 is kept, since 20 plus 23 is smaller. The
        // expected heights are 14 per entry here: 42 for 3 and 56 for 4. From top 180, a height of
        // 56 would pass 200, so the top becomes 200 minus 56, which is 144, and then shrinks by 2
        // at each end.
        const QRect client(0, 0, 300, 200);
        // Fits below: at the cell, as wide as the widest entry needs.
        QCOMPARE(CInplaceList::Placement(QRect(10, 20, 50, 18), client, 3, 80, 7, 13, 16), QRect(10, 20, 103, 42));
        // Near the bottom: moved up so that it ends at the client bottom, less 2 at each end.
        QCOMPARE(CInplaceList::Placement(QRect(10, 180, 150, 18), client, 4, 20, 7, 13, 16),
                 QRect(10, 144 + 2, 150, 56 - 4));
        // More entries than fit: the whole height less 2 at each end.
        QCOMPARE(CInplaceList::Placement(QRect(10, 150, 150, 18), client, 40, 20, 7, 13, 16),
                 QRect(10, 2, 150, 196));
    }

    void inplaceListEnds()
    {
        QWidget owner;
        owner.resize(300, 200);
        owner.show();
        QVERIFY(QTest::qWaitForWindowActive(&owner));
        const QStringList entries{QStringLiteral("Dec"), QStringLiteral("Hex"), QStringLiteral("Binary")};
        CInplaceList* list = CInplaceList::Open(&owner, QRect(10, 10, 80, 18), entries, 1, 4, 2);
        QSignalSpy spy(list, &CInplaceList::EndList);
        // The list opened at row 1, so Down reaches row 2, yet Escape still reports the opening
        // row 1 with 27.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentRow(), 2);
        QTest::keyClick(list, Qt::Key_Escape);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy[0], (QList<QVariant>{1, 4, 2, 27}));
        QTRY_VERIFY(owner.findChildren<CInplaceList*>().isEmpty());

        // A single click chooses.
        list = CInplaceList::Open(&owner, QRect(10, 10, 80, 18), entries, 0, 4, 2);
        QSignalSpy click(list, &CInplaceList::EndList);
        // A single left click on row 2 ends the list at once with 2 and 13; no Enter is needed.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
        QCOMPARE(click.count(), 1);
        QCOMPARE(click[0], (QList<QVariant>{2, 4, 2, 13}));
    }

    void scrollBarPlan()
    {
        struct Case {
            int W, H, CW, CH;
            bool v, h;
        };
        const int bar = 16;
        // With a 16-pixel bar: content 201 tall needs a vertical bar, and 250 plus 16 still fits
        // 300 wide. A width of 290 plus 16 is 306, which forces a horizontal bar too. A width of
        // 301 forces a horizontal bar, and 150 plus 16 still fits 200 tall. A negative window
        // width gives no bars.
        const Case cases[] = {
            {300, 200, 300, 200, false, false},  // fits exactly
            {300, 200, 250, 201, true, false},   // one pixel taller, narrow enough for a bar
            {300, 200, 290, 201, true, true},    // taller and too wide once a bar is shown
            {300, 200, 301, 150, false, true},
            {300, 200, 400, 400, true, true},
            {-1, 200, 400, 400, false, false},
        };
        for (const Case& c : cases) {
            const auto plan = CScrollWnd::PlanBars(c.W, c.H, c.CW, c.CH, bar, bar);
            QVERIFY2(plan.vertical == c.v && plan.horizontal == c.h,
                     qPrintable(QStringLiteral("%1x%2 content %3x%4").arg(c.W).arg(c.H).arg(c.CW).arg(c.CH)));
        }
        // Wheel: less than a notch moves nothing; -240 is two steps down.
        QCOMPARE(CScrollWnd::WheelPosition(50, 60, 10, 10, 500), 50);
        QCOMPARE(CScrollWnd::WheelPosition(50, -240, 10, 10, 500), 70);
        // Three notches up with the up step of 30 would reach 50 minus 90, which is -40; this is
        // clamped to 0. The third argument is the one used going up.
        QCOMPARE(CScrollWnd::WheelPosition(50, 360, 30, 10, 500), 0);
        // One notch down from 495 by 10 would reach 505 and is clamped to the maximum of 500.
        QCOMPARE(CScrollWnd::WheelPosition(495, -120, 10, 10, 500), 500);
    }

    void scrollWindowFollowsItsContent()
    {
        TallContent w;
        w.resize(200, 300);
        w.show();
        // The bars follow ContentExtent only when UpdateScrollBars runs, so it is called after
        // showing and again after the extent changes.
        w.UpdateScrollBars();
        QVERIFY(w.verticalScrollBar()->isVisible());
        QVERIFY(!w.horizontalScrollBar()->isVisible());
        // The range is the content height less what the viewport shows, so SliderToMaximum brings
        // the last row of the 1000-pixel content to the bottom.
        QCOMPARE(w.verticalScrollBar()->maximum(), 1000 - w.viewport()->height());
        w.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        // One single-step add moves by LineStepDown, which is 7.
        QCOMPARE(w.VerticalPosition(), 7);
        w.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        QCOMPARE(w.VerticalPosition(), w.verticalScrollBar()->maximum());
        w.extent = QRect(0, 0, 100, 100);
        w.UpdateScrollBars();
        QVERIFY(!w.verticalScrollBar()->isVisible());
        // Once the content fits, the bar hides and the position drops back to 0 rather than
        // keeping the old maximum.
        QCOMPARE(w.VerticalPosition(), 0);
    }
};

KORVEX_UI_TEST(OutputAndInplaceTest, "output_and_inplace_test")
#include "output_and_inplace_test.moc"
