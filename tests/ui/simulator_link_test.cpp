// The PLC commands of the main window against the simulated PLC, started as
// the desktop program starts it: connect with the password prompt, run,
// stop, set the clock, disconnect; the menus follow the link state and the
// output pane shows the workers' lines.

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QtTest>
#include <algorithm>

#include "box_answerer.h"
#include "core/common/paths.h"
#include "core/common/text_conv.h"
#include "core/link/link_modes.h"
#include "core/link/online_connection.h"
#include "core/project/project_data.h"
#include "core/session/project_operations.h"
#include "core/settings/link_settings.h"
#include "support/ui_test_main.h"
#include "ui/base/command_ids.h"
#include "ui/dialogs/message_box_dlg.h"
#include "ui/dialogs/password_dlg.h"
#include "ui/dialogs/progress_dlg.h"
#include "ui/dialogs/set_time_dlg.h"
#include "ui/panes/ladder/ladder_code_ctrl.h"
#include "ui/panes/ladder/ladder_code_frm.h"
#include "ui/panes/output/output_message_frm.h"
#include "ui/panes/status/status_info_ctrl.h"
#include "ui/panes/status/status_info_frm.h"
#include "ui/shell/qt_ui_services.h"
#include "ui/shell/simulator_process.h"
#include "ui_fixture.h"

using namespace uitest;

namespace {

// Accepts the next modal dialog of type D once it shows, after `fill`.
template <typename D>
void AcceptNext(std::function<void(D*)> fill = {})
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, fill] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<D*>(w);
            if (!d || !d->isVisible())
                continue;
            if (fill)
                fill(d);
            d->accept();
            timer->stop();
            timer->deleteLater();
            return;
        }
    });
    timer->start();
}

}  // namespace

class SimulatorLinkTest : public QObject {
    Q_OBJECT

private slots:
    // A failed check leaves the link as it was; take it offline so that the
    // next case starts from idle instead of waiting on a live connection.
    void cleanup()
    {
        LeaveLinkIdle();
    }

    void initTestCase()
    {
        if (!PrepareSimulatorTests())
            QSKIP("korvex-plcsim is not built");
    }

    void connectRunStopDisconnect()
    {
        Frame f;
        f->show();
        WindowServices services;
        QVERIFY(f->UseSimulator());

        // Connect: the password prompt, answered with the program's default
        // password. While it is open the link is connecting: the status bar
        // says so and claims no run state it cannot know yet.
        QString modeAsked, runAsked;
        AcceptNext<CMainPasswordDlg>([&](CMainPasswordDlg* d) {
            f->StatusPanes()->Refresh();
            modeAsked = f->StatusPanes()->PaneText(2);
            runAsked = f->StatusPanes()->PaneText(3);
            d->findChild<QLineEdit*>(QStringLiteral("password"))->setText(QStringLiteral("kvex"));
        });
        QVERIFY(f->Action(cmd::Id(cmd::ConnectPlc))->isEnabled());
        f->Action(cmd::Id(cmd::ConnectPlc))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(korvex::IsOnlineActive() && OutputLines(*f.frame).join('\n').contains("Log In PLC OK."),
                                 15000);
        QCOMPARE(modeAsked, QStringLiteral("Connecting ..."));
        QCOMPARE(runAsked, QString());
        f->StatusPanes()->Refresh();
        QCOMPARE(f->StatusPanes()->PaneText(2), QStringLiteral("Online"));
        QCOMPARE(f->StatusPanes()->PaneText(3), QStringLiteral("Stop"));
        f->UpdateCommandUi();
        QVERIFY(!f->Action(cmd::Id(cmd::ConnectPlc))->isEnabled());
        QVERIFY(!f->Action(cmd::Id(cmd::New))->isEnabled());
        QVERIFY(f->Action(cmd::Id(cmd::DisconnectPlc))->isEnabled());

        // Run, then Stop: each enabled only in the other state, each going on
        // once its question is answered with its own button.
        QTRY_VERIFY_WITH_TIMEOUT(f->Action(cmd::Id(cmd::RunPlc))->isEnabled(), 5000);
        AnswerNextBox(korvex::mb::IdYes);
        f->Action(cmd::Id(cmd::RunPlc))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(korvex::Link().plcRunning.load() && !korvex::IsCommandActive(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(f->Action(cmd::Id(cmd::StopPlc))->isEnabled(), 5000);
        QVERIFY(!f->Action(cmd::Id(cmd::RunPlc))->isEnabled());
        QVERIFY(!f->Action(cmd::Id(cmd::SetPlcTime))->isEnabled());
        AnswerNextBox(korvex::mb::IdYes);
        f->Action(cmd::Id(cmd::StopPlc))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!korvex::Link().plcRunning.load() && !korvex::IsCommandActive(), 15000);

        // Set the clock through the clock dialog.
        QTRY_VERIFY_WITH_TIMEOUT(f->Action(cmd::Id(cmd::SetPlcTime))->isEnabled(), 5000);
        const int before = OutputLines(*f.frame).size();
        AcceptNext<CMainSetTimeDlg>([](CMainSetTimeDlg* d) { d->AutoSet(); });
        QString report;
        AnswerNextBox(korvex::mb::IdOk, &report);
        f->Action(cmd::Id(cmd::SetPlcTime))->trigger();
        // The worker shows its report before it leaves command mode, and it
        // enters command mode on its own thread: wait for the report, then for
        // the end of the command (Disconnect is refused while one runs).
        QTRY_COMPARE_WITH_TIMEOUT(report, QStringLiteral("Write PLC Time OK."), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!korvex::IsCommandActive() && OutputLines(*f.frame).size() > before, 15000);
        f->UpdateCommandUi();
        QVERIFY(f->Action(cmd::Id(cmd::DisconnectPlc))->isEnabled());

        // Disconnect: back to idle; the window's close would now go through at once.
        f->Action(cmd::Id(cmd::DisconnectPlc))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(korvex::IsLinkIdle(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(f->Action(cmd::Id(cmd::ConnectPlc))->isEnabled(), 5000);
        QVERIFY(OutputLines(*f.frame).join('\n').contains("Log Off PLC OK."));
        QVERIFY(!f->ProgressWindow()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(korvex::RunningLinkThreads(), 0, 15000);
        korvex::JoinLinkThreads();
        f->Simulator()->Stop();
    }

    // Run PLC and Stop PLC act on the machine: from the menu and from the
    // toolbar they ask first, naming the station and the device, and Enter
    // (Cancel, the default) leaves the PLC as it was.
    void runAndStopAskFirst()
    {
        Frame f;
        f->resize(1280, 800);
        f->show();
        WindowServices services;
        QVERIFY(f->UseSimulator());
        AcceptNext<CMainPasswordDlg>([](CMainPasswordDlg* d) {
            d->findChild<QLineEdit*>(QStringLiteral("password"))->setText(QStringLiteral("kvex"));
        });
        f->Action(cmd::Id(cmd::ConnectPlc))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(korvex::IsOnlineOnly() && OutputLines(*f.frame).join('\n').contains("Log In PLC OK."),
                                 15000);
        // What the simulated PLC itself says about its run state.
        const auto plcRunning = [&] {
            const auto status = f->Simulator()->Control(QStringLiteral("status"));
            return status && status->plcRunning;
        };
        // The menu item and the toolbar button of a command.
        const auto fromMenu = [&](int command) { f->Action(cmd::Id(command))->trigger(); };
        const auto fromToolbar = [&](int command) {
            QAction* action = f->Action(cmd::Id(command));
            for (QToolBar* bar : f->findChildren<QToolBar*>())
                if (auto* button = qobject_cast<QAbstractButton*>(bar->widgetForAction(action))) {
                    button->click();
                    return;
                }
            QFAIL("no toolbar button");
        };
        const QString where = QStringLiteral("at station 1 on the simulator?");
        struct Case {
            const char* name;
            int command;
            std::function<void(int)> press;
            bool runningBefore;
            QString question;
            QStringList buttons;
        };
        const Case cases[] = {
            {"Run from the menu", cmd::RunPlc, fromMenu, false,
             "Run the PLC " + where + " The machine it controls starts.", {"Run PLC", "Cancel"}},
            {"Run from the toolbar", cmd::RunPlc, fromToolbar, false,
             "Run the PLC " + where + " The machine it controls starts.", {"Run PLC", "Cancel"}},
            {"Stop from the menu", cmd::StopPlc, fromMenu, true,
             "Stop the PLC " + where + " The machine it controls stops.", {"Stop PLC", "Cancel"}},
            {"Stop from the toolbar", cmd::StopPlc, fromToolbar, true,
             "Stop the PLC " + where + " The machine it controls stops.", {"Stop PLC", "Cancel"}},
        };
        for (const Case& c : cases) {
            if (plcRunning() != c.runningBefore) {
                // Into the state the command needs, through the other command's own button.
                QTRY_VERIFY_WITH_TIMEOUT(f->Action(cmd::Id(c.runningBefore ? cmd::RunPlc : cmd::StopPlc))->isEnabled(),
                                         5000);
                AnswerNextBox(korvex::mb::IdYes);
                fromMenu(c.runningBefore ? cmd::RunPlc : cmd::StopPlc);
                QTRY_VERIFY_WITH_TIMEOUT(plcRunning() == c.runningBefore && !korvex::IsCommandActive(), 15000);
            }
            QTRY_VERIFY2_WITH_TIMEOUT(f->Action(cmd::Id(c.command))->isEnabled(), c.name, 5000);
            const int threads = korvex::RunningLinkThreads();
            QStringList buttons;
            BoxAnswerer enter([&](const QString&) {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* box = qobject_cast<CMessageBoxDlg*>(w); box && box->isVisible())
                        buttons = box->ButtonTexts();
                return BoxAnswerer::kEnter;
            });
            c.press(c.command);
            QCOMPARE(enter.shown, QStringList{c.question});
            QCOMPARE(buttons, c.buttons);
            // No worker was started, and the PLC is as it was.
            QCOMPARE(korvex::RunningLinkThreads(), threads);
            QVERIFY2(!korvex::IsCommandActive(), c.name);
            QCOMPARE(plcRunning(), c.runningBefore);
        }
        QVERIFY(GoOfflineAndWait());
        f->Simulator()->Stop();
    }

    void downloadThenUploadFromTheMenus()
    {
        Frame f;
        f->show();
        WindowServices services;
        QVERIFY(f->UseSimulator());
        const std::string example = ExampleProject();
        if (example.empty())
            QSKIP("the example project is not built");
        QVERIFY(korvex::OpenProject(korvex::FromUtf8(example)));
        const std::vector<uint16_t> code = korvex::Project().ladderCode;
        const std::vector<uint16_t> userMap = korvex::Project().userMap;
        QVERIFY(code.size() > 2);

        // Save To PLC: password; the fresh PLC's user map differs from the example's
        // (the shipped setting does not download the map): Yes writes the project's.
        // Then No to flash, run and keep online.
        const auto mapQuestion = QStringLiteral("The PLC's User I/O Map Differs From The Project's.");
        {
            BoxAnswerer no([&](const QString& text) {
                return text.startsWith(mapQuestion) ? korvex::mb::IdYes : korvex::mb::IdNo;
            });
            AcceptNext<CMainPasswordDlg>([](CMainPasswordDlg* d) {
                d->findChild<QLineEdit*>(QStringLiteral("password"))->setText(QStringLiteral("kvex"));
            });
            f->UpdateCommandUi();
            QVERIFY(f->Action(cmd::Id(cmd::SaveToPlc))->isEnabled());
            f->Action(cmd::Id(cmd::SaveToPlc))->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(OutputLines(*f.frame).join('\n').contains("Download : Update Data OK."), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(korvex::IsLinkIdle() && no.shown.size() >= 4, 15000);
            QVERIFY(no.shown.value(0).startsWith(mapQuestion));
            QCOMPARE(no.shown.value(1), QStringLiteral("Write The Program To Flash Now?"));
            QCOMPARE(no.shown.value(2), QStringLiteral("PLC Is Stopped, Run PLC?"));
            QCOMPARE(no.shown.value(3), QStringLiteral("Download OK, Keep Online?"));
            const QString output = OutputLines(*f.frame).join('\n');
            QVERIFY(output.contains("Download : The PLC's User I/O Map Differs From The Project's."));
            QVERIFY(output.contains("Download : Write User Map OK."));
            // The worker may still be handing notifications to this thread: let it finish first.
            QTRY_COMPARE_WITH_TIMEOUT(korvex::RunningLinkThreads(), 0, 15000);
            korvex::JoinLinkThreads();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!f->ProgressWindow()->isVisible(), 5000);

        // A new project, then Open From PLC brings the program back.
        QVERIFY(korvex::NewProject());
        QCOMPARE(korvex::Project().ladderCode.size(), size_t(2));
        {
            BoxAnswerer no(korvex::mb::IdNo);
            AcceptNext<CMainPasswordDlg>();  // empty password: the PLC holds the default
            f->UpdateCommandUi();
            QVERIFY(f->Action(cmd::Id(cmd::OpenFromPlc))->isEnabled());
            f->Action(cmd::Id(cmd::OpenFromPlc))->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(OutputLines(*f.frame).join('\n').contains("Upload : Update Data OK."), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(korvex::IsLinkIdle() && !no.shown.isEmpty(), 15000);
            QCOMPARE(no.shown.value(0), QStringLiteral("Upload OK, Keep Online?"));
            QTRY_COMPARE_WITH_TIMEOUT(korvex::RunningLinkThreads(), 0, 15000);
            korvex::JoinLinkThreads();
        }
        QVERIFY(korvex::Project().ladderCode == code);
        // The map written by the download comes back with the program.
        QVERIFY(std::equal(userMap.begin(), userMap.begin() + 165, korvex::Project().userMap.begin()));
        QVERIFY(korvex::Project().modified);
        f->Simulator()->Stop();
    }

    // While a download waits for the person (the password, the map
    // question), the ladder and the status page on the screen show the
    // project, not "Data Is Operated By Other Thread.". The screen is the
    // window's backing store: what a person sees, not a fresh drawing.
    void panesShowTheProjectWhileADownloadAsks()
    {
        Frame f;
        f->resize(1280, 800);
        f->show();
        WindowServices services;
        QVERIFY(f->UseSimulator());
        const std::string example = ExampleProject();
        if (example.empty())
            QSKIP("the example project is not built");
        QVERIFY(korvex::OpenProject(korvex::FromUtf8(example)));
        korvex::UiNotify(korvex::NotifyCode::ProjectReplaced);
        f->Dock(PaneId::Status)->show();
        f->Dock(PaneId::Status)->raise();
        QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
        QWidget* ladder = static_cast<CFormLadderCodeFrm*>(f->Form(PaneId::Ladder))->View()->viewport();
        QWidget* status = static_cast<CFormStatusInfoFrm*>(f->Form(PaneId::Status))->Ctrl()->viewport();
        QVERIFY(ladder->isVisible() && status->isVisible());

        // What the screen shows of `w` against what it draws now (the worker
        // waits, so it draws the project).
        const auto showsItsDrawing = [&](QWidget* w) {
            const QPixmap window = f->screen()->grabWindow(f->winId());
            const QImage shown = window.copy(QRect(w->mapTo(f.frame.get(), QPoint(0, 0)), w->size()))
                                     .toImage()
                                     .convertToFormat(QImage::Format_RGB32);
            return shown == w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        QStringList asked;
        QStringList busy;
        int ticks = 0;
        QTimer answerer;
        answerer.setInterval(10);
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->isVisible() || !qobject_cast<QDialog*>(w) || w == f->ProgressWindow())
                    continue;
                // A few turns of the event loop first, as a person looks.
                if (++ticks < 5)
                    return;
                ticks = 0;
                const auto* box = qobject_cast<CMessageBoxDlg*>(w);
                const QString question = box ? box->Message().section(QLatin1Char('\r'), 0, 0) : QStringLiteral("password");
                asked << question;
                for (QWidget* pane : {ladder, status})
                    if (!showsItsDrawing(pane))
                        busy << question + (pane == ladder ? QStringLiteral(": ladder") : QStringLiteral(": status"));
                if (auto* password = qobject_cast<CMainPasswordDlg*>(w)) {
                    password->findChild<QLineEdit*>(QStringLiteral("password"))->setText(QStringLiteral("kvex"));
                    password->accept();
                } else if (box) {
                    // Cancel the download at the map question; nothing else is asked.
                    box->findChild<QPushButton*>(QStringLiteral("button%1").arg(korvex::mb::IdCancel))->click();
                }
                return;
            }
        });
        answerer.start();
        f->UpdateCommandUi();
        f->Action(cmd::Id(cmd::SaveToPlc))->trigger();
        QVERIFY(WaitForLinkIdle());
        answerer.stop();
        QCOMPARE(asked, (QStringList{QStringLiteral("password"),
                                     QStringLiteral("The PLC's User I/O Map Differs From The Project's.")}));
        QVERIFY2(busy.isEmpty(), qPrintable(busy.join(QStringLiteral(", "))));
        f->Simulator()->Stop();
    }

    // "PLC Is Running. Stop It Or Cancel Download." answered with Enter
    // cancels: the PLC keeps running its program, nothing is written.
    void enterOnTheStopQuestionCancelsTheDownload()
    {
        Frame f;
        f->show();
        WindowServices services;
        QVERIFY(f->UseSimulator());
        const std::string example = ExampleProject();
        if (example.empty())
            QSKIP("the example project is not built");
        QVERIFY(korvex::OpenProject(korvex::FromUtf8(example)));
        const auto download = [&](const std::function<int(const QString&)>& choose, QStringList* shown) {
            BoxAnswerer answers(choose, QStringLiteral("kvex"));
            f->UpdateCommandUi();
            f->Action(cmd::Id(cmd::SaveToPlc))->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(korvex::IsLinkIdle() && korvex::RunningLinkThreads() == 0, 30000);
            korvex::JoinLinkThreads();
            *shown = answers.shown;
        };
        // First the PLC is set running: no flash, Yes to run, off line after.
        QStringList first;
        download(
            [](const QString& text) {
                return text.contains(QStringLiteral("Run PLC")) ? korvex::mb::IdYes : korvex::mb::IdNo;
            },
            &first);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(first.contains(QStringLiteral("PLC Is Stopped, Run PLC?")), qPrintable(first.join('|')));
        QVERIFY(OutputLines(*f.frame).join('\n').contains(QStringLiteral("Download : Run PLC OK.")));
        const qsizetype before = OutputLines(*f.frame).size();
        QStringList second;
        // The first download took the PLC's maps into the project: its save question is answered No.
        download(
            [](const QString& text) {
                return text.contains(QStringLiteral("Save Your Changes")) ? korvex::mb::IdNo : BoxAnswerer::kEnter;
            },
            &second);
        if (QTest::currentTestFailed())
            return;
        // Nothing asked after it: no flash, no run, no keep online.
        QCOMPARE(second.value(second.size() - 1), QStringLiteral("PLC Is Running. Stop It Or Cancel Download."));
        const QString output = OutputLines(*f.frame).mid(before).join('\n');
        QVERIFY2(!output.contains(QStringLiteral("Download : Stop PLC")), qPrintable(output));
        QVERIFY2(!output.contains(QStringLiteral("Write Ladder Code")), qPrintable(output));
        QVERIFY2(output.endsWith(QStringLiteral("Download Cancelled: nothing was changed.")), qPrintable(output));
        QVERIFY(korvex::Link().plcRunning.load());
        f->Simulator()->Stop();
    }

    void closeWhileOnlineWaitsForTheLogOff()
    {
        Frame f;
        f->show();
        WindowServices services;
        QVERIFY(f->UseSimulator());
        AcceptNext<CMainPasswordDlg>();  // empty password: the PLC holds the default
        f->Action(cmd::Id(cmd::ConnectPlc))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(OutputLines(*f.frame).join('\n').contains("Log In PLC OK."), 15000);
        QVERIFY(!f->close());
        QVERIFY(f->CloseWaitsForOffline());
        QTRY_VERIFY_WITH_TIMEOUT(!f->isVisible(), 15000);
        QVERIFY(korvex::IsLinkIdle());
        QTRY_COMPARE_WITH_TIMEOUT(korvex::RunningLinkThreads(), 0, 15000);
        korvex::JoinLinkThreads();
        f->Simulator()->Stop();
    }

    // The control lines reach the child the window started: the scan pauses,
    // steps by exactly one scan time each, and a refused line has no status.
    void scanControlOfTheStartedSimulator()
    {
        CSimulatorProcess sim;
        sim.SetExtraArguments({QStringLiteral("--run"), QStringLiteral("--scan-ms"), QStringLiteral("50")});
        QString error;
        QVERIFY2(sim.Start(&error), qPrintable(error));
        QSignalSpy told(&sim, &CSimulatorProcess::ScanStatusChanged);
        const auto paused = sim.Control(QStringLiteral("pause"));
        QVERIFY(paused);
        QVERIFY(paused->paused);
        QVERIFY(paused->plcRunning);
        QVERIFY(!told.isEmpty());
        QCOMPARE(sim.LastStatus()->scans, paused->scans);
        const auto stepped = sim.Control(QStringLiteral("step 3"));
        QVERIFY(stepped);
        QCOMPARE(stepped->scans, paused->scans + 3);
        QCOMPARE(stepped->simulatedMs, paused->simulatedMs + 150);
        const auto set = sim.Control(QStringLiteral("set 10001=1 30001=9"));
        QVERIFY(set);
        QCOMPARE(set->scans, stepped->scans);  // paused: no scan of its own
        QVERIFY(!sim.Control(QStringLiteral("step 0")));
        const auto running = sim.Control(QStringLiteral("run"));
        QVERIFY(running && !running->paused);
        QTRY_VERIFY_WITH_TIMEOUT(sim.Control(QStringLiteral("status"))->scans > stepped->scans, 15000);
        sim.Stop();
        QVERIFY(!sim.LastStatus());
        QVERIFY(!sim.SendControl(QStringLiteral("status")));
    }
};

KORVEX_UI_TEST(SimulatorLinkTest, "simulator_link_test")
#include "simulator_link_test.moc"
