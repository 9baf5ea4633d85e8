// The Status Information pane against the simulated PLC running the
// conveyor example: a force and a written value seen in the following
// monitor cycles, the horn timer counting on the page and its ramp in the
// trend.

#include <QDockWidget>
#include <QLineEdit>
#include <QtTest>

#include "box_answerer.h"
#include "core/common/link_state.h"
#include "core/common/paths.h"
#include "core/common/text_conv.h"
#include "core/link/link_modes.h"
#include "core/link/status_pages.h"
#include "core/project/project_data.h"
#include "core/session/project_operations.h"
#include "support/ui_test_main.h"
#include "ui/base/command_ids.h"
#include "ui/dialogs/message_box_dlg.h"
#include "ui/dialogs/password_dlg.h"
#include "ui/panes/status/status_info_ctrl.h"
#include "ui/panes/status/status_info_frm.h"
#include "ui/panes/status/status_trend_view.h"
#include "ui/shell/qt_ui_services.h"
#include "ui/shell/simulator_process.h"
#include "ui/widgets/inplace_edit.h"
#include "ui/widgets/inplace_list.h"
#include "ui_fixture.h"

using namespace uitest;

namespace {

// Answers the download's questions: no save, no flash write, run the PLC, stay on line.
BoxAnswerer DownloadAnswers()
{
    return BoxAnswerer(
        [](const QString& text) {
            // The example is shared by other test programs: never saved over.
            if (text.contains(QStringLiteral("Flash")) || text.contains(QStringLiteral("Save Your Changes")))
                return korvex::mb::IdNo;
            return korvex::mb::IdYes;
        },
        QStringLiteral("kvex"));
}

QString Value(CStatusInfoCtrl* c, int row, int group) { return c->CellText(row, group * 4 + 2); }
QString Status(CStatusInfoCtrl* c, int row, int group) { return c->CellText(row, group * 4 + 1); }

}  // namespace

class StatusLiveTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!PrepareSimulatorTests())
            QSKIP("korvex-plcsim is not built");
    }

    void hornTimerCountsOnThePageAndInTheTrend()
    {
        const std::string example = ExampleProject();
        if (example.empty())
            QSKIP("the example project is not built");
        Frame f;
        f->show();
        WindowServices services;
        QVERIFY(f->UseSimulator());
        QVERIFY(korvex::OpenProject(korvex::FromUtf8(example)));
        auto* form = static_cast<CFormStatusInfoFrm*>(f->Form(PaneId::Status));
        f->Dock(PaneId::Status)->setFloating(true);
        f->Dock(PaneId::Status)->show();
        f->Dock(PaneId::Status)->resize(1100, 560);
        CStatusInfoCtrl* ctrl = form->Ctrl();
        // The example's page: 10001-10003 and 00001-00003 in group 0, 40001 and 40002 in group 1.
        QCOMPARE(ctrl->CellText(0, 0), QStringLiteral("10001"));
        QCOMPARE(ctrl->CellText(0, 4), QStringLiteral("40001"));
        QVERIFY(ctrl->ApplyReference(5, 1, QStringLiteral("40010")));
        form->ShowTrend(true);

        {
            const auto answers = DownloadAnswers();
            f->Action(cmd::Id(cmd::SaveToPlc))->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(korvex::IsOnlineOnly() && korvex::Link().plcRunning.load(), 30000);
        }
        // Live values arrive with the next cycles; the motor is off, the timer at 0.
        QTRY_COMPARE_WITH_TIMEOUT(Value(ctrl, 3, 0), QStringLiteral("OFF"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(Value(ctrl, 0, 1), QStringLiteral("0"), 10000);
        QCOMPARE(Status(ctrl, 0, 0), QStringLiteral("Disable Force"));

        // Editors that write to the PLC write on Enter only: the motor's Value
        // editor closed empty with Enter, a value typed into 40011 and the
        // motor's force list moved, each left by a click elsewhere, write
        // nothing; the next deliberate write is the only one made.
        QVERIFY(ctrl->ApplyReference(6, 1, QStringLiteral("40011")));
        ctrl->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ctrl->window()));
        QWidget* view = ctrl->viewport();
        const QPoint elsewhere = ctrl->CellRect(8, 0).center();
        QTRY_VERIFY_WITH_TIMEOUT(korvex::IsOnlineOnly(), 10000);
        ctrl->setFocus();
        ctrl->SelectCell(3, 2);
        QTest::keyClick(ctrl, Qt::Key_Return);
        auto* edit = view->findChild<CInplaceEdit*>();
        QVERIFY(edit && edit->text().isEmpty());
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_VERIFY(!view->findChild<CInplaceEdit*>());
        // The Enter on nothing is answered: nothing was written.
        QVERIFY(OutputLines(*f.frame).contains(QStringLiteral("The value is empty: nothing was written.")));
        QTRY_VERIFY_WITH_TIMEOUT(korvex::IsOnlineOnly(), 10000);

        ctrl->SelectCell(6, 6);
        QTest::keyClick(ctrl, Qt::Key_Return);
        edit = view->findChild<CInplaceEdit*>();
        QVERIFY(edit);
        QTest::keyClicks(edit, QStringLiteral("55"));
        QTRY_VERIFY(edit->hasFocus());
        QTest::mouseClick(view, Qt::LeftButton, {}, elsewhere);
        QTRY_VERIFY(!view->findChild<CInplaceEdit*>());
        QTRY_VERIFY_WITH_TIMEOUT(korvex::IsOnlineOnly(), 10000);

        ctrl->SelectCell(3, 1);
        QTest::keyClick(ctrl, Qt::Key_Return);
        auto* list = view->findChild<CInplaceList*>();
        QVERIFY(list);
        QCOMPARE(list->currentRow(), 1);  // "Disable Force"
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(list->currentRow(), 0);  // "Enable Force", not chosen
        QTRY_VERIFY(list->hasFocus());
        QTest::mouseClick(view, Qt::LeftButton, {}, elsewhere);
        QTRY_VERIFY(!view->findChild<CInplaceList*>());
        QTRY_VERIFY_WITH_TIMEOUT(korvex::IsOnlineOnly(), 10000);

        ctrl->SelectCell(5, 6);
        QTest::keyClick(ctrl, Qt::Key_Return);
        edit = view->findChild<CInplaceEdit*>();
        QVERIFY(edit);
        QTest::keyClicks(edit, QStringLiteral("77"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(Value(ctrl, 5, 1), QStringLiteral("77"), 10000);
        // Writes go one after another: anything sent before 77 shows by now
        // (40011 had no reading yet; its first one must be 0, not 55).
        QTRY_COMPARE_WITH_TIMEOUT(Value(ctrl, 6, 1), QStringLiteral("0"), 10000);
        QCOMPARE(Status(ctrl, 3, 0), QStringLiteral("Disable Force"));
        QCOMPARE(Value(ctrl, 3, 0), QStringLiteral("OFF"));
        QStringList writes;
        for (const QString& line : OutputLines(*f.frame))
            if (line.startsWith(QStringLiteral("Write ")))
                writes << line;
        QCOMPARE(writes, QStringList{QStringLiteral("Write 40010 = 77")});

        // Force the start button, then write it on: the motor seals in.
        QVERIFY(ctrl->ApplyStatusChoice(0, 0, 0));
        QTRY_COMPARE_WITH_TIMEOUT(Status(ctrl, 0, 0), QStringLiteral("Enable Force"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(korvex::IsOnlineOnly(), 10000);
        QVERIFY(ctrl->ApplyValue(0, 0, QStringLiteral("ON")));
        QTRY_COMPARE_WITH_TIMEOUT(Value(ctrl, 0, 0), QStringLiteral("ON"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(Value(ctrl, 3, 0), QStringLiteral("ON"), 10000);

        // The horn timer counts up to its preset of 30 (0.1 s steps).
        QList<int> seen;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                bool ok = false;
                const int v = Value(ctrl, 0, 1).toInt(&ok);
                if (ok && (seen.isEmpty() || seen.last() != v))
                    seen << v;
                return ok && v >= 30;
            }(),
            15000);
        QVERIFY2(seen.size() >= 3, qPrintable(QStringLiteral("values seen: %1").arg(seen.size())));
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        QTRY_COMPARE_WITH_TIMEOUT(Value(ctrl, 4, 0), QStringLiteral("ON"), 10000);  // belt released

        // The trend holds the ramp: rising samples, each from its own cycle.
        const auto& samples = form->Trend()->Recorder().series().at(trend::SeriesKey{0, 1}).samples;
        QVERIFY(samples.size() >= 3);
        for (size_t k = 1; k < samples.size(); ++k) {
            QVERIFY(samples[k].stamp != samples[k - 1].stamp);
            QVERIFY(samples[k].value >= samples[k - 1].value);
        }
        QVERIFY(samples.back().value - samples.front().value >= 20);

        // A written register shows in the next cycles.
        QTRY_VERIFY_WITH_TIMEOUT(korvex::IsOnlineOnly(), 10000);
        QVERIFY(ctrl->ApplyValue(5, 1, QStringLiteral("1234")));
        QTRY_COMPARE_WITH_TIMEOUT(Value(ctrl, 5, 1), QStringLiteral("1234"), 10000);

        if (const QString dir = qEnvironmentVariable("KORVEX_SCREENSHOT_DIR"); !dir.isEmpty())
            QVERIFY(form->grab().save(dir + QStringLiteral("/status_live_en.png")));

        // Release the force and go off line.
        QTRY_VERIFY_WITH_TIMEOUT(korvex::IsOnlineOnly(), 10000);
        QVERIFY(ctrl->ApplyStatusChoice(0, 0, 1));
        QTRY_COMPARE_WITH_TIMEOUT(Status(ctrl, 0, 0), QStringLiteral("Disable Force"), 10000);
        f->Action(cmd::Id(cmd::DisconnectPlc))->trigger();
        QVERIFY(WaitForLinkIdle());
        QCOMPARE(Value(ctrl, 0, 1), QString());  // off line: no values
        f->Simulator()->Stop();
    }
};

KORVEX_UI_TEST(StatusLiveTest, "status_live_test")
#include "status_live_test.moc"
