// Every pane at its default place and size in the window, with the example
// project: no two visible controls overlap, none is squeezed below the size
// its content needs or cut off by its parent (a pane too small scrolls), the
// trend's axis labels are whole, and a cell that shows its text cut short
// shows the whole text as a tooltip. ctest also runs it at
// QT_SCALE_FACTOR=2. KORVEX_SCREENSHOT_DIR=folder keeps a picture of each.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QChart>
#include <QComboBox>
#include <QDockWidget>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QToolTip>
#include <QtTest>
#include <functional>

#include "core/common/paths.h"
#include "core/common/text_conv.h"
#include "core/session/project_operations.h"
#include "core/session/startup.h"
#include "support/test_support.h"
#include "support/ui_test_main.h"
#include "ui/base/command_ids.h"
#include "ui/panes/config/config_table_frm.h"
#include "ui/panes/find/find_and_replace_frm.h"
#include "ui/panes/find/find_result_list.h"
#include "ui/panes/latch/latch_coil_frm.h"
#include "ui/panes/status/status_info_ctrl.h"
#include "ui/panes/status/status_info_frm.h"
#include "ui/panes/status/status_trend_view.h"
#include "ui/panes/usage/reference_useage_frm.h"
#include "ui/render/ladder_palette.h"
#include "ui_fixture.h"

using namespace uitest;

namespace {

using Arrange = std::function<void(CMainFrame*)>;

// A pane's own scroll wrapper is known by its object name alone. The checks below treat it as room
// for the pane's content, not as a control, so a pane smaller than its content can scroll instead
// of failing.
bool IsPaneScroller(const QWidget* w)
{
    return w->objectName() == QLatin1String("PaneScroller");
}

// A widget that is part of another control (the edit of a combo box, the
// scroll bars and viewport of a list) is that control's business.
bool InsideAControl(const QWidget* w, const QWidget* form)
{
    // Walks up from the parent and stops at the form, so the form and anything above it never make
    // a widget count as part of another control.
    for (const QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QTabBar*>(p))
            return true;
        // Only a scroll area that is not the pane scroller owns its children. Otherwise every
        // control of a scrolling pane would drop out of the checks.
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(p); area && !IsPaneScroller(area))
            return true;
    }
    return false;
}

// Chooses the widgets that the size, clipping and overlap checks look at. A label counts only when
// it shows text or a picture, so an empty spacer label is never flagged. Plain containers and any
// widget kind not listed here are ignored.
bool IsControl(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w))
        return !label->text().isEmpty() || !label->pixmap().isNull();
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(w))
        return !IsPaneScroller(area);
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QGroupBox*>(w) || qobject_cast<const QTabBar*>(w);
}

QList<QWidget*> Controls(QWidget* form)
{
    QList<QWidget*> out;
    // findChildren searches at every depth. isVisible is true only when the widget and all its
    // ancestors are shown, so controls on a hidden tab page are left out.
    for (QWidget* w : form->findChildren<QWidget*>())
        if (w->isVisible() && IsControl(w) && !InsideAControl(w, form))
            out << w;
    return out;
}

QString Name(const QWidget* w)
{
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(w))
        text = g->title();
    // Builds the label used in failure lines from the class name, object name and shown text. A
    // widget that is not a button, label or group box gets empty quotes.
    return QStringLiteral("%1 '%2' \"%3\"")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text);
}

// Every problem of the pane's controls as it stands, one line each.
QStringList Problems(QWidget* form)
{
    QStringList out;
    const QList<QWidget*> controls = Controls(form);
    if (controls.isEmpty())
        out << QStringLiteral("no visible control");
    for (QWidget* w : controls) {
        // The size a control needs is the larger of its minimum size hint and its minimum size in
        // each direction. For example, a hint of 80 x 20 and a minimum of 100 x 0 give a need of
        // 100 x 20.
        const QSize need = w->minimumSizeHint().expandedTo(w->minimumSize());
        // A control with zero width or height is reported as clipped and then skips the size
        // comparison, so it gets one line, not two.
        if (w->width() <= 0 || w->height() <= 0)
            out << Name(w) + QStringLiteral(" is clipped to nothing");
        else if (need.isValid() && (w->width() < need.width() || w->height() < need.height()))
            out << Name(w) + QStringLiteral(" is %1 x %2, needs %3 x %4")
                                 .arg(w->width())
                                 .arg(w->height())
                                 .arg(need.width())
                                 .arg(need.height());
        // Inside its parent, unless the parent is what a pane scrolls.
        QWidget* parent = w->parentWidget();
        // The scroller's viewport holds what the scroller scrolls, so a control whose parent's
        // parent is the pane scroller may reach past that parent. When the parent has no parent of
        // its own, the parent itself is tested. geometry is in parent coordinates, which is why it
        // is compared with parent->rect().
        if (parent && !IsPaneScroller(parent->parentWidget() ? parent->parentWidget() : parent) &&
            !parent->rect().contains(w->geometry()))
            out << Name(w) + QStringLiteral(" sticks out of its parent");
    }
    // Each unordered pair is compared once because j starts after i. For example, 10 controls take
    // 45 tests, and each overlap is reported once.
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j) {
            QWidget* a = controls[i];
            QWidget* b = controls[j];
            // A control nested in another, such as a button inside a group box, lies within it by
            // design and is not an overlap.
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            // Both rectangles are mapped into the form's coordinates, because the two controls may
            // have different parents. With QRect, two controls that only touch edge to edge do not
            // intersect.
            const QRect ra(a->mapTo(form, QPoint(0, 0)), a->size());
            const QRect rb(b->mapTo(form, QPoint(0, 0)), b->size());
            if (ra.intersects(rb))
                out << Name(a) + QStringLiteral(" overlaps ") + Name(b);
        }
    return out;
}

QStringList ChartTexts(QChart* chart)
{
    QStringList out;
    // Every visible item of the scene that holds the chart is examined. dynamic_cast covers both
    // text item kinds, because a QGraphicsSimpleTextItem is not a QObject.
    for (QGraphicsItem* item : chart->scene()->items()) {
        if (!item->isVisible())
            continue;
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(item))
            out << t->toPlainText();
        else if (auto* s = dynamic_cast<QGraphicsSimpleTextItem*>(item))
            out << s->text();
    }
    // Blank texts are dropped, so they neither count toward the trend test's minimum of ten nor
    // pass as labels.
    out.removeAll(QString());
    return out;
}

void ShowTab(QTabWidget* tabs, int index)
{
    tabs->setCurrentIndex(index);
}

// Each case builds its own window at 1280 x 800. It is shown before the example project opens, so
// the panes take their default places at that size.
struct Window {
    Frame f;
    Window()
    {
        f->resize(1280, 800);
        f->show();
        const std::string example = korvex::ExecutableDir() + "/examples/conveyor.fpp";
        // qFatal ends the whole test program, not just this case, when the example cannot be
        // opened.
        if (!korvex::OpenProject(korvex::FromUtf8(example)))
            qFatal("the example project is not built");
        // The panes are told the project was replaced only after the open succeeds.
        korvex::UiNotify(korvex::NotifyCode::ProjectReplaced);
    }
    // Shows the pane where the window puts it, puts it into the state
    // asked for and lets the layout settle.
    QWidget* Show(PaneId pane, const Arrange& arrange)
    {
        // As a double-click in the project tree opens it: shown and raised, never toggled away.
        f->RouteWord(korvex::Word(korvex::ShowAction(pane)), korvex::NotifyArg{});
        // An empty Arrange is allowed and leaves the pane in its default state.
        if (arrange)
            arrange(f.frame.get());
        // qWait runs the event loop for 100 ms so that pending layouts and resizes are handled.
        // processEvents then handles anything posted during that wait. The form is fetched only
        // after this settling.
        QTest::qWait(100);
        QCoreApplication::processEvents();
        return f->Form(pane);
    }
};

void Keep(QWidget* w, const QString& name)
{
    // Does nothing unless the folder variable is set. It grabs the whole top-level window, so each
    // picture shows the pane in its place.
    const QString folder = qEnvironmentVariable("KORVEX_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        w->window()->grab().save(folder + QStringLiteral("/fit_%1.png").arg(name));
}

// Asks the tooltip of a viewport point as the mouse resting there does.
QString ToolTipAt(QWidget* viewport, QPoint at)
{
    // An earlier tooltip is hidden first, with up to 2 s for it to close, so a tip left from the
    // previous query is never read as this one. If it stays, the marker text returned can never
    // equal an expected tip, and the comparison fails with a readable message.
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000))
        return QStringLiteral("(the last tooltip stays)");
    // The help event carries the point in viewport coordinates and in global coordinates, as a
    // resting mouse would.
    QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &help);
    QCoreApplication::processEvents();
    // An empty string means no tooltip appeared, which is what a cell that fits should give.
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

}  // namespace

class PaneFitTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before every case. English is set so that texts such as "Seconds" match, and the
    // ladder drawing resources are created before any window exists.
    void initTestCase()
    {
        IsolateSettings();
        IsolateSimulator();
        korvex::SetLanguage(korvex::LanguageEnglish);
        korvex::InitialiseCore();
        render::CreateLadderResources();
    }

    void fitsAtDefaultSize_data()
    {
        QTest::addColumn<PaneId>("pane");
        QTest::addColumn<Arrange>("arrange");
        // Each arrangement looks up its form from the frame when it runs, because the data
        // function runs before the test function builds any window.
        auto configPage = [](int page) {
            return Arrange([page](CMainFrame* f) {
                ShowTab(static_cast<CFormConfigTableFrm*>(f->Form(PaneId::Config))->Tabs(), page);
            });
        };
        auto usagePage = [](int page) {
            return Arrange([page](CMainFrame* f) {
                ShowTab(static_cast<CFormReferenceUseageFrm*>(f->Form(PaneId::Usage))->Tabs(), page);
            });
        };
        QTest::newRow("project tree") << PaneId::ProjectTree << Arrange();
        QTest::newRow("config: comm port") << PaneId::Config << configPage(0);
        QTest::newRow("config: advanced") << PaneId::Config << configPage(1);
        QTest::newRow("config: password") << PaneId::Config << configPage(2);
        QTest::newRow("config: system information") << PaneId::Config << configPage(3);
        QTest::newRow("latch grid") << PaneId::Latch << Arrange();
        QTest::newRow("latch list") << PaneId::Latch << Arrange([](CMainFrame* f) {
            ShowTab(static_cast<CFormLatchCoilFrm*>(f->Form(PaneId::Latch))->Tabs(), 1);
        });
        QTest::newRow("ladder") << PaneId::Ladder << Arrange();
        QTest::newRow("i/o map") << PaneId::UserMap << Arrange();
        QTest::newRow("comments") << PaneId::Comments << Arrange();
        QTest::newRow("status") << PaneId::Status << Arrange();
        QTest::newRow("status with trend")
            << PaneId::Status << Arrange([](CMainFrame* f) {
                   static_cast<CFormStatusInfoFrm*>(f->Form(PaneId::Status))->ShowTrend(true);
               });
        QTest::newRow("usage list") << PaneId::Usage << usagePage(0);
        QTest::newRow("usage table") << PaneId::Usage << usagePage(2);
        QTest::newRow("find") << PaneId::Find << Arrange([](CMainFrame* f) {
            auto* find = static_cast<CFormFindAndReplaceFrm*>(f->Form(PaneId::Find));
            // A search text is set so that the results list has rows to lay out.
            find->Control()->FindEdit()->setText(QStringLiteral("00001"));
        });
        QTest::newRow("output") << PaneId::Output << Arrange();
    }
    void fitsAtDefaultSize()
    {
        QFETCH(PaneId, pane);
        QFETCH(Arrange, arrange);
        // The services are declared before the Window, so they outlive it: locals are destroyed in
        // reverse order.
        korvex::test::ServicesScope services;
        Window w;
        QWidget* form = w.Show(pane, arrange);
        QVERIFY(form->isVisible());
        // A floating dock would not be at its default place, so the sizes measured would not be
        // the ones under test.
        QVERIFY(!w.f->Dock(pane)->isFloating());
        // Any run of characters other than lowercase letters becomes one underscore. For example,
        // "config: comm port" becomes "config_comm_port" and "i/o map" becomes "i_o_map".
        Keep(form, QString::fromLatin1(QTest::currentDataTag())
                       .replace(QRegularExpression(QStringLiteral("[^a-z]+")), QStringLiteral("_")));
        const QStringList problems = Problems(form);
        // The message starts with the form's own size, for example "300 x 200: ", so each problem
        // can be judged against the room the pane had.
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 x %2: ").arg(form->width()).arg(form->height()) +
                                                problems.join(QStringLiteral("; "))));
    }

    // The trend at its default place: every axis label and legend entry whole.
    void trendLabelsAreWhole()
    {
        korvex::test::ServicesScope services;
        Window w;
        auto* status = static_cast<CFormStatusInfoFrm*>(w.Show(PaneId::Status, [](CMainFrame* f) {
            static_cast<CFormStatusInfoFrm*>(f->Form(PaneId::Status))->ShowTrend(true);
        }));
        // QTRY_VERIFY polls while running the event loop, because the trend may appear after the
        // first layout pass.
        QTRY_VERIFY(status->Trend()->isVisible());
        QChart* chart = status->Trend()->Chart();
        const QStringList texts = ChartTexts(chart);
        // The axis numbers, the "Seconds" title and a legend entry per row.
        QVERIFY2(texts.size() >= 10, qPrintable(texts.join(QStringLiteral(" | "))));
        QVERIFY2(texts.contains(QStringLiteral("Seconds")), qPrintable(texts.join(QStringLiteral(" | "))));
        // "40001" is expected as a legend entry of the example's first page.
        QVERIFY2(texts.contains(QStringLiteral("40001")), qPrintable(texts.join(QStringLiteral(" | "))));
        // Both forms of elision are checked: three dots and the single ellipsis character U+2026.
        for (const QString& text : texts)
            QVERIFY2(!text.contains(QStringLiteral("...")) && !text.contains(QChar(0x2026)),
                     qPrintable(texts.join(QStringLiteral(" | "))));
    }

    // A cell cut short shows its whole text as the tooltip; a whole one none.
    void cutTextsShowWholeAsTooltip()
    {
        korvex::test::ServicesScope services;
        Window w;
        auto* status = static_cast<CFormStatusInfoFrm*>(w.Show(PaneId::Status, {}));
        CStatusInfoCtrl* grid = status->Ctrl();
        const int comment = CStatusInfoCtrl::CommentPart;
        struct Case {
            int row;
            int column;
            QString tip;
        };
        // Rows of the example's first page: 10001 Start, ..., 00002 with a
        // comment longer than its column.
        const QString longer = QStringLiteral("Belt released after the horn");
        {
            // The comment is written under the data lock, because other threads read the project.
            // operator[] creates the entry if the reference has none.
            std::lock_guard lock(korvex::DataLock());
            korvex::Project().referenceComments[u"00002"].comment = longer.toStdU16String();
        }
        const Case cases[] = {
            {4, comment, longer},
            {0, comment, QString()},  // "Start" fits
            {0, CStatusInfoCtrl::ReferencePart, QString()},
            {12, comment, QString()},  // an empty row
        };
        // Confirms that the grid already shows the new comment before any tooltip is asked for.
        QCOMPARE(grid->CellText(4, comment), longer);
        for (const Case& c : cases) {
            // The cell is scrolled into view first, so the centre of its rectangle lies inside the
            // viewport when the help event is sent.
            grid->EnsureVisible(c.row, c.column);
            QCOMPARE(ToolTipAt(grid->viewport(), grid->CellRect(c.row, c.column).center()), c.tip);
        }

        // The find results' cut locations, the same way.
        auto* find = static_cast<CFormFindAndReplaceFrm*>(w.Show(PaneId::Find, {}))->Control();
        find->FindEdit()->setText(QStringLiteral("00001"));
        CFindResultList* list = find->Results();
        QVERIFY(list->RowCount() > 0);
        const QString location = list->Text(0, 2);
        QVERIFY(location.startsWith(QStringLiteral("NETWORK")));
        list->ScrollRowIntoSight(0);
        const QRect box = list->CellRect(0, 2);
        // Proves the location really is cut at the cell's width. Without this, the tooltip check
        // below could pass with a location that fits.
        QVERIFY(QFontMetrics(render::NormalFont()).elidedText(location, Qt::ElideRight, box.width() - 8) != location);
        QCOMPARE(ToolTipAt(list->viewport(), box.center()), location);
        // Column 0 of the same row fits, so no tooltip is expected there.
        QCOMPARE(ToolTipAt(list->viewport(), list->CellRect(0, 0).center()), QString());
    }
};

KORVEX_UI_TEST(PaneFitTest, "pane_fit_test")
#include "pane_fit_test.moc"
