// Which commands the main frame enables in each link mode, and that a handler
// whose rule is false does nothing even when it is called.

#include <QAction>
#include <QtTest>

#include "support/test_support.h"
#include "support/ui_test_main.h"
#include "ui/base/command_ids.h"
#include "ui/base/command_table.h"
#include "ui_fixture.h"

using namespace uitest;

namespace {

// One link state for SetLink, whose fields go to it as command, online and running in that order;
// the name only appears in failure messages.
struct Mode {
    const char* name;
    bool command, online, running;
};

// The order of these five modes fixes the column of every Expect::enabled row, so adding or moving
// a mode means editing each row of kExpect to match.
const Mode kModes[] = {
    {"idle", false, false, false},          {"command", true, false, false},
    {"online stopped", false, true, false}, {"online running", false, true, true},
    {"online|command", true, true, false},
};

// Expected enabling per mode, in the order of kModes.
struct Expect {
    // Values of 30000 and up are taken as full command ids; smaller ones are added to
    // CommandBase() + 3000, so an offset of 5 is checked as CommandBase() + 3005.
    int offset;
    // One flag per kModes entry, read as enabled[m] for mode m.
    bool enabled[5];
};

// The rows fall into groups: file and port commands only when idle; document commands idle and in
// both online modes; RunPlc, UpdateIoMap, SetPlcTime and WriteFlash only online and stopped;
// StopPlc only online and running; a last group always. Apart from that last group, every command
// is off whenever the command flag is set, even together with online.
const Expect kExpect[] = {
    {cmd::New, {1, 0, 0, 0, 0}},           {cmd::Open, {1, 0, 0, 0, 0}},
    {cmd::OpenFromPlc, {1, 0, 0, 0, 0}},   {cmd::SaveToPlc, {1, 0, 0, 0, 0}},
    {cmd::ConnectPlc, {1, 0, 0, 0, 0}},    {cmd::PcPort, {1, 0, 0, 0, 0}},
    {cmd::PcAdvanced, {1, 0, 0, 0, 0}},    {cmd::Save, {1, 0, 1, 1, 0}},
    {cmd::SaveAs, {1, 0, 1, 1, 0}},        {cmd::ImportComment, {1, 0, 1, 1, 0}},
    {cmd::ImportStatus, {1, 0, 1, 1, 0}},  {cmd::ScaleFirst + 2, {1, 0, 1, 1, 0}},
    {cmd::ShowReference, {1, 0, 1, 1, 0}}, {cmd::ShowComment, {1, 0, 1, 1, 0}},
    {cmd::FormatFirst + 1, {1, 0, 1, 1, 0}}, {cmd::DebugMode, {1, 0, 1, 1, 0}},
    {cmd::DisconnectPlc, {0, 0, 1, 1, 0}}, {cmd::RunPlc, {0, 0, 1, 0, 0}},
    {cmd::UpdateIoMap, {0, 0, 1, 0, 0}},   {cmd::SetPlcTime, {0, 0, 1, 0, 0}},
    {cmd::WriteFlash, {0, 0, 1, 0, 0}},    {cmd::StopPlc, {0, 0, 0, 1, 0}},
    {cmd::Exit, {1, 1, 1, 1, 1}},          {cmd::About, {1, 1, 1, 1, 1}},
    {cmd::English, {1, 1, 1, 1, 1}},       {cmd::Chinese, {1, 1, 1, 1, 1}},
    {cmd::ToolbarFirst + 3, {1, 1, 1, 1, 1}}, {cmd::ShowPaneOf(PaneId::Output), {1, 1, 1, 1, 1}},
    // Edit and I/O map commands belong to panes that do not take them here.
    {cmd::Undo, {0, 0, 0, 0, 0}},          {cmd::AddDrop, {0, 0, 0, 0, 0}},
};

}  // namespace

class CommandEnablingTest : public QObject {
    Q_OBJECT
private slots:
    // initTestCase runs once, before the first test function.
    void initTestCase() { IsolateSettings(); }
    // Runs after every test function and every data row, so a link mode set by one cannot carry
    // into the next.
    void cleanup() { SetLink(false, false); }

    // Each language builds its own frame, so the table is checked against both command id ranges.
    void tableInEachLinkMode_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << int(korvex::LanguageEnglish);
        QTest::newRow("Chinese") << int(korvex::LanguageChinese);
    }
    void tableInEachLinkMode()
    {
        QFETCH(int, language);
        Frame f(language);
        for (size_t m = 0; m < std::size(kModes); ++m) {
            SetLink(kModes[m].command, kModes[m].online, kModes[m].running);
            // Actions are re-enabled only by this call, so it has to come after each SetLink and
            // before the table is read.
            f->UpdateCommandUi();
            for (const Expect& e : kExpect) {
                const int id = e.offset >= 30000 ? e.offset : cmd::CommandBase() + 3000 + e.offset;
                QAction* action = f->Action(id);
                // A missing action fails with its id here instead of being dereferenced as null on
                // the next check.
                QVERIFY2(action, qPrintable(QStringLiteral("no action %1").arg(id)));
                QVERIFY2(action->isEnabled() == e.enabled[m],
                         qPrintable(QStringLiteral("%1 in mode %2").arg(action->text(), kModes[m].name)));
            }
        }
    }

    // English actions sit in the 4000s and Chinese ones in the 5000s; 32774 and 32811 are looked
    // up unchanged in the Chinese frame.
    void commandIdsFollowTheLanguage()
    {
        {
            Frame f(korvex::LanguageEnglish);
            QVERIFY(f->Action(4001) && f->Action(4403) && !f->Action(5001));
            QCOMPARE(f->Action(4302)->text(), QStringLiteral("Save To PLC ..."));
            QVERIFY(f->Action(4402)->isChecked());
            QVERIFY(!f->Action(4403)->isChecked());
        }
        {
            Frame f(korvex::LanguageChinese);
            QVERIFY(f->Action(5001) && !f->Action(4001));
            QVERIFY(f->Action(32774) && f->Action(32811));
            QVERIFY(f->Action(5403)->isChecked());
        }
    }

    void handlerRechecksItsRule()
    {
        Frame f;
        korvex::test::NotifyRecorder recorder;
        // Command mode, in which kExpect disables the scale, ShowComment and DebugMode commands,
        // so calling their handlers directly must still change nothing.
        SetLink(true, false);  // a download runs
        f->OnCommand(cmd::Id(cmd::ScaleFirst + 3));
        f->OnCommand(cmd::Id(cmd::ShowComment));
        f->OnCommand(cmd::Id(cmd::DebugMode));
        // The checks expect the options unchanged by the three calls: scale 0, comments shown and
        // link warnings off.
        QCOMPARE(korvex::View().scaleIndex.load(), 0);
        QVERIFY(korvex::View().showComment);
        QVERIFY(!korvex::View().showLinkWarnings);
        // The recorder only sees notifications raised after it was made; none may come from the
        // refused handlers.
        QVERIFY(recorder.seen.empty());
        // Disconnect while not online: nothing asked of the link.
        SetLink(false, false);
        f->OnCommand(cmd::Id(cmd::DisconnectPlc));
        QVERIFY(!korvex::Link().stopOnlineRequest);
    }

    void viewCommandsSetOptionsAndNotify()
    {
        Frame f;
        korvex::test::NotifyRecorder recorder;
        // The scale index is the offset from ScaleFirst, so ScaleFirst + 4 gives scaleIndex 4;
        // FormatFirst + 3 likewise gives numberFormat 3.
        f->OnCommand(cmd::Id(cmd::ScaleFirst + 4));
        f->OnCommand(cmd::Id(cmd::ShowReference));
        f->OnCommand(cmd::Id(cmd::FormatFirst + 3));
        f->OnCommand(cmd::Id(cmd::DebugMode));
        QCOMPARE(korvex::View().scaleIndex.load(), 4);
        QVERIFY(!korvex::View().showReference);
        QCOMPARE(korvex::View().numberFormat.load(), 3);
        QVERIFY(korvex::View().showLinkWarnings);
        using C = korvex::NotifyCode;
        std::vector<C> codes;
        for (const auto& n : recorder.seen)
            codes.push_back(n.code);
        // One notification per command, in the order the commands were called.
        QCOMPARE(codes, (std::vector{C::ScaleChanged, C::ShowReferenceChanged, C::NumberFormatChanged,
                                     C::DebugModeChanged}));
        // The checked marks follow the options only after this refresh: scale 4 is checked and
        // scale 0 is cleared, so one scale is checked at a time.
        f->UpdateCommandUi();
        QVERIFY(f->Action(cmd::Id(cmd::ScaleFirst + 4))->isChecked());
        QVERIFY(!f->Action(cmd::Id(cmd::ScaleFirst))->isChecked());
        QVERIFY(!f->Action(cmd::Id(cmd::ShowReference))->isChecked());
    }

    void disconnectAsksTheOnlineLinkToEnd()
    {
        Frame f;
        SetLink(false, true);
        // The flag is cleared before the call, so only the handler can have set it, and cleared
        // again after, because cleanup resets only the link mode.
        korvex::Link().stopOnlineRequest = false;
        f->OnCommand(cmd::Id(cmd::DisconnectPlc));
        QVERIFY(korvex::Link().stopOnlineRequest);
        korvex::Link().stopOnlineRequest = false;
    }

    void paneCommandsToggleAndMoveTheCommandFocus()
    {
        Frame f;
        // The frame is shown so that isVisible reports the pane's own state.
        f->show();
        // The default layout shows the ladder: hide it first.
        QVERIFY(f->Form(PaneId::Ladder)->isVisible());
        f->OnCommand(cmd::Id(cmd::ShowPaneOf(PaneId::Ladder)));
        // Made after the first toggle, so the hiding of the default layout's ladder is not in the
        // expected list.
        korvex::test::NotifyRecorder recorder;
        QVERIFY(!f->Form(PaneId::Ladder)->isVisible());
        f->OnCommand(cmd::Id(cmd::ShowPaneOf(PaneId::Ladder)));  // Ladder Code
        QVERIFY(f->Form(PaneId::Ladder)->isVisible());
        f->UpdateCommandUi();
        QVERIFY(f->Action(cmd::Id(cmd::ShowPaneOf(PaneId::Ladder)))->isChecked());
        f->OnCommand(cmd::Id(cmd::ShowPaneOf(PaneId::Ladder)));
        QVERIFY(!f->Form(PaneId::Ladder)->isVisible());
        f->OnCommand(cmd::Id(cmd::ShowPaneOf(PaneId::ProjectTree)));      // Project Manager: only the ladder's focus
        f->OnCommand(cmd::Id(cmd::ShowPaneOf(PaneId::UserMap)));  // User I/O Map: the ladder's and the map's
        using C = korvex::NotifyCode;
        std::vector<std::pair<C, int64_t>> seen;
        for (const auto& n : recorder.seen)
            seen.emplace_back(n.code, n.number);
        // Each toggle of the ladder gives three focus notifications; showing the project tree
        // gives one and the user map two, with the numbers as listed.
        const std::vector<std::pair<C, int64_t>> expected = {
            {C::LadderCommandFocus, 1}, {C::MapCommandFocus, 0}, {C::TreeCommandFocus, 0},  // ladder shown
            {C::LadderCommandFocus, 1}, {C::MapCommandFocus, 0}, {C::TreeCommandFocus, 0},  // ladder hidden again
            {C::LadderCommandFocus, 0},                                                     // project manager
            {C::LadderCommandFocus, 0}, {C::MapCommandFocus, 2},                            // user map
        };
        QCOMPARE(seen, expected);
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in this .cpp file.
KORVEX_UI_TEST(CommandEnablingTest, "command_enabling_test")
#include "command_enabling_test.moc"
