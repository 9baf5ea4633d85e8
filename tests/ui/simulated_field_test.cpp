// The Simulated Field pane against the simulated PLC the window started,
// running the conveyor example: a switch turns the seal-in rung on in the
// next live cycles, a push-button Stop opens it, a double-click on the Start
// contact switches 10001, and a single scan moves the simulator's scan count
// and time by exactly one scan.

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QApplication>
#include <QtTest>

#include "box_answerer.h"
#include "core/common/link_state.h"
#include "core/common/paths.h"
#include "core/common/text_conv.h"
#include "core/link/highlight.h"
#include "core/link/link_modes.h"
#include "core/link/monitor_cache.h"
#include "core/project/project_data.h"
#include "core/session/project_operations.h"
#include "ladder_fixture.h"
#include "support/ui_test_main.h"
#include "ui/base/command_ids.h"
#include "ui/panes/field/simulated_field_frm.h"
#include "ui/panes/ladder/ladder_code_ctrl.h"
#include "ui/panes/ladder/ladder_code_frm.h"
#include "ui/panes/status/status_info_ctrl.h"
#include "ui/panes/status/status_info_frm.h"
#include "ui/shell/qt_ui_services.h"
#include "ui/shell/simulator_process.h"
#include "ui_fixture.h"

using namespace uitest;

namespace {

// Answers the download's questions: no save, no flash write, run the PLC, stay on line.
BoxAnswerer DownloadAnswers()
{
    return BoxAnswerer(
        [](const QString& text) {
            if (text.contains(QStringLiteral("Flash")) || text.contains(QStringLiteral("Save Your Changes")))
                return korvex::mb::IdNo;
            return korvex::mb::IdYes;
        },
        QStringLiteral("kvex"));
}

// The value the status page shows for the motor coil 00001 (row 3, group 0).
QString Motor(CStatusInfoCtrl* c) { return c->CellText(3, 2); }

// Whether the seal-in rung's coil (network 0, the motor 00001 in row 0) is
// drawn on from the last live page.
bool SealInCoilOn()
{
    const korvex::Network& network = korvex::Project().networks.at(0);
    const auto flow = korvex::DecodeHighlight(korvex::RequestPageData(0, 0), network);
    for (int x = 0; flow && x < korvex::kColumns; ++x)
        if (network.cell(x, 0).kind == korvex::ElementKind::Coil)
            return flow->cell(x, 0) & korvex::highlight::On;
    return false;
}

}  // namespace

class SimulatedFieldTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!PrepareSimulatorTests())
            QSKIP("korvex-plcsim is not built");
    }

    void switchesPushButtonsAndSingleScans()
    {
        const std::string example = ExampleProject();
        if (example.empty())
            QSKIP("the example project is not built");
        Frame f;
        f->show();
        WindowServices services;
        QVERIFY(!f->FieldDock()->isVisible());
        QVERIFY(f->UseSimulator());
        QVERIFY(korvex::OpenProject(korvex::FromUtf8(example)));
        QTRY_VERIFY(f->FieldDock()->isVisible());
        CFormSimulatedFieldFrm* field = f->FieldForm();
        // The example's input module: 16 switches 10001-10016 with their comments.
        QAbstractButton* start = field->InputSwitch(QStringLiteral("10001"));
        QAbstractButton* stop = field->InputSwitch(QStringLiteral("10002"));
        QVERIFY(start && stop && field->InputSwitch(QStringLiteral("10016")));
        QVERIFY(!field->InputSwitch(QStringLiteral("10017")));
        QVERIFY(field->findChildren<QLabel*>().size() > 16);
        bool startCommented = false;
        for (QLabel* l : field->findChildren<QLabel*>())
            startCommented |= l->text() == QStringLiteral("Start");
        QVERIFY(startCommented);

        auto* status = static_cast<CFormStatusInfoFrm*>(f->Form(PaneId::Status))->Ctrl();
        f->Dock(PaneId::Status)->show();
        f->Dock(PaneId::Ladder)->show();
        f->Dock(PaneId::Ladder)->raise();
        // Every question of the download and of logging off is answered.
        const auto answers = DownloadAnswers();
        f->Action(cmd::Id(cmd::SaveToPlc))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(korvex::IsOnlineOnly() && korvex::Link().plcRunning.load(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(Motor(status), QStringLiteral("OFF"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(field->StatusLabel()->text().contains(QStringLiteral("Running")), 10000);
        // Going online kept the switches (the map did not change).
        QCOMPARE(field->InputSwitch(QStringLiteral("10001")), start);
        // An input set elsewhere (here straight through the simulator's
        // control lines, as an inputs file would) shows on its switch.
        QAbstractButton* eye = field->InputSwitch(QStringLiteral("10003"));
        QVERIFY(f->Simulator()->SendControl(QStringLiteral("set 10003=1")));
        QTRY_VERIFY_WITH_TIMEOUT(eye->isChecked(), 10000);
        QVERIFY(f->Simulator()->SendControl(QStringLiteral("set 10003=0")));
        QTRY_VERIFY_WITH_TIMEOUT(!eye->isChecked(), 10000);
        // Closed, the pane comes back from View > Panes.
        QAction* toggle = f->findChild<QAction*>(QStringLiteral("ShowFieldPane"));
        QVERIFY(toggle && toggle->isEnabled());
        f->FieldDock()->close();
        QVERIFY(!f->FieldDock()->isVisible());
        toggle->trigger();
        QVERIFY(f->FieldDock()->isVisible());

        // A switch: 10001 on seals the motor in; the rung's coil shows on.
        start->click();
        QVERIFY(start->isChecked());
        QTRY_COMPARE_WITH_TIMEOUT(Motor(status), QStringLiteral("ON"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(SealInCoilOn(), 10000);
        start->click();  // let go: the seal holds
        QVERIFY(!start->isChecked());

        // Push buttons: Stop is on only while held, and the motor stays off after.
        field->MomentaryMode()->setChecked(true);
        QVERIFY(!stop->isCheckable());
        QTest::mousePress(stop, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(Motor(status), QStringLiteral("OFF"), 10000);
        QTest::mouseRelease(stop, Qt::LeftButton);
        QVERIFY(!stop->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(!SealInCoilOn(), 10000);

        // A double-click on the Start contact (network 0, cell 0,0) switches
        // 10001 on, and the motor seals in; again, and the input is off.
        CFormLadderCodeCtrl* ladder = static_cast<CFormLadderCodeFrm*>(f->Form(PaneId::Ladder))->View();
        const QPoint contact = laddertest::CellAt(0, 0, 0) + QPoint(36, 27) -
                               QPoint(ladder->HorizontalPosition(), ladder->VerticalPosition());
        // An element editor opened instead would wait for an answer: closed
        // at once, and seen as the failure.
        bool editorOpened = false;
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&editorOpened] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                editorOpened = true;
                modal->close();
            }
        });
        closer.start(50);
        QTest::mouseClick(ladder->viewport(), Qt::LeftButton, Qt::NoModifier, contact);
        QTest::mouseDClick(ladder->viewport(), Qt::LeftButton, Qt::NoModifier, contact);
        QTRY_COMPARE_WITH_TIMEOUT(Motor(status), QStringLiteral("ON"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(SealInCoilOn(), 10000);
        QTest::mouseClick(ladder->viewport(), Qt::LeftButton, Qt::NoModifier, contact);
        QTest::mouseDClick(ladder->viewport(), Qt::LeftButton, Qt::NoModifier, contact);
        QTRY_COMPARE_WITH_TIMEOUT(status->CellText(0, 2), QStringLiteral("OFF"), 10000);  // 10001
        QCOMPARE(Motor(status), QStringLiteral("ON"));
        QVERIFY(!editorOpened);

        // Pause, then one scan: exactly one scan of 10 ms of simulated time.
        field->PauseButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(f->Simulator()->LastStatus() && f->Simulator()->LastStatus()->paused, 10000);
        const korvex::sim::ScanStatus before = *f->Simulator()->LastStatus();
        QVERIFY(field->StatusLabel()->text().contains(QStringLiteral("Paused")));
        QVERIFY(field->RunButton()->isEnabled() && !field->PauseButton()->isEnabled());
        field->StepButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(f->Simulator()->LastStatus()->scans, before.scans + 1, 10000);
        QCOMPARE(f->Simulator()->LastStatus()->simulatedMs, before.simulatedMs + 10);
        QTRY_VERIFY(field->StatusLabel()->text().contains(QString::number(before.scans + 1)));
        field->RunButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!f->Simulator()->LastStatus()->paused, 10000);

        f->Action(cmd::Id(cmd::DisconnectPlc))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(korvex::IsLinkIdle(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(korvex::RunningLinkThreads(), 0, 15000);
        korvex::JoinLinkThreads();
        f->Simulator()->Stop();
        QVERIFY(!f->FieldDock()->isVisible());
        QVERIFY(!toggle->isEnabled());
    }
};

KORVEX_UI_TEST(SimulatedFieldTest, "simulated_field_test")
#include "simulated_field_test.moc"
