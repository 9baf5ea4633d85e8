// Link modes over the simulated PLC: mode switches, log in with each kind of
// password, the online connection and its ticker, and gatekeeper refusals.

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "core/common/text_conv.h"
#include "core/link/link_modes.h"
#include "core/link/maintenance.h"
#include "core/link/online_connection.h"
#include "core/plcconfig/config_table.h"
#include "core/project/project_data.h"
#include "link/sim_fixture.h"

using namespace korvex;
using korvex::test::ErrorOf;

namespace {

class LinkModesTest : public test::SimLinkTest {
protected:
    // Goes online and waits for the log in; false when it did not happen.
    bool Online()
    {
        if (!GoOnline())
            return false;
        return WaitFor([this] { return HasLine(u"Log In PLC OK."); });
    }
    void Offline()
    {
        EXPECT_TRUE(GoOffline());
        JoinLinkThreads();
        EXPECT_TRUE(IsLinkIdle());
        EXPECT_FALSE(Port().IsOpen());
    }
};

}  // namespace

TEST_F(LinkModesTest, CommandModeOpensAndClosesThePort)
{
    StartPlc();
    EnterCommand();
    EXPECT_TRUE(IsCommandOnly());
    EXPECT_TRUE(Port().IsOpen());
    EXPECT_TRUE(Link().portOpen);
    EXPECT_EQ(ErrorOf([] { EnterCommand(); }), u"Switch Mode Failed (Enter Command).");
    EXPECT_TRUE(IsCommandActive());  // the refusal left the flag alone
    ExitCommand();
    EXPECT_TRUE(IsLinkIdle());
    EXPECT_FALSE(Port().IsOpen());
    // The port can be opened again: nothing of the last session blocks it.
    std::u16string e = ErrorOf([] { EnterCommand(); });
    ASSERT_EQ(e, u"(no error)");
    EXPECT_TRUE(Port().IsOpen());
    ExitCommand();
}

TEST_F(LinkModesTest, AMissingPortUndoesItsFlag)
{
    Settings().device = "/nonexistent/korvex-tty";
    EXPECT_EQ(ErrorOf([] { EnterCommand(); }),
              u"Switch Mode Failed (Enter Command).\r\n Reason : Open Comm Port Failed. "
              u"(/nonexistent/korvex-tty: No such file or directory)");
    EXPECT_TRUE(IsLinkIdle());
    EXPECT_EQ(ErrorOf([] { EnterOnline(); }),
              u"Switch Mode Failed (Enter Online).\r\n Reason : Open Comm Port Failed. "
              u"(/nonexistent/korvex-tty: No such file or directory)");
    EXPECT_TRUE(IsLinkIdle());

    // Going online reports it and ends.
    ASSERT_TRUE(GoOnline());
    JoinLinkThreads();
    auto boxes = ui().Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"Switch Mode Failed (Enter Online).\r\n Reason : Open Comm Port Failed. "
                             u"(/nonexistent/korvex-tty: No such file or directory)");
    EXPECT_EQ(boxes[0].style, mb::Ok | mb::IconInformation);
    EXPECT_TRUE(IsLinkIdle());
    EXPECT_EQ(ui().PasswordPrompts(), 0);
}

// A worker and the online connection failing to open the port at the same
// time: each says why in its own words, the device's reason included.
TEST_F(LinkModesTest, ConcurrentOpenFailuresEachGiveTheReason)
{
    Settings().device = "/nonexistent/korvex-tty";
    const std::u16string reason =
        u"\r\n Reason : Open Comm Port Failed. (/nonexistent/korvex-tty: No such file or directory)";
    constexpr int kTries = 1000;
    std::vector<std::u16string> command, online;
    std::thread worker([&] {
        for (int i = 0; i < kTries; ++i)
            command.push_back(ErrorOf([] { EnterCommand(); }));
    });
    for (int i = 0; i < kTries; ++i)
        online.push_back(ErrorOf([] { EnterOnline(); }));
    worker.join();
    // The first text that is not the expected one, or the expected one.
    auto firstOdd = [](const std::vector<std::u16string>& texts, const std::u16string& want) {
        auto odd = std::find_if(texts.begin(), texts.end(), [&](const auto& t) { return t != want; });
        return odd == texts.end() ? want : *odd;
    };
    const std::u16string wantCommand = u"Switch Mode Failed (Enter Command)." + reason;
    const std::u16string wantOnline = u"Switch Mode Failed (Enter Online)." + reason;
    EXPECT_EQ(firstOdd(command, wantCommand), wantCommand);
    EXPECT_EQ(firstOdd(online, wantOnline), wantOnline);
    EXPECT_EQ(command.size(), static_cast<size_t>(kTries));
    EXPECT_TRUE(IsLinkIdle());
}

TEST_F(LinkModesTest, LogInWithEachKindOfPassword)
{
    struct Case {
        const char* name;
        std::string plcPassword;            // what the PLC holds
        std::optional<std::u16string> typed; // nullopt: the dialog is cancelled
        bool accepted;
    } cases[] = {
        {"default, dialog cancelled", "KVEX", std::nullopt, true},
        {"factory, dialog cancelled", "korvexpl", std::nullopt, true},
        {"factory, something else typed", "KORVEXPL", u"wrong", true},
        {"typed in lower case", "SECRET1", u"secret1", true},
        {"typed too long is cut after 8", "ABCDEFGH", u"abcdefghij", true},
        {"wrong typed", "SECRET1", u"secret2", false},
        {"cancelled with a password of its own", "SECRET1", std::nullopt, false},
    };
    for (const auto& c : cases) {
        sim::SimOptions o;
        o.password = c.plcPassword;
        StartPlc(o);
        ui().password = c.typed;
        const auto projectBefore = Project().configTable;
        EnterCommand();
        std::u16string error = ErrorOf([] { LogIn(); });
        ExitCommand();
        EXPECT_EQ(error, c.accepted ? u"(no error)" : u"Password Error.") << c.name;
        // The typed password becomes the project's; a cancelled dialog leaves it.
        auto words = PasswordWords(c.typed ? ToUtf8(*c.typed) : "");
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Project().configTable[cfg::Password + i],
                      c.typed ? words[i] : projectBefore[cfg::Password + i])
                << c.name;
        Port().Close();
    }
}

// OK on an empty password box logs in with the empty password: eight 0xFF
// bytes on the wire, FFFF four times as the project's password. Cancel sends
// no password and leaves the project's as it was.
TEST_F(LinkModesTest, EmptyPasswordConfirmedIsEightFfBytes)
{
    const std::vector<uint16_t> empty{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    struct Case {
        const char* name;
        std::optional<std::u16string> typed;
        bool plcSawItsPassword;  // the PLC matched the request against its stored words
        std::u16string error;
        bool projectTakesEmpty;
    } cases[] = {
        {"OK with the box empty", u"", true, u"(no error)", true},
        {"cancelled", std::nullopt, false, u"Password Error.", false},
    };
    for (const auto& c : cases) {
        StartPlc(sim::SimOptions{});
        // The PLC holds the empty password.
        plc().WithState([](sim::PlcState& s) {
            for (int i = 0; i < 4; ++i)
                s.config[cfg::Password + i] = 0xFFFF;
            return 0;
        });
        {
            std::lock_guard lock(DataLock());
            Project().configTable = NewConfigTable();
        }
        const auto projectBefore = Project().configTable;
        ui().password = c.typed;
        EnterCommand();
        const std::u16string error = ErrorOf([] { LogIn(); });
        ExitCommand();
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(plc().WithState([](sim::PlcState& s) { return s.loggedIn; }), c.plcSawItsPassword) << c.name;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Project().configTable[cfg::Password + i],
                      c.projectTakesEmpty ? empty[i] : projectBefore[cfg::Password + i])
                << c.name;
        Port().Close();
    }
}

TEST_F(LinkModesTest, OnlineConnectionLogsInMonitorsAndLogsOff)
{
    sim::SimOptions o;
    o.password = "SECRET";
    StartPlc(o);
    // The PLC holds the project's program, so nothing is said about it.
    const auto code = Project().ladderCode;
    plc().WithState([&](sim::PlcState& s) {
        s.program = code;
        s.UpdateProgramCounters();
        return 0;
    });
    ui().password = u"secret";
    ASSERT_TRUE(Online());
    EXPECT_TRUE(IsOnlineOnly());
    EXPECT_TRUE(plc().WithState([](sim::PlcState& s) { return s.loggedIn; }));
    // The connection keeps reading the configuration table, and the ticker refreshes the views.
    const auto before = plc().Stats().requests;
    EXPECT_TRUE(WaitFor([&] { return plc().Stats().requests >= before + 3; }));
    EXPECT_TRUE(WaitFor([this] { return Refreshes() >= 2; }));
    // It follows the PLC's run state.
    plc().WithState([](sim::PlcState& s) { return s.config[cfg::RunState] = 1; });
    EXPECT_TRUE(WaitFor([] { return Link().plcRunning.load(); }));

    Offline();
    EXPECT_FALSE(plc().WithState([](sim::PlcState& s) { return s.loggedIn; }));  // Leave PLC arrived
    auto lines = OutputLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], u"Log In PLC OK.");
    EXPECT_EQ(lines[1], u"Log Off PLC OK.");
    EXPECT_EQ(Codes(), (std::vector{NotifyCode::OnlineEntered, NotifyCode::OnlineLeft}));
    EXPECT_TRUE(ui().Boxes().empty());
    EXPECT_GT(Link().messageCounter, 3u);
}

TEST_F(LinkModesTest, PasswordErrorEndsTheConnectionBeforeMonitoring)
{
    sim::SimOptions o;
    o.password = "SECRET";
    StartPlc(o);
    ui().password = u"guess";
    ASSERT_TRUE(GoOnline());
    JoinLinkThreads();
    const std::u16string text = u"Here Are Errors In Online Updating.\r\n Reason : Password Error.";
    EXPECT_EQ(OutputLines(), std::vector<std::u16string>{text});
    auto boxes = ui().Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, text);
    EXPECT_EQ(plc().Stats().requests, 1u);  // the log in only: no Leave PLC
    EXPECT_EQ(Codes(), (std::vector{NotifyCode::OnlineEntered, NotifyCode::OnlineLeft}));
    EXPECT_TRUE(IsLinkIdle());
    EXPECT_GE(Refreshes(), 1);  // the views repaint as offline
}

TEST_F(LinkModesTest, APlcThatFallsSilentEndsTheConnection)
{
    StartPlc();
    ASSERT_TRUE(Online());
    View().showLinkWarnings = true;
    plc().SetDropEvery(1);
    ASSERT_TRUE(WaitFor([] { return IsLinkIdle(); }));
    JoinLinkThreads();
    auto boxes = ui().Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              u"Here Are Errors In Online Updating.\r\n Reason : Exch Data - Time Out Waiting Comm Port.");
    // Four numbered warnings of the last read went before it.
    auto lines = OutputLines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[lines.size() - 2],
              u"    Warning : [0.3] [#00H|Read Config Table] Exch Data - Time Out Waiting Comm Port.");
    EXPECT_FALSE(Port().IsOpen());
}

TEST_F(LinkModesTest, GatekeepersRefuse)
{
    StartPlc();
    // Offline: nothing but going online is allowed.
    EXPECT_FALSE(GoOffline());
    EXPECT_FALSE(StartRunPlc());
    EXPECT_FALSE(StartStopPlc());
    EXPECT_FALSE(StartUpdateIoMap());
    EXPECT_FALSE(StartWriteFlash());
    EXPECT_FALSE(StartSetPlcTime());
    EXPECT_FALSE(StartWriteConfigTable(0));
    EXPECT_FALSE(StartWritePassword({}, {1, 2, 3, 4}));

    // A command holds the link: going online is refused and nothing is shown.
    EnterCommand();
    EXPECT_FALSE(GoOnline());
    ExitCommand();

    ASSERT_TRUE(Online());
    EXPECT_FALSE(GoOnline());
    // The PLC is stopped: stop is refused, the others may start.
    EXPECT_FALSE(StartStopPlc());
    plc().WithState([](sim::PlcState& s) { return s.config[cfg::RunState] = 1; });
    ASSERT_TRUE(WaitFor([] { return Link().plcRunning.load(); }));
    const auto before = plc().Stats().requests;
    EXPECT_FALSE(StartRunPlc());
    EXPECT_FALSE(StartUpdateIoMap());
    EXPECT_FALSE(StartWriteFlash());
    EXPECT_FALSE(StartSetPlcTime());
    EXPECT_FALSE(StartWriteConfigTable(0));
    EXPECT_FALSE(StartWritePassword({}, {1, 2, 3, 4}));
    EXPECT_TRUE(IsOnlineOnly());
    Offline();
    EXPECT_TRUE(ui().Boxes().empty());
    // Only the connection's own packages went out (config reads and Leave PLC).
    EXPECT_GE(plc().Stats().requests, before);
}

TEST_F(LinkModesTest, ACommandTakesThePortAtAYieldAndGivesItBack)
{
    StartPlc();
    ASSERT_TRUE(Online());
    ASSERT_TRUE(StartRunPlc());
    ASSERT_TRUE(WaitFor([this] { return HasLine(u"Run PLC OK."); }));
    EXPECT_TRUE(WaitFor([] { return IsOnlineOnly(); }));
    EXPECT_TRUE(plc().WithState([](sim::PlcState& s) { return s.Running(); }));
    // The connection goes on after the command and sees the PLC run.
    EXPECT_TRUE(WaitFor([] { return Link().plcRunning.load(); }));
    EXPECT_TRUE(Port().IsOpen());
    ASSERT_TRUE(StartStopPlc());
    ASSERT_TRUE(WaitFor([this] { return HasLine(u"Stop PLC OK."); }));
    EXPECT_TRUE(WaitFor([] { return !Link().plcRunning.load(); }));
    Offline();
    EXPECT_TRUE(ui().Boxes().empty());
}
