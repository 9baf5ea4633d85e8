// Entering and moving through a program from the keyboard: a row of
// contacts is the kind key and Enter, a key with a network's header
// selected places at its first cell (or the status bar says why not),
// Page Up/Down take the cursor along, the wheel scrolls three rows a notch
// and the scroll bar reaches the end of the program.

#include <QLineEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <QtTest>
#include <functional>
#include <optional>

#include "core/edit/cell_edit.h"
#include "ladder_fixture.h"
#include "support/ui_test_main.h"
#include "ui/panes/ladder/ladder_code_frm.h"
#include "ui/panes/ladder/ladder_edit_element_dlg.h"
#include "ui_fixture.h"

using namespace uitest;
using namespace laddertest;

namespace {

CFormLadderCodeCtrl* LadderView(Frame& f)
{
    return static_cast<CFormLadderCodeFrm*>(f->Form(PaneId::Ladder))->View();
}

korvex::CellSelection Selection()
{
    return korvex::Project().selection;
}

std::optional<korvex::ElementQuery> ElementAt(int n, int x, int y)
{
    return korvex::QueryElement(
        korvex::MakeLocation(static_cast<uint32_t>(n), static_cast<uint32_t>(x), static_cast<uint32_t>(y)));
}

QPoint ClientOf(CFormLadderCodeCtrl* view, QPoint ladder)
{
    return ladder - QPoint(view->HorizontalPosition(), view->VerticalPosition());
}
QPoint ClientOfCell(CFormLadderCodeCtrl* view, size_t n, int x, int y)
{
    return ClientOf(view, CellAt(n, x, y) + QPoint(36, 27));
}
QPoint ClientOfHeader(CFormLadderCodeCtrl* view, size_t n)
{
    return ClientOf(view, QPoint(200, NetworkTop(n) + 6));
}

// The cursor cell, in ladder coordinates, lies wholly inside the view.
bool CursorInView(CFormLadderCodeCtrl* view)
{
    const korvex::CellSelection s = Selection();
    if (!s.CellMode() || !s.ValidCells())
        return false;
    const QRect cell(CellAt(static_cast<size_t>(s.first), s.x, s.y), QSize(1, 1));
    const int top = view->VerticalPosition();
    const render::ScaleGeometry& g = render::ScaleOf(korvex::View().scaleIndex);
    return cell.top() >= top && cell.top() + g.H <= top + view->viewport()->height();
}

// A shown main window over a new project holding `networks` networks, each
// with one contact, so that the view scrolls.
struct KeyboardWindow {
    Frame f;
    CFormLadderCodeCtrl* view;
    explicit KeyboardWindow(int networks = 0)
    {
        FreshProject();
        for (int n = 0; n < networks; ++n) Element(n, 0, 0, ElementKind::OpenContact, u"00100");
        korvex::Project().selection.Clear();
        korvex::Project().history.Clear();
        f->resize(1280, 800);
        f->show();
        view = LadderView(f);
        korvex::UiNotify(korvex::NotifyCode::LadderReplaced);
        QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
    }
    void Click(QPoint client, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, mods, client);
    }
    QString StatusText() const { return f->statusBar()->currentMessage(); }
};

// Counts every key a person presses: on the view, and in the element dialog
// it opens (typed there once the dialog shows).
struct KeyCounter {
    int count = 0;

    void Press(QWidget* target, Qt::Key key)
    {
        ++count;
        QTest::keyClick(target, key);
    }
    // Presses `key` on the view; the dialog it opens gets `typed` and Enter.
    void PressWithDialog(QWidget* view, Qt::Key key, const QString& typed)
    {
        bool answered = false;
        auto* timer = new QTimer;
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [this, timer, typed, &answered] {
            auto* dlg = qobject_cast<CLadderCodeEditElementDlg*>(QApplication::activeModalWidget());
            if (!dlg || !dlg->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            answered = true;
            // Keys go to the dialog's focus field, as they would once its window is active.
            QWidget* focus = dlg->focusWidget() ? dlg->focusWidget() : dlg;
            for (QChar c : typed) {
                ++count;
                QTest::keyClick(focus, c.toLatin1());
            }
            ++count;
            QTest::keyClick(focus, Qt::Key_Return);
            if (dlg->isVisible())
                dlg->reject();  // a failed entry: the test sees nothing placed
        });
        timer->start();
        Press(view, key);
        if (!answered) {
            timer->stop();
            timer->deleteLater();
        }
    }
};

}  // namespace

class LadderKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { IsolateSettings(); }

    // Keyboard-first entry through the real element dialog: a row of ten
    // contacts and its coil. Before, each element took eight keys (kind key,
    // five digits, Enter, Right): the dialog started empty and the cursor
    // stayed on the placed cell.
    void keystrokesPerElement_data()
    {
        QTest::addColumn<bool>("typeReferences");
        QTest::addColumn<int>("keysPerElement");
        QTest::newRow("the proposal taken") << false << 2;
        QTest::newRow("references typed over the proposal") << true << 7;
    }
    void keystrokesPerElement()
    {
        QFETCH(bool, typeReferences);
        QFETCH(int, keysPerElement);
        KeyboardWindow w;
        w.view->dialogs.element = EditElementDialog;
        w.Click(ClientOfCell(w.view, 0, 0, 0));
        QCOMPARE(Selection().x, 0);
        KeyCounter keys;
        for (int x = 0; x < 10; ++x) {
            const QString typed =
                typeReferences ? QStringLiteral("1%1").arg(201 + x, 4, 10, QLatin1Char('0')) : QString();
            keys.PressWithDialog(w.view, Qt::Key_A, typed);
            // On to the next cell: the coil's column after the tenth contact.
            QCOMPARE(Selection().x, x + 1);
        }
        keys.PressWithDialog(w.view, Qt::Key_O, typeReferences ? QStringLiteral("00020") : QString());
        QCOMPARE(keys.count, 11 * keysPerElement);
        for (int x = 0; x < 10; ++x) {
            const auto contact = ElementAt(0, x, 0);
            QVERIFY2(contact, qPrintable(QStringLiteral("column %1").arg(x)));
            QCOMPARE(int(contact->kind), int(ElementKind::OpenContact));
            const QString expected = QStringLiteral("1%1").arg((typeReferences ? 201 : 1) + x, 4, 10, QLatin1Char('0'));
            QCOMPARE(QString::fromStdU16String(contact->referenceText), expected);
        }
        const auto coil = ElementAt(0, 10, 0);
        QVERIFY(coil);
        QCOMPARE(int(coil->kind), int(ElementKind::Coil));
        QCOMPARE(QString::fromStdU16String(coil->referenceText),
                 typeReferences ? QStringLiteral("00020") : QStringLiteral("00001"));
        // No cell to the right of the coil: the cursor stays on it.
        QCOMPARE(Selection().x, 10);
    }

    // The proposal follows the kind while it is untouched and skips what the
    // program already uses; an edited element keeps its own reference.
    void theDialogProposesTheNextFreeReference()
    {
        KeyboardWindow w;
        Element(0, 0, 0, ElementKind::OpenContact, u"10001");
        Element(0, 1, 0, ElementKind::OpenContact, u"10003");
        Element(0, 10, 0, ElementKind::Coil, u"00001");
        {
            CLadderCodeEditElementDlg dlg(1, u"", nullptr, true);
            dlg.show();
            auto* edit = dlg.findChild<QLineEdit*>(QStringLiteral("11041"));
            QCOMPARE(edit->text(), QStringLiteral("10002"));
            QCOMPARE(edit->selectedText(), QStringLiteral("10002"));
            QVERIFY(dlg.ReferenceValid());
            // O chooses Coil: the proposal becomes the next free coil.
            QTest::keyClick(edit, Qt::Key_O);
            QCOMPARE(dlg.Kind(), int(ElementKind::Coil));
            QCOMPARE(edit->text(), QStringLiteral("00002"));
            QCOMPARE(edit->selectedText(), QStringLiteral("00002"));
            // Typing replaces it, and from then on the text is the user's.
            QTest::keyClicks(edit, QStringLiteral("00"));
            QCOMPARE(edit->text(), QStringLiteral("00"));
            QTest::keyClick(edit, Qt::Key_A);
            QCOMPARE(dlg.Kind(), int(ElementKind::OpenContact));
            QCOMPARE(edit->text(), QStringLiteral("00"));
        }
        {
            // Without a proposal asked for (an existing element) nothing is filled in.
            CLadderCodeEditElementDlg dlg(1, u"", nullptr);
            QCOMPARE(dlg.findChild<QLineEdit*>(QStringLiteral("11041"))->text(), QString());
        }
    }

    // A placement key with a network's header clicked places at the
    // network's first cell; without one network selected the status bar
    // says why nothing happened.
    void placementKeysWithNetworksSelected_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("first");  // the selection before the key
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("places");
        const int a = Qt::Key_A, o = Qt::Key_O, f = Qt::Key_F, h = Qt::Key_H, v = Qt::Key_V;
        QTest::newRow("header, A") << a << 1 << 2 << true;
        QTest::newRow("header, O") << o << 1 << 2 << true;
        QTest::newRow("header, F") << f << 1 << 2 << true;
        QTest::newRow("header, H") << h << 1 << 2 << true;
        QTest::newRow("header, V") << v << 1 << 2 << true;
        QTest::newRow("two networks, A") << a << 0 << 2 << false;
        QTest::newRow("two networks, H") << h << 0 << 2 << false;
        QTest::newRow("nothing selected, A") << a << -1 << -1 << false;
        QTest::newRow("nothing selected, F") << f << -1 << -1 << false;
    }
    void placementKeysWithNetworksSelected()
    {
        QFETCH(int, key);
        QFETCH(int, first);
        QFETCH(int, end);
        QFETCH(bool, places);
        KeyboardWindow w(3);
        int asked = 0;
        w.view->dialogs.element = [&](QWidget*, int&, std::u16string& reference) {
            ++asked;
            reference = u"00005";
            return true;
        };
        w.view->dialogs.function = [&](QWidget*, int& code, bool&, std::vector<std::u16string>& params) {
            ++asked;
            code = 16;  // three nodes: two constants and a register
            params = {u"#1", u"#2", u"40001"};
            return true;
        };
        if (first >= 0 && end == first + 1)
            w.Click(ClientOfHeader(w.view, static_cast<size_t>(first)));
        else
            korvex::Project().selection = korvex::CellSelection{first, end};
        QCOMPARE(Selection().first, first);
        QCOMPARE(Selection().end, end);
        const uint64_t generation = korvex::Project().networks.generation();
        QTest::keyClick(w.view, static_cast<Qt::Key>(key));
        QCOMPARE(korvex::Project().networks.generation() != generation, places);
        QCOMPARE(w.StatusText().isEmpty(), places);
        if (!places) {
            QCOMPARE(asked, 0);
            QVERIFY(w.StatusText().contains(QStringLiteral("Header Of One Network")));
            return;
        }
        QCOMPARE(Selection().first, first);
        const bool dialog = key != Qt::Key_H && key != Qt::Key_V;
        QCOMPARE(asked, dialog ? 1 : 0);
        if (key == Qt::Key_O) {
            QVERIFY(ElementAt(first, 10, 0));  // a coil stands in the last column of the first row
        } else if (key == Qt::Key_A) {
            QVERIFY(ElementAt(first, 0, 0));
            QVERIFY(ElementAt(first, 0, 0)->referenceText == u"00005");
        } else if (key == Qt::Key_F) {
            QVERIFY(korvex::QueryFunction(korvex::MakeLocation(static_cast<uint32_t>(first), 0, 0)));
        }
    }

    void placingInChinese()
    {
        KeyboardWindow w;
        korvex::SetLanguage(korvex::LanguageChinese);
        korvex::Project().selection.Clear();
        QTest::keyClick(w.view, Qt::Key_A);
        korvex::SetLanguage(korvex::LanguageEnglish);
        QVERIFY(w.StatusText().contains(QStringLiteral("网络的标题")));
    }

    // Page Down and Page Up scroll a page and take the cursor along: it
    // keeps its place on the screen, so the next key edits a cell in view.
    void pageKeysTakeTheCursorAlong_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("startNetwork");
        const int down = Qt::Key_PageDown, up = Qt::Key_PageUp;
        QTest::newRow("down") << QList<int>{down} << 0;
        QTest::newRow("down twice") << QList<int>{down, down} << 0;
        QTest::newRow("down, up") << QList<int>{down, up} << 0;
        QTest::newRow("down to the end") << QList<int>(30, down) << 0;
        QTest::newRow("up at the top") << QList<int>{up} << 0;
        QTest::newRow("up from the end") << QList<int>{up, up} << 39;
    }
    void pageKeysTakeTheCursorAlong()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, startNetwork);
        KeyboardWindow w(40);
        w.view->setFocus();
        QScrollBar* bar = w.view->verticalScrollBar();
        QVERIFY(bar->maximum() > 2 * bar->pageStep());
        korvex::UiNotify(korvex::NotifyCode::ShowLocation,
                         korvex::MakeLocation(static_cast<uint32_t>(startNetwork), 3, 0));
        QTRY_VERIFY(CursorInView(w.view));
        for (int key : keys) {
            const int before = w.view->VerticalPosition();
            const int cursorBefore = CellAt(static_cast<size_t>(Selection().first), 0, Selection().y).y();
            QTest::keyClick(w.view, static_cast<Qt::Key>(key));
            const int scrolled = w.view->VerticalPosition() - before;
            QVERIFY2(CursorInView(w.view), qPrintable(QStringLiteral("cursor at network %1").arg(Selection().first)));
            QCOMPARE(Selection().x, 3);
            const int cursorMoved = CellAt(static_cast<size_t>(Selection().first), 0, Selection().y).y() - cursorBefore;
            // The cursor moves with the page (to the nearest row); at an end it moves
            // within the view, in the key's direction.
            if (scrolled != 0)
                QVERIFY2(std::abs(cursorMoved - scrolled) <= 3 * render::ScaleOf(korvex::View().scaleIndex).H,
                         qPrintable(QStringLiteral("%1 vs %2").arg(cursorMoved).arg(scrolled)));
            else
                QVERIFY(key == Qt::Key_PageDown ? cursorMoved >= 0 : cursorMoved <= 0);
        }
        // Whatever the key places goes into the cell in view.
        int askedInView = -1;
        w.view->dialogs.element = [&](QWidget*, int&, std::u16string&) {
            askedInView = CursorInView(w.view);
            return false;
        };
        QTest::keyClick(w.view, Qt::Key_A);
        QCOMPARE(askedInView, 1);
    }

    // The wheel moved the view away from the cursor: a placement key first
    // brings the cursor's cell back into view.
    void aKeyShowsTheCellItEdits()
    {
        KeyboardWindow w(40);
        w.Click(ClientOfCell(w.view, 0, 2, 0));
        QCOMPARE(Selection().first, 0);
        w.view->verticalScrollBar()->setValue(w.view->verticalScrollBar()->maximum());
        QVERIFY(!CursorInView(w.view));
        bool inView = false;
        w.view->dialogs.element = [&](QWidget*, int&, std::u16string&) {
            inView = CursorInView(w.view);
            return false;
        };
        QTest::keyClick(w.view, Qt::Key_B);
        QVERIFY(inView);
    }

    // The scroll bar's thumb dragged to the bottom shows the end of the last
    // network, at every scale and after the window was made smaller and
    // larger again; the thumb then follows Page Up, the wheel and a shown
    // location.
    void scrollBarFollowsAndReachesTheEnd_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("networks");
        QTest::addColumn<int>("smallHeight");  // 0: the window keeps its size
        for (int scale : {0, 2, 4})
            for (int networks : {12, 40})
                for (int height : {0, 450})
                    QTest::addRow("scale %d, %d networks, resized %d", scale, networks, height)
                        << scale << networks << height;
    }
    void scrollBarFollowsAndReachesTheEnd()
    {
        QFETCH(int, scale);
        QFETCH(int, networks);
        QFETCH(int, smallHeight);
        KeyboardWindow w(networks);
        if (smallHeight > 0) {
            w.f->resize(1280, smallHeight);
            QTest::qWait(20);
            w.f->resize(1280, 900);
            QTest::qWait(20);
        }
        korvex::View().scaleIndex = scale;
        korvex::UiNotify(korvex::NotifyCode::ScaleChanged);
        QScrollBar* bar = w.view->verticalScrollBar();
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->pageStep(), w.view->viewport()->height());
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.pageStep = bar->pageStep();
        option.singleStep = bar->singleStep();
        const QRect thumb =
            bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
        const QPoint below(thumb.center().x(), bar->height() + 50);
        QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
        QTest::mouseMove(bar, below);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, below);
        const int end = NetworkTop(korvex::Project().networks.size());
        QCOMPARE(w.view->VerticalPosition() + w.view->viewport()->height(), end);

        auto thumbFollows = [&] {
            return bar->sliderPosition() == w.view->VerticalPosition() && bar->value() == bar->sliderPosition();
        };
        QTest::keyClick(w.view, Qt::Key_PageUp);
        QVERIFY(w.view->VerticalPosition() < bar->maximum());
        QVERIFY(thumbFollows());
        QWheelEvent wheel(QPointF(50, 50), w.view->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.view->viewport(), &wheel);
        QVERIFY(thumbFollows());
        korvex::UiNotify(korvex::NotifyCode::ShowLocation, korvex::MakeLocation(0, 0, 0));
        QCOMPARE(w.view->VerticalPosition(), 0);
        QVERIFY(thumbFollows());
        korvex::View().scaleIndex = 0;
        korvex::UiNotify(korvex::NotifyCode::ScaleChanged);
    }

    // One wheel notch (120) scrolls three cell rows at every scale; finer
    // wheels add up to the same.
    void wheelScrollsThreeRowsANotch_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<int>("rows");  // expected scroll in cell rows, from the middle
        QTest::newRow("one notch down") << 2 << QList<int>{-120} << 3;
        QTest::newRow("one notch up") << 2 << QList<int>{120} << -3;
        QTest::newRow("two notches, smallest scale") << 0 << QList<int>{-120, -120} << 6;
        QTest::newRow("largest scale") << 4 << QList<int>{-120} << 3;
        QTest::newRow("touchpad steps of 15") << 2 << QList<int>(8, -15) << 3;
        QTest::newRow("there and back") << 2 << QList<int>{-120, 120} << 0;
    }
    void wheelScrollsThreeRowsANotch()
    {
        QFETCH(int, scale);
        QFETCH(QList<int>, deltas);
        QFETCH(int, rows);
        KeyboardWindow w(60);
        korvex::View().scaleIndex = scale;
        korvex::UiNotify(korvex::NotifyCode::ScaleChanged);
        QScrollBar* bar = w.view->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        const int start = w.view->VerticalPosition();
        const QPoint at(100, 100);
        for (int delta : deltas) {
            QWheelEvent event(at, w.view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w.view->viewport(), &event);
        }
        QCOMPARE(w.view->VerticalPosition() - start, rows * render::ScaleOf(scale).H);
        korvex::View().scaleIndex = 0;
        korvex::UiNotify(korvex::NotifyCode::ScaleChanged);
    }
};

KORVEX_UI_TEST(LadderKeyboardTest, "ladder_keyboard_test")
#include "ladder_keyboard_test.moc"
