// The caption rule, the File commands' questions and dialogs, the close
// sequence, the saved layout and the language switch.

#include <QDockWidget>
#include <QLabel>
#include <QSettings>
#include <QToolBar>
#include <QtTest>
#include <algorithm>

#include "core/common/common_messages.h"
#include "core/files/recovery.h"
#include "core/session/project_operations.h"
#include "core/session/startup.h"
#include "support/test_support.h"
#include "support/ui_test_main.h"
#include "ui/base/command_ids.h"
#include "ui/shell/autosave.h"
#include "ui/shell/ladder_app.h"
#include "ui_fixture.h"

using namespace uitest;
using korvex::test::ServicesScope;

namespace {

// What the save behind the save question's Yes gives.
enum class SaveOutcome { Saved, DialogCancelled, WriteFailed };

QString ProjectPathNow()
{
    std::lock_guard lock(korvex::DataLock());
    return QString::fromStdU16String(korvex::Project().filePath);
}

}  // namespace

class MainFrameTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { IsolateSettings(); }
    void init() { QSettings().clear(); }
    void cleanup() { SetLink(false, false); }

    void captionRule_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QString>("caption");
        QTest::newRow("new project") << QString() << false << QStringLiteral("Korvex - Untitled");
        QTest::newRow("new, changed") << QString() << true << QStringLiteral("Korvex - Untitled*");
        QTest::newRow("saved") << QStringLiteral("/home/u/line 1.fpp") << false
                               << QStringLiteral("Korvex - [/home/u/line 1.fpp]");
        QTest::newRow("changed") << QStringLiteral("/home/u/工程.fpp") << true
                                 << QStringLiteral("Korvex - [/home/u/工程.fpp*]");
    }
    void captionRule()
    {
        QFETCH(QString, path);
        QFETCH(bool, modified);
        QFETCH(QString, caption);
        Frame f;
        SetProject(path.toStdU16String(), modified);
        QCOMPARE(CMainFrame::Caption(), caption);
        // The title follows only on the frame's caption word (0x0018).
        f->RouteWord(korvex::Word(korvex::FrameAction::RecomputeCaption), korvex::NotifyArg{});
        QCOMPARE(f->windowTitle(), caption);
    }

    void saveWithoutPathAsksForAFileAndCancelChangesNothing()
    {
        Frame f;
        ServicesScope services;
        korvex::test::NotifyRecorder recorder;
        SetProject(u"", true);
        int asked = 0;
        bool askedSave = false;
        f->askFileName = [&](bool save, const QString&) {
            ++asked;
            askedSave = save;
            return QString();
        };
        f->OnCommand(cmd::Id(cmd::Save));
        QCOMPARE(asked, 1);
        QVERIFY(askedSave);
        QVERIFY(Modified());
        QVERIFY(recorder.seen.empty());
        QVERIFY(services->boxes.empty());
    }

    void saveQuestionCancelAbandonsNew()
    {
        Frame f;
        ServicesScope services;
        korvex::test::NotifyRecorder recorder;
        SetProject(u"/tmp/x.fpp", true);
        services->answers = {korvex::mb::IdCancel};
        f->OnCommand(cmd::Id(cmd::New));
        QCOMPARE(services->boxes.size(), size_t(1));
        QCOMPARE(services->boxes[0].text, korvex::Text(korvex::msg::SaveChangesQuestion));
        QCOMPARE(services->boxes[0].style, korvex::mb::YesNoCancel | korvex::mb::IconQuestion);
        QVERIFY(recorder.seen.empty());
        QVERIFY(Modified());

        // Open: no question for an unchanged project; a cancelled dialog abandons it.
        SetProject(u"/tmp/x.fpp", false);
        int asked = 0;
        f->askFileName = [&](bool, const QString&) {
            ++asked;
            return QString();
        };
        f->OnCommand(cmd::Id(cmd::Open));
        QCOMPARE(asked, 1);
        QCOMPARE(services->boxes.size(), size_t(1));
        QVERIFY(recorder.seen.empty());
    }

    void fileCommandsThroughTheCore()
    {
        korvex::InitialiseCore();
        Frame f;
        ServicesScope services;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("line.fpp"));
        f->askFileName = [&](bool, const QString&) { return path; };
        korvex::UiNotify(korvex::NotifyCode::LadderEdited);
        QCOMPARE(f->windowTitle(), QStringLiteral("Korvex - Untitled*"));
        // Save of a project never saved: the Save As dialog, then the file.
        f->OnCommand(cmd::Id(cmd::Save));
        QVERIFY(QFile::exists(path));
        QVERIFY(!Modified());
        QCOMPARE(f->windowTitle(), QStringLiteral("Korvex - [%1]").arg(path));
        korvex::UiNotify(korvex::NotifyCode::StatusPagesChanged);
        QCOMPARE(f->windowTitle(), QStringLiteral("Korvex - [%1*]").arg(path));
        // New, not saving the change: untitled again.
        services->answers = {korvex::mb::IdNo};
        f->OnCommand(cmd::Id(cmd::New));
        QCOMPARE(f->windowTitle(), QStringLiteral("Korvex - Untitled"));
        // Open the saved file again.
        f->OnCommand(cmd::Id(cmd::Open));
        QCOMPARE(f->windowTitle(), QStringLiteral("Korvex - [%1]").arg(path));
        QVERIFY(!Modified());
        QCOMPARE(services->boxes.size(), size_t(1));  // only the save question of New
        // A file that is no project: the failure is reported, the project stays.
        QFile junk(dir.filePath(QStringLiteral("junk.fpp")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a project");
        junk.close();
        f->askFileName = [&](bool, const QString&) { return junk.fileName(); };
        f->OnCommand(cmd::Id(cmd::Open));
        QCOMPARE(services->boxes.size(), size_t(2));
        QCOMPARE(f->windowTitle(), QStringLiteral("Korvex - [%1]").arg(path));
    }

    void closeIsIgnoredWhileACommandRuns()
    {
        Frame f;
        ServicesScope services;
        f->show();
        SetLink(true, false);
        SetProject(u"", true);
        QVERIFY(!f->close());
        QVERIFY(f->isVisible());
        QVERIFY(services->boxes.empty());
        QVERIFY(!f->CloseWaitsForOffline());
    }

    void closeWhileOnlineLogsOffFirstThenAsks()
    {
        Frame f;
        ServicesScope services;
        f->show();
        korvex::Link().stopOnlineRequest = false;
        SetLink(false, true);
        SetProject(u"/tmp/y.fpp", true);
        services->answers = {korvex::mb::IdCancel, korvex::mb::IdNo};
        QVERIFY(!f->close());
        QVERIFY(korvex::Link().stopOnlineRequest);
        QVERIFY(f->CloseWaitsForOffline());
        QTest::qWait(450);
        QVERIFY(f->isVisible());
        QVERIFY(services->boxes.empty());  // nothing asked while still online
        // The online link logs off: the question comes; Cancel keeps the window.
        SetLink(false, false);
        QTRY_COMPARE(services->boxes.size(), size_t(1));
        QVERIFY(!f->CloseWaitsForOffline());
        QVERIFY(f->isVisible());
        // Closing again, answered No: the window closes and its layout is kept.
        QVERIFY(f->close());
        QCOMPARE(services->boxes.size(), size_t(2));
        QVERIFY(!f->isVisible());
        QVERIFY(QSettings().contains(QStringLiteral("DockLayout")));
        korvex::Link().stopOnlineRequest = false;
    }

    // The save question of every command that asks it, by answer and by what
    // the save gives: the command goes on only after a save that succeeded or
    // a deliberate No; otherwise the project stays open, modified, and its
    // recovery copy stays in place.
    void saveQuestionStopsUnlessSaved_data()
    {
        QTest::addColumn<int>("command");  // a command offset; 0: closing the window
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("goesOn");
        const std::pair<int, const char*> commands[] = {{0, "Close"},
                                                        {cmd::New, "New"},
                                                        {cmd::Open, "Open"},
                                                        {cmd::OpenFromPlc, "Open From PLC"},
                                                        {cmd::SaveToPlc, "Save To PLC"},
                                                        {cmd::UpdateIoMap, "Update I/O Map"}};
        for (const auto& [command, name] : commands) {
            auto row = [&](const char* what, int answer, SaveOutcome outcome, bool goesOn) {
                QTest::addRow("%s, %s", name, what) << command << answer << int(outcome) << goesOn;
            };
            row("Cancel", korvex::mb::IdCancel, SaveOutcome::Saved, false);
            row("No", korvex::mb::IdNo, SaveOutcome::Saved, true);
            row("Yes, saved", korvex::mb::IdYes, SaveOutcome::Saved, true);
            row("Yes, Save As cancelled", korvex::mb::IdYes, SaveOutcome::DialogCancelled, false);
            row("Yes, write failed", korvex::mb::IdYes, SaveOutcome::WriteFailed, false);
        }
    }
    void saveQuestionStopsUnlessSaved()
    {
        QFETCH(int, command);
        QFETCH(int, answer);
        QFETCH(int, outcome);
        QFETCH(bool, goesOn);
        korvex::InitialiseCore();
        QTemporaryDir dir;
        korvex::SetRecoveryDataFolderForTesting(dir.path().toStdString());
        Frame f;
        f->show();
        ServicesScope services;
        korvex::test::NotifyRecorder recorder;
        if (command == cmd::UpdateIoMap)
            SetLink(false, true);  // Update I/O Map: on line, PLC stopped

        // A project on disk (none when the Save As dialog is to be cancelled), then changed.
        const QString target = dir.filePath(QStringLiteral("line.fpp"));
        const QString other = dir.filePath(QStringLiteral("other.fpp"));
        QVERIFY(korvex::SaveProject(other.toStdU16String()));
        const bool untitled = SaveOutcome(outcome) == SaveOutcome::DialogCancelled;
        SetProject(untitled ? u"" : target.toStdU16String(), true);
        f->RecomputeCaption();
        f->Autosave()->Tick();
        f->Autosave()->WaitForWrites();
        const QString copy = QString::fromStdString(korvex::RecoveryPathFor(untitled ? u"" : target.toStdU16String()));
        QVERIFY(QFile::exists(copy));
        if (SaveOutcome(outcome) == SaveOutcome::WriteFailed) {
            // A comment code page 936 cannot hold: the file cannot be written.
            std::lock_guard lock(korvex::DataLock());
            korvex::Project().referenceComments[u"00001"] = {u"Motor", u"\U0001F600"};
        }

        int openDialogs = 0, saveDialogs = 0, plcStarts = 0;
        f->askFileName = [&](bool save, const QString&) {
            if (save) {
                ++saveDialogs;
                return QString();  // the user cancels the Save As dialog
            }
            ++openDialogs;
            return other;
        };
        f->startPlcWorker = [&](int) {
            ++plcStarts;
            return true;
        };
        services->answers = {answer};
        bool closed = false;
        if (command == 0)
            closed = f->close();
        else
            f->OnCommand(cmd::Id(command));
        QCOMPARE(services->boxes.at(0).text, korvex::Text(korvex::msg::SaveChangesQuestion));
        QCOMPARE(saveDialogs, untitled && answer == korvex::mb::IdYes ? 1 : 0);
        if (SaveOutcome(outcome) == SaveOutcome::WriteFailed && answer == korvex::mb::IdYes)
            QCOMPARE(services->boxes.size(), size_t(2));  // the failure report

        bool wentOn = false;
        const bool replaced = std::any_of(recorder.seen.begin(), recorder.seen.end(), [](const auto& n) {
            return n.code == korvex::NotifyCode::ProjectReplaced;
        });
        switch (command) {
        case 0: wentOn = closed; break;
        case cmd::New: wentOn = replaced; break;
        case cmd::Open: wentOn = openDialogs == 1 && replaced; break;
        default: wentOn = plcStarts == 1; break;
        }
        QCOMPARE(wentOn, goesOn);
        QCOMPARE(f->isVisible(), command != 0 || !goesOn);
        if (!goesOn) {
            // Still the changed project, under its own name, with its recovery copy.
            QVERIFY(Modified());
            QCOMPARE(ProjectPathNow(), untitled ? QString() : target);
            QVERIFY(f->windowTitle().endsWith(untitled ? QStringLiteral("Untitled*") : QStringLiteral("*]")));
            QVERIFY(QFile::exists(copy));
        } else if (answer == korvex::mb::IdYes) {
            QVERIFY(QFile::exists(target));
            QVERIFY(!QFile::exists(copy));  // saved: the copy goes
        } else if (command == 0) {
            QVERIFY(!QFile::exists(copy));  // closed without saving, deliberately
        }
        SetLink(false, false);
        SetProject(u"", false);
        korvex::SetRecoveryDataFolderForTesting({});
    }

    void savedLayoutComesBack()
    {
        {
            Frame f;
            f->show();
            // The default: the ladder in the centre, the tree left, status and output below.
            QVERIFY(f->Dock(PaneId::ProjectTree)->isVisible() && f->Dock(PaneId::Ladder)->isVisible() &&
                    f->Dock(PaneId::Status)->isVisible() && f->Dock(PaneId::Output)->isVisible() &&
                    !f->Dock(PaneId::UserMap)->isVisible());
            QCOMPARE(f->dockWidgetArea(f->Dock(PaneId::ProjectTree)), Qt::LeftDockWidgetArea);
            QCOMPARE(f->dockWidgetArea(f->Dock(PaneId::Status)), Qt::BottomDockWidgetArea);
            QCOMPARE(f->dockWidgetArea(f->Dock(PaneId::Output)), Qt::BottomDockWidgetArea);
            f->OnCommand(cmd::Id(cmd::ShowPaneOf(PaneId::Output)));  // hide Output Message
            f->OnCommand(cmd::Id(cmd::ToolbarFirst + 1));   // hide the Edit toolbar
            QVERIFY(f->close());
        }
        Frame f;
        f->show();
        QVERIFY(!f->Dock(PaneId::Output)->isVisible());
        QVERIFY(f->Dock(PaneId::Ladder)->isVisible());
        QVERIFY(!f->ToolBar(1)->isVisible());
        // Every dock and bar has a stable name, so the state names them all.
        for (PaneId p : korvex::kPanes)
            QVERIFY(!f->Dock(p)->objectName().isEmpty());
        // Without a saved layout the default comes up again.
        f->DropLayoutOnClose();
        QVERIFY(f->close());
        QVERIFY(!QSettings().contains(QStringLiteral("DockLayout")));
        Frame g;
        g->show();
        QVERIFY(g->Dock(PaneId::Output)->isVisible() && g->ToolBar(1)->isVisible() &&
                g->Dock(PaneId::ProjectTree)->isVisible() && g->Dock(PaneId::Ladder)->isVisible());
    }

    void defaultLayoutAtThePictureSize()
    {
        Frame f;
        f->resize(1280, 800);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
        QCoreApplication::processEvents();
        // The comment, usage and find panes are tabs beside the status information, which is in front.
        const QList<QDockWidget*> tabs = f->tabifiedDockWidgets(f->Dock(PaneId::Status));
        for (PaneId id : {PaneId::Comments, PaneId::Usage, PaneId::Find}) {
            QVERIFY2(tabs.contains(f->Dock(id)), qPrintable(f->Dock(id)->objectName()));
            QVERIFY(f->Dock(id)->isVisible());
            QVERIFY(f->Dock(id)->visibleRegion().isEmpty());
        }
        QVERIFY(!f->Dock(PaneId::Status)->visibleRegion().isEmpty());
        // The tree column is wide enough for its texts; the ladder view is
        // not much wider than the ladder at the Smallest scale (46 x 18).
        QTRY_VERIFY(f->Dock(PaneId::ProjectTree)->width() >= 260);
        QVERIFY(f->Dock(PaneId::Ladder)->width() <= 46 * 18 + 40);
        QCOMPARE(CMainFrame::DefaultTreeWidth(900), 260);
        QCOMPARE(CMainFrame::DefaultTreeWidth(3000), 1000);
        // The map pane, when it opens, goes above the tree.
        f->OnCommand(cmd::Id(cmd::ShowPaneOf(PaneId::UserMap)));
        QCOMPARE(f->dockWidgetArea(f->Dock(PaneId::UserMap)), Qt::LeftDockWidgetArea);
        QVERIFY(f->Dock(PaneId::UserMap)->geometry().bottom() < f->Dock(PaneId::ProjectTree)->geometry().top());
        QCOMPARE(f->statusBar()->findChild<QLabel*>(QStringLiteral("StatusPane1"))->text(), QStringLiteral("Ready"));
    }

    void languageSwitch()
    {
        ServicesScope services;
        QSettings().setValue(QStringLiteral("5.1.3.7/Language"), 1);
        {
            // The current language: nothing at all.
            Frame f;
            f->show();
            CLadderApp::OnLanguage(*f.frame, korvex::LanguageEnglish);
            QVERIFY(services->boxes.empty());
            // The other one, answered No: nothing changes.
            services->answers = {korvex::mb::IdNo};
            CLadderApp::OnLanguage(*f.frame, korvex::LanguageChinese);
            QCOMPARE(services->boxes.size(), size_t(1));
            QCOMPARE(services->boxes[0].text, korvex::Text(korvex::msg::ChangeOptionsExit));
            QCOMPARE(services->boxes[0].style, korvex::mb::YesNo | korvex::mb::IconInformation);
            QCOMPARE(CLadderApp::ReadLanguageSetting(), int(korvex::LanguageEnglish));
            QVERIFY(f->isVisible());
        }
        {
            // Yes while modified, then Cancel to the save question: the window
            // stays, but the next start is Chinese with the default layout.
            Frame f;
            f->show();
            f->SaveLayout();
            SetProject(u"/tmp/z.fpp", true);
            services->answers = {korvex::mb::IdYes, korvex::mb::IdCancel};
            CLadderApp::OnLanguage(*f.frame, korvex::LanguageChinese);
            QVERIFY(f->isVisible());
            QCOMPARE(CLadderApp::ReadLanguageSetting(), int(korvex::LanguageChinese));
            QVERIFY(!QSettings().contains(QStringLiteral("DockLayout")));
            // A later close does not bring the old layout back.
            SetProject(u"/tmp/z.fpp", false);
            QVERIFY(f->close());
            QVERIFY(!QSettings().contains(QStringLiteral("DockLayout")));
        }
        for (int stored : {0, 3, -1}) {
            QSettings().setValue(QStringLiteral("5.1.3.7/Language"), stored);
            QCOMPARE(CLadderApp::ReadLanguageSetting(), int(korvex::LanguageEnglish));
        }
        korvex::SetLanguage(korvex::LanguageEnglish);
    }

    void firstRunRecordResetsTheLayout()
    {
        QFile::remove(CLadderApp::FirstRunRecordPath());
        QSettings().setValue(QStringLiteral("DockLayout"), QByteArray("old"));
        QVERIFY(CLadderApp::CheckFirstRun());
        QVERIFY(QFile::exists(CLadderApp::FirstRunRecordPath()));
        QVERIFY(!QSettings().contains(QStringLiteral("DockLayout")));
        QSettings().setValue(QStringLiteral("DockLayout"), QByteArray("kept"));
        QVERIFY(!CLadderApp::CheckFirstRun());
        QVERIFY(QSettings().contains(QStringLiteral("DockLayout")));
        QFile::remove(CLadderApp::FirstRunRecordPath());
    }

    void statusBarFollowsTheLink()
    {
        Frame f;
        SetLink(false, true, true);
        korvex::Link().messageCounter = 42;
        korvex::Link().lastExchangeMs = 17;
        {
            std::lock_guard lock(korvex::DataLock());
            korvex::Project().configTable[korvex::cfg::TotalLadderMemory] = 8000;
            korvex::Project().configTable[korvex::cfg::UsedLadderMemory] = 2000;
        }
        QTRY_COMPARE(f->StatusPanes()->PaneText(2), QStringLiteral("Online"));
        QCOMPARE(f->StatusPanes()->PaneText(3), QStringLiteral("Run"));
        QCOMPARE(f->StatusPanes()->PaneText(4), QStringLiteral("MSG:42"));
        QCOMPARE(f->StatusPanes()->PaneText(5), QStringLiteral("17 ms"));
        QCOMPARE(f->StatusPanes()->PaneText(6), QStringLiteral("U:2000(25%) T:8000"));
        QCOMPARE(f->StatusPanes()->PaneText(7), QString());  // no cursor: nothing
        SetLink(true, true);
        QTRY_COMPARE(f->StatusPanes()->PaneText(2), QStringLiteral("Online|Command"));
        SetLink(true, false);
        QTRY_COMPARE(f->StatusPanes()->PaneText(2), QStringLiteral("Command"));
        QCOMPARE(f->StatusPanes()->PaneText(3), QString());
        SetLink(false, false);
        QTRY_COMPARE(f->StatusPanes()->PaneText(2), QString());
        QCOMPARE(f->StatusPanes()->PaneText(3), QString());
        QCOMPARE(CMainStatusBar::MemoryText(5, 0), QStringLiteral("U:5(0%) T:0"));
        korvex::Link().messageCounter = 0;
        korvex::Link().lastExchangeMs = 0;
    }
};

KORVEX_UI_TEST(MainFrameTest, "main_frame_test")
#include "main_frame_test.moc"
