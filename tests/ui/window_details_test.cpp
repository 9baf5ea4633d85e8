// Small things of the window: the dialogs' frames, the status bar without a
// cursor and in Chinese, where Save As and Export PDF start, and a device
// path typed into the port dialog.

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QtTest>
#include <functional>
#include <memory>

#include "core/common/error_text.h"
#include "core/edit/cell_edit.h"
#include "core/link/link_modes.h"
#include "core/link/online_connection.h"
#include "core/link/transfer.h"
#include "core/settings/link_settings.h"
#include "plcsim/plc_simulator.h"
#include "support/test_support.h"
#include "support/ui_test_main.h"
#include "ui/base/command_ids.h"
#include "ui/base/dialog_frame.h"
#include "ui/base/save_path.h"
#include "ui/dialogs/about_dlg.h"
#include "ui/dialogs/advanced_config_dlg.h"
#include "ui/dialogs/password_dlg.h"
#include "ui/dialogs/port_config_dlg.h"
#include "ui/dialogs/progress_dlg.h"
#include "ui/dialogs/set_time_dlg.h"
#include "ui/panes/iomap/user_map_select_module_dlg.h"
#include "ui/panes/ladder/ladder_code_frm.h"
#include "ui/panes/ladder/ladder_edit_comment_dlg.h"
#include "ui/panes/ladder/ladder_edit_element_dlg.h"
#include "ui/panes/ladder/ladder_edit_function_dlg.h"
#include "ui/panes/ladder/ladder_print_dialogs.h"
#include "ui/panes/project_tree/user_map_select_drop_rack_dlg.h"
#include "ui/panes/status/status_page_name_dlg.h"
#include "ui/render/ladder_draw.h"
#include "ui/shell/qt_ui_services.h"
#include "ui_fixture.h"

using namespace uitest;
namespace mb = korvex::mb;

namespace {

// Notes where the next file dialog starts (its folder and the file it
// proposes) and cancels it.
struct FileDialogStart {
    // Set only when a visible file dialog was actually caught; the test checks it first, so a
    // dialog that never opened cannot pass with an empty folder and file.
    bool seen = false;
    QString folder;
    QString file;
};

// Polls every 10 ms instead of waiting for a signal, because Save As and askPdfFile open the
// dialog modally and do not return until it closes. The timer's ticks are served by the dialog's
// own event loop, so it must be armed before the blocking call, and start must stay alive until a
// dialog has been seen.
void CancelNextFileDialog(FileDialogStart* start)
{
    // Created without a parent, so it outlives this function; it deletes itself once it has caught
    // and cancelled a dialog.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, start] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            // Hidden file dialogs are skipped, so only the one currently on screen is recorded.
            if (!dialog || !dialog->isVisible())
                continue;
            start->seen = true;
            start->folder = dialog->directory().absolutePath();
            const QStringList files = dialog->selectedFiles();
            start->file = files.isEmpty() ? QString() : QFileInfo(files.first()).fileName();
            // A folder alone selects the folder itself: no name proposed.
            if (!files.isEmpty() && QFileInfo(files.first()).isDir())
                start->file.clear();
            // Rejecting ends the modal call as a cancel. Stopping the timer before deleteLater
            // prevents one more tick from running on a timer that is about to be freed.
            dialog->reject();
            timer->stop();
            timer->deleteLater();
            return;
        }
    });
    timer->start();
}

// Converted to RGB32, the format of the busy image drawn in the password test, so the two pictures
// are compared in the same format.
QImage Picture(CFormLadderCodeCtrl* view)
{
    return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class WindowDetailsTest : public QObject {
    Q_OBJECT

private slots:
    // Settings are isolated before the core starts, so the tests neither read nor change the
    // user's own settings; English is the baseline language.
    void initTestCase()
    {
        IsolateSettings();
        korvex::SetLanguage(korvex::LanguageEnglish);
        korvex::InitialiseCore();
    }

    // Runs after every test function, so the Chinese rows of statusBarTexts cannot leave the next
    // test in Chinese.
    void cleanup() { korvex::SetLanguage(korvex::LanguageEnglish); }

    // Every dialog of the program has a title and a close box only: the
    // window manager is told (CustomizeWindowHint) not to add minimise or
    // maximise buttons.
    void dialogsHaveNoMinimiseOrMaximise()
    {
        using Make = std::function<QDialog*()>;
        // A default LinkSettings shared by the advanced and port dialogs; the lambdas capture it
        // by reference and are only called inside this function.
        const korvex::LinkSettings settings;
        // Factories rather than dialogs, so each dialog is built, shown, checked and destroyed
        // before the next one is made.
        const std::pair<const char*, Make> dialogs[] = {
            {"about", [] { return new CAboutDlg(nullptr); }},
            {"advanced", [&] { return new CMainAdvancedConfigDlg(settings, false, nullptr); }},
            {"comment", [] { return new CLadderCodeEditCommentDlg(u"a comment", nullptr); }},
            {"element", [] { return new CLadderCodeEditElementDlg(1, u"00001", nullptr); }},
            {"function", [] { return new CLadderEditFunctionDlg(1, false, {}, nullptr); }},
            {"message box", [] { return new CMessageBoxDlg(QStringLiteral("x"), mb::Ok, QString(), nullptr); }},
            {"password", [] { return new CMainPasswordDlg(nullptr); }},
            {"port", [&] { return new CMainPortConfigDlg(settings, QString(), nullptr); }},
            {"progress", [] { return new CMainProgressDlg(nullptr); }},
            {"clock", [] { return new CMainSetTimeDlg(korvex::ClockBlock{}, nullptr); }},
            {"page name", [] { return new CStatusInfoPageNameDlg(QStringLiteral("Page"), nullptr); }},
            {"drop and rack",
             [] {
                 return new CUserMapSelectDropRackDlg({1, 2}, 8, true, nullptr);
             }},
            {"module", [] { return new CUserMapSelectModuleDlg(0, nullptr); }},
        };
        for (const auto& [name, make] : dialogs) {
            // The dialogs have no parent, so unique_ptr deletes each one at the end of its
            // iteration.
            std::unique_ptr<QDialog> dialog(make());
            // The flags are read after show, when the window has been created with them.
            dialog->show();
            const Qt::WindowFlags flags = dialog->windowFlags();
            QVERIFY2(flags.testFlag(Qt::CustomizeWindowHint), name);
            QVERIFY2(!flags.testFlag(Qt::WindowMinimizeButtonHint), name);
            QVERIFY2(!flags.testFlag(Qt::WindowMaximizeButtonHint), name);
            QVERIFY2(flags.testFlag(Qt::WindowTitleHint), name);
            QCOMPARE(dialog->windowType(), Qt::Dialog);
            dialog->hide();
        }
    }

    // The status bar: nothing where there is no cursor, and the link and
    // run texts in the interface language.
    void statusBarTexts_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("command");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("run");
        // When the link is both online and in command mode, the link pane joins the two words with
        // '|'.
        const int en = korvex::LanguageEnglish, zh = korvex::LanguageChinese;
        // Offline with no command mode: both panes are empty, not "Offline".
        QTest::newRow("offline") << en << false << false << false << QString() << QString();
        QTest::newRow("online, running") << en << false << true << true << "Online"
                                         << "Run";
        QTest::newRow("command, stopped") << en << true << true << false << "Online|Command"
                                          << "Stop";
        QTest::newRow("command only") << en << true << false << false << "Command" << QString();
        QTest::newRow("Chinese, online, running") << zh << false << true << true << "在线"
                                                  << "运行";
        QTest::newRow("Chinese, command, stopped") << zh << true << true << false << "在线|命令"
                                                   << "停止";
        QTest::newRow("Chinese, command only") << zh << true << false << false << "命令" << QString();
    }
    void statusBarTexts()
    {
        QFETCH(int, language);
        QFETCH(bool, command);
        QFETCH(bool, online);
        QFETCH(bool, running);
        QFETCH(QString, link);
        QFETCH(QString, run);
        Frame f(language);
        // SetLink changes the link state shown in the status panes; Refresh recomputes the panes
        // at once, so the texts can be read straight away.
        SetLink(command, online, running);
        f->StatusPanes()->Refresh();
        QCOMPARE(f->StatusPanes()->PaneText(2), link);
        QCOMPARE(f->StatusPanes()->PaneText(3), run);
        // The link state is reset so that the next data row starts offline.
        SetLink(false, false);
    }

    void statusBarCursor()
    {
        Frame f;
        {
            // The selection is changed under the data lock, as every change of project data in
            // these tests is.
            std::lock_guard lock(korvex::DataLock());
            korvex::Project().selection.Clear();
        }
        f->StatusPanes()->Refresh();
        QCOMPARE(f->StatusPanes()->PaneText(7), QString());  // not "P:-1 L:-1 X:-1 Y:-1"
        {
            std::lock_guard lock(korvex::DataLock());
            // Here the cursor lies on cell X 3, Y 2 of page 0; the status text must show "P:0 L:"
            // and end with " X:3 Y:2 ".
            korvex::Project().selection = korvex::CellSelection{0, 0, 3, 2, 3, 2, 4, 3};
        }
        f->StatusPanes()->Refresh();
        QVERIFY2(f->StatusPanes()->PaneText(7).startsWith(QStringLiteral("P:0 L:")),
                 qPrintable(f->StatusPanes()->PaneText(7)));
        QVERIFY(f->StatusPanes()->PaneText(7).endsWith(QStringLiteral(" X:3 Y:2 ")));
        // Asked directly, a cursor made of -1s also gives no text, the same as a cleared
        // selection.
        QCOMPARE(CMainStatusBar::CursorText({-1, -1, -1, -1}), QString());
    }

    // Save As and Export PDF start beside the project under its name; an
    // untitled project starts in the last folder used, without a name.
    void saveDialogsStartBesideTheProject_data()
    {
        QTest::addColumn<bool>("pdf");
        QTest::addColumn<bool>("untitled");
        QTest::newRow("Save As") << false << false;
        QTest::newRow("Export PDF") << true << false;
        QTest::newRow("Save As, untitled") << false << true;
        QTest::newRow("Export PDF, untitled") << true << true;
    }
    void saveDialogsStartBesideTheProject()
    {
        QFETCH(bool, pdf);
        QFETCH(bool, untitled);
        // Two separate folders, one holding the project and one remembered as the last used, so
        // the test can tell which of them the dialog started in.
        QTemporaryDir projects, last;
        QVERIFY(QDir(projects.path()).mkpath(QStringLiteral("plant")));
        const QString folder = projects.filePath(QStringLiteral("plant"));
        // The last folder is stored before the frame is built, so the frame can pick it up however
        // early it reads it.
        QSettings().setValue(QString::fromLatin1(shell::kLastFolderKey), last.path());
        Frame f;
        f->show();
        // An empty path makes the project untitled. Otherwise the project gets a name with a
        // space, so the test also checks that the proposed name keeps it intact.
        SetProject(untitled ? std::u16string() : (folder + QStringLiteral("/line 3.fpp")).toStdU16String(), false);
        FileDialogStart start;
        // Armed before the blocking call below; see CancelNextFileDialog.
        CancelNextFileDialog(&start);
        if (pdf) {
            QWidget* view = f.frame.get();
            // The cancelled PDF question returns an empty path.
            QVERIFY(DefaultLadderPrintDialogs(view).askPdfFile(view).isEmpty());
        } else {
            f->OnCommand(cmd::Id(cmd::SaveAs));
        }
        QVERIFY(start.seen);
        QCOMPARE(start.folder, QDir(untitled ? last.path() : folder).absolutePath());
        QCOMPARE(start.file, untitled ? QString() : pdf ? QStringLiteral("line 3.pdf") : QStringLiteral("line 3.fpp"));
        // The project is reset to untitled, so that later tests do not start beside a folder that
        // has been deleted.
        SetProject(u"", false);
    }

    // A device path typed into the port dialog: taken when it exists (or is
    // a network device); refused with the system's reason when it does not.
    void portDialogTypedDevice_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("device");
        QTest::newRow("an existing device") << "/dev/null" << true << "/dev/null";
        QTest::newRow("a missing device") << "/dev/ttyKORVEX-none" << false << QString();
        QTest::newRow("a serial device server") << "tcp://127.0.0.1:4001" << true << "tcp://127.0.0.1:4001";
        // Spaces around the typed path are trimmed before the path is used, both in the check and
        // in the result.
        QTest::newRow("blank spaces around") << "  /dev/null " << true << "/dev/null";
    }
    void portDialogTypedDevice()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, device);
        // Message boxes are captured in services->boxes instead of being shown, so a refusal can
        // be checked without blocking the test.
        korvex::test::ServicesScope services;
        CMainPortConfigDlg dialog(korvex::LinkSettings{}, QString(), nullptr);
        auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("device"));
        QVERIFY(combo->isEditable());
        dialog.show();
        // Text typed into the editable combo overrides any item in its list.
        combo->setEditText(typed);
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        if (accepted) {
            QVERIFY(services->boxes.empty());
            QCOMPARE(QString::fromStdString(dialog.Result().device), device);
        } else {
            // A refused path keeps the dialog open, so the user can correct it.
            QVERIFY(dialog.isVisible());
            QCOMPARE(services->boxes.size(), size_t(1));
            // The box text is the fixed heading, CRLF, the typed path unchanged, and then the
            // system's reason.
            QCOMPARE(services->boxes[0].text, (QStringLiteral("The Device Does Not Exist.\r\n") + typed +
                                               QStringLiteral(": No such file or directory"))
                                                  .toStdU16String());
            QCOMPARE(services->boxes[0].style, mb::Ok | mb::IconExclamation);
        }
    }

    // The choice of the simulator, as the settings file keeps it, shows as
    // the simulator; the port's own device still needs no path.
    void portDialogSimulatorChoice()
    {
        korvex::LinkSettings saved;
        saved.device = korvex::kSimulatorDevice;
        // The second argument is the simulator's device; while the simulator is chosen, Result
        // reports that device instead of the saved value.
        CMainPortConfigDlg dialog(saved, QStringLiteral("/tmp/sim.tty"), nullptr);
        QVERIFY(dialog.SimulatorChosen());
        QCOMPARE(dialog.Result().device, std::string("/tmp/sim.tty"));
        auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("device"));
        // Choosing index 0 leaves the simulator, and Result's device then becomes empty.
        combo->setCurrentIndex(0);
        QVERIFY(!dialog.SimulatorChosen());
        QCOMPARE(dialog.Result().device, std::string());
    }

    // While the password question is open the worker that asked it waits
    // for the answer: the ladder keeps showing the program instead of
    // "Data Is Operated By Other Thread.".
    void ladderStaysWhileThePasswordIsAsked_data()
    {
        QTest::addColumn<bool>("download");
        QTest::newRow("connect") << false;
        QTest::newRow("download") << true;
    }
    void ladderStaysWhileThePasswordIsAsked()
    {
        QFETCH(bool, download);
        IsolateSimulator();
        Frame f;
        f->resize(1280, 800);
        f->show();
        {
            std::lock_guard lock(korvex::DataLock());
            // One contact is placed under the data lock; ProjectReplaced then tells the panes to
            // show the new program.
            korvex::Project().selection = korvex::CellSelection{0, 0, 0, 0, 0, 0, 1, 1};
            korvex::PlaceElement(korvex::ElementKind::OpenContact, u"10001");
        }
        korvex::UiNotify(korvex::NotifyCode::ProjectReplaced);
        CFormLadderCodeCtrl* view = static_cast<CFormLadderCodeFrm*>(f->Form(PaneId::Ladder))->View();
        QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
        // The busy text drawn alone on a canvas the size of the view, so it can be compared
        // against the view's real pictures.
        QImage busy(view->viewport()->size(), QImage::Format_RGB32);
        {
            QPainter painter(&busy);
            render::DrawBusyText(painter, busy.rect());
        }
        // Before any link starts, the view shows the program and not the busy text.
        QVERIFY(Picture(view) != busy);

        korvex::sim::PlcSimulator plc(korvex::sim::SimOptions{});
        korvex::LinkSettings& s = korvex::Settings();
        // A copy of the settings is kept, so the device and interval changed below are restored at
        // the end.
        const korvex::LinkSettings saved = s;
        s.device = plc.Start();
        // A short UI update interval, so the view repaints often while the worker runs.
        s.timeUpdateUi = 50;
        // The real Qt services replace the test ones, so the password dialog and message boxes
        // actually appear on screen; the previous services are restored afterwards.
        auto previous = korvex::SetServices(std::make_shared<QtUiServices>());

        QImage during;
        int passwordQuestions = 0;
        QTimer answerer;
        answerer.setInterval(10);
        // The answerer runs on the UI event loop while the worker thread waits for the answer. It
        // takes the picture during the first password question, declines the password and says No
        // to every other box.
        connect(&answerer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->isVisible())
                    continue;
                if (auto* password = qobject_cast<CMainPasswordDlg*>(w)) {
                    if (passwordQuestions++ == 0)
                        during = Picture(view);
                    password->reject();  // the PLC keeps its default password
                } else if (auto* box = qobject_cast<CMessageBoxDlg*>(w)) {
                    static_cast<QDialog*>(box)->reject();  // No to every question: flash, run, stay online
                }
            }
        });
        answerer.start();
        // Starts the worker; the password question comes from that worker, not from this call.
        QVERIFY(download ? korvex::StartDownload() : korvex::GoOnline());
        QTRY_VERIFY_WITH_TIMEOUT(passwordQuestions > 0, 15000);
        if (!download) {
            // A connect goes online once the password is declined; GoOffline then ends it, so the
            // link can become idle.
            QTRY_VERIFY_WITH_TIMEOUT(korvex::IsOnlineActive(), 15000);
            QVERIFY(korvex::GoOffline());
        }
        // The link must be idle before the services are restored and the simulator stopped;
        // otherwise the worker could still ask through removed services or talk to a stopped
        // simulator.
        QVERIFY(WaitForLinkIdle());
        answerer.stop();
        korvex::SetServices(previous);
        plc.Stop();
        s = saved;

        // A default QImage has size 0x0, so an equal size proves that a picture was taken during
        // the question.
        QCOMPARE(during.size(), busy.size());
        QVERIFY2(during != busy, "the ladder showed the busy text");
    }
};

KORVEX_UI_TEST(WindowDetailsTest, "window_details_test")
#include "window_details_test.moc"
