// Notification codes reach the frame and the panes as their words say, from
// the UI thread and from worker threads, without deadlock while a worker
// holds the project.

#include <QDockWidget>
#include <QtTest>
#include <atomic>
#include <thread>

#include "core/common/ui_services.h"
#include "core/project/project_data.h"
#include "core/project/ui_notify.h"
#include "support/ui_test_main.h"
#include "ui/base/command_ids.h"
#include "ui/dialogs/progress_dlg.h"
#include "ui/shell/qt_ui_services.h"
#include "ui_fixture.h"

using namespace uitest;

// Records the words a pane receives.
class RecordingForm : public CPaneForm {
public:
    using CPaneForm::CPaneForm;
    std::vector<std::pair<int, int64_t>> actions;
    void OnPaneNotification(int action, const korvex::NotifyArg& arg) override
    {
        actions.emplace_back(action, arg.number);
    }
};

class CMainFrameTestAccess {
public:
    // Puts a recording form in place of the pane's form.
    static RecordingForm* Record(CMainFrame& frame, PaneId pane)
    {
        auto* form = new RecordingForm(pane, frame.Dock(pane));
        frame.Dock(pane)->setWidget(form);
        frame.forms_[static_cast<size_t>(korvex::PaneIndex(pane))] = form;
        return form;
    }
};

class NotificationRoutingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { IsolateSettings(); }

    void projectReplacedReachesEveryPaneThenTheFrame()
    {
        Frame f;
        f->show();
        std::vector<RecordingForm*> forms;
        for (PaneId p : {PaneId::Config, PaneId::Latch, PaneId::Ladder, PaneId::UserMap, PaneId::Comments,
                         PaneId::Status})
            forms.push_back(CMainFrameTestAccess::Record(*f.frame, p));
        SetProject(u"/tmp/a.fpp", false);
        korvex::UiNotify(korvex::NotifyCode::ProjectReplaced);
        // Each pane reloads first; showing the Ladder Code pane (0x0003) then
        // moves the command focus (0x0407 with 1, 0x0504 and 0x0103 with 0).
        using A = std::vector<std::pair<int, int64_t>>;
        const A expected[6] = {{{0, 0}}, {{0, 0}}, {{0, 0}, {7, 1}}, {{0, 0}, {4, 0}}, {{0, 0}}, {{0, 0}}};
        for (size_t i = 0; i < forms.size(); ++i)
            QCOMPARE(forms[i]->actions, expected[i]);
        // 0x0018: the caption.
        QVERIFY(f->Dock(PaneId::Ladder)->isVisible());
        QCOMPARE(f->windowTitle(), QStringLiteral("Korvex - [/tmp/a.fpp]"));
    }

    void onlineEnteredSendsTheOnlineWords()
    {
        Frame f;
        std::vector<RecordingForm*> forms;
        for (size_t i = 0; i < 9; ++i)
            forms.push_back(CMainFrameTestAccess::Record(*f.frame, korvex::kPanes[i]));
        korvex::UiNotify(korvex::NotifyCode::OnlineEntered, 7);
        const int expected[9] = {-1, 2, 1, 5, 1, 1, 2, 1, 1};  // -1: the project tree gets nothing
        for (size_t i = 0; i < 9; ++i) {
            auto& got = forms[i]->actions;
            if (expected[i] < 0)
                QVERIFY(got.empty());
            else
                QCOMPARE(got, (std::vector<std::pair<int, int64_t>>{{expected[i], 7}}));
        }
        // Action 3 of the output pane does nothing.
        QVERIFY(OutputLines(*f.frame).isEmpty());
    }

    void ladderEditSetsModifiedBeforeTheCaption()
    {
        Frame f;
        RecordingForm* config = CMainFrameTestAccess::Record(*f.frame, PaneId::Config);
        SetProject(u"/tmp/b.fpp", false);
        korvex::UiNotify(korvex::NotifyCode::LadderEdited);
        QVERIFY(Modified());
        QCOMPARE(config->actions.size(), size_t(1));
        QCOMPARE(f->windowTitle(), QStringLiteral("Korvex - [/tmp/b.fpp*]"));
    }

    void outputLinesAndReplaceOnEmptyList()
    {
        Frame f;
        korvex::UiNotify(korvex::NotifyCode::OutputReplaceLast, u"nothing to replace");
        QVERIFY(OutputLines(*f.frame).isEmpty());
        korvex::UiNotify(korvex::NotifyCode::OutputLine, u"Open File OK.");
        korvex::UiNotify(korvex::NotifyCode::OutputLine, u"step 1");
        korvex::UiNotify(korvex::NotifyCode::OutputReplaceLast, u"step 2");
        QCOMPARE(OutputLines(*f.frame), (QStringList{QStringLiteral("Open File OK."), QStringLiteral("step 2")}));
        korvex::UiNotify(korvex::NotifyCode::OutputClear);
        QVERIFY(OutputLines(*f.frame).isEmpty());
    }

    void unknownCodesAndWordsAboveThePanesAreDropped()
    {
        Frame f;
        std::vector<RecordingForm*> forms;
        for (size_t i = 0; i < 9; ++i)
            forms.push_back(CMainFrameTestAccess::Record(*f.frame, korvex::kPanes[i]));
        SetProject(u"", false);
        const QString before = f->windowTitle();
        korvex::UiNotify(static_cast<korvex::NotifyCode>(4108), u"ignored");
        korvex::UiNotify(static_cast<korvex::NotifyCode>(4351));
        f->RouteWord(0x0B01, korvex::NotifyArg{true, 0, u"pane 11"});
        f->RouteWord(0xFF00, korvex::NotifyArg{});
        for (RecordingForm* form : forms)
            QVERIFY(form->actions.empty());
        QVERIFY(OutputLines(*f.frame).isEmpty());
        QVERIFY(!Modified());
        QCOMPARE(f->windowTitle(), before);
    }

    void treeRequestsShowPanesAndLocations()
    {
        Frame f;
        f->show();
        RecordingForm* ladder = CMainFrameTestAccess::Record(*f.frame, PaneId::Ladder);
        korvex::UiNotify(korvex::NotifyCode::TreeShowStatus);
        QVERIFY(f->Dock(PaneId::Status)->isVisible());
        korvex::UiNotify(korvex::NotifyCode::TreeShowStatus);  // asked again: stays shown
        QVERIFY(f->Dock(PaneId::Status)->isVisible());
        korvex::UiNotify(korvex::NotifyCode::FindShowLocation, 0x3123);
        QVERIFY(f->Dock(PaneId::Ladder)->isVisible());
        // 0x0407 from the show command's focus change, then 0x0402 with the location.
        QVERIFY(!ladder->actions.empty());
        QCOMPARE(ladder->actions.back(), (std::pair<int, int64_t>{2, 0x3123}));
        korvex::UiOnlineRefresh();
        QCOMPARE(ladder->actions.back(), (std::pair<int, int64_t>{1, 0}));
    }

    // An upload of an empty program that continues online asks for a new
    // network: the window runs its own Insert Network command, which the
    // shown ladder takes.
    void insertNetworkRequestRunsTheInsertNetworkCommand()
    {
        Frame f;
        f->show();
        korvex::UiNotify(korvex::NotifyCode::ProjectReplaced);  // shows the ladder
        QVERIFY(f->Dock(PaneId::Ladder)->isVisible());
        const size_t before = korvex::Project().networks.size();
        // As an upload leaves it: nothing selected. The network still comes.
        korvex::Project().selection.Clear();
        korvex::UiNotify(korvex::NotifyCode::InsertNetworkRequested);
        QCOMPARE(korvex::Project().networks.size(), before + 1);
        // With a network selected, it goes where Insert Network puts it.
        korvex::Project().selection = korvex::CellSelection{0, 0, 0, 0, 0, 0, 1, 1};
        korvex::UiNotify(korvex::NotifyCode::InsertNetworkRequested);
        QCOMPARE(korvex::Project().networks.size(), before + 2);
        // Any other frame command still runs as asked.
        korvex::UiFrameCommand(cmd::Id(cmd::InsertNetwork));
        QCOMPARE(korvex::Project().networks.size(), before + 3);
    }

    void workerNotifiesAndAsksWhileHoldingTheProject()
    {
        Frame f;
        f->show();
        WindowServices services;
        SetProject(u"/tmp/c.fpp", false);
        std::atomic<bool> done{false};
        std::atomic<int> answer{0};
        AnswerNextBox(korvex::mb::IdYes);
        std::thread worker([&] {
            std::lock_guard lock(korvex::DataLock());
            const std::u16string line = u"Download Ladder Code ...";
            korvex::UiNotify(korvex::NotifyCode::OutputLine, line);
            korvex::Services().Progress(u"Download", 40, 10);
            korvex::UiNotify(korvex::NotifyCode::LadderEdited);
            answer = korvex::Services().MessageBox(u"Download OK, Keep Online?",
                                                   korvex::mb::YesNo | korvex::mb::IconQuestion);
            korvex::Services().Progress(u"", 100, 100);
            done = true;
        });
        // The UI keeps running its timers (status bar, enabling) meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(done.load(), 10000);
        worker.join();
        QCOMPARE(answer.load(), korvex::mb::IdYes);
        QCOMPARE(OutputLines(*f.frame), QStringList{QStringLiteral("Download Ladder Code ...")});
        QCOMPARE(f->windowTitle(), QStringLiteral("Korvex - [/tmp/c.fpp*]"));
        QVERIFY(!f->ProgressWindow()->isVisible());
    }

    void captionWaitsWhileABusyWorkerHoldsTheProject()
    {
        Frame f;
        SetProject(u"/tmp/d.fpp", false);
        f->RecomputeCaption();
        std::atomic<bool> holding{false}, release{false};
        std::thread worker([&] {
            std::lock_guard lock(korvex::DataLock());
            holding = true;
            while (!release)
                std::this_thread::yield();
        });
        QTRY_VERIFY(holding.load());
        // Sent from the UI thread while the worker works: the caption is left
        // as it was instead of waiting, and follows once the project is free.
        korvex::UiNotify(korvex::NotifyCode::StatusPagesChanged);
        QCOMPARE(f->windowTitle(), QStringLiteral("Korvex - [/tmp/d.fpp]"));
        release = true;
        worker.join();
        QTRY_COMPARE(f->windowTitle(), QStringLiteral("Korvex - [/tmp/d.fpp*]"));
    }
};

KORVEX_UI_TEST(NotificationRoutingTest, "notification_routing_test")
#include "notification_routing_test.moc"
