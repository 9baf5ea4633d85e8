// The maintenance workers against the simulated PLC: their steps, texts,
// progress and packages, and a failure for each.

#include <gtest/gtest.h>

#include "core/link/clock_block.h"
#include "core/link/link_modes.h"
#include "core/link/maintenance.h"
#include "core/link/online_connection.h"
#include "core/link/package.h"
#include "core/link/package_builders.h"
#include "core/link/progress_model.h"
#include "core/plcconfig/config_table.h"
#include "core/project/project_data.h"
#include "link/scripted_line.h"
#include "link/sim_fixture.h"

using namespace korvex;

namespace {

// Runs each maintenance worker (run, stop, flash write, map update, configuration and password
// writes, clock set) against a simulated PLC that SetUp starts for every test, and checks its
// output lines, message boxes, progress calls and package counts. Overalls reads the overall
// values of the recorded progress calls in order. ExpectFailure checks what a failed worker leaves
// behind: one box, the same text as the last output line, an idle link and a closed port. Requests
// lets a test count the packages an operation sent by taking the simulator's count before and
// after. One parameterised suite runs a failure case per worker, one test swaps the PLC for a
// scripted line to check exact frames, and the clock conversions and ProgressModel are tested
// without a fixture.
class MaintenanceTest : public test::SimLinkTest {
protected:
    void SetUp() override
    {
        SimLinkTest::SetUp();
        StartPlc();
    }
    // The const_cast lets this const helper call ui(), which the fixture offers only on a
    // non-const object; the values come out in call order, so back() is the last progress update.
    std::vector<int> Overalls() const
    {
        std::vector<int> v;
        for (const auto& p : const_cast<MaintenanceTest*>(this)->ui().ProgressCalls())
            v.push_back(p.overall);
        return v;
    }
    // The one failure box and output line a failed worker leaves.
    void ExpectFailure(const std::u16string& text)
    {
        auto boxes = ui().Boxes();
        // An ASSERT here returns from this helper only, so the calling test goes on with its later
        // checks after the failure is recorded.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_EQ(boxes[0].style, mb::Ok | mb::IconInformation);
        ASSERT_FALSE(OutputLines().empty());
        // Step texts may come before the failure text, so only the last output line is compared.
        EXPECT_EQ(OutputLines().back(), text);
        EXPECT_TRUE(IsLinkIdle());
        EXPECT_FALSE(Port().IsOpen());
    }
    // Tests take this before and after an operation and subtract, because the simulator's count
    // includes earlier traffic.
    uint64_t Requests() { return plc().Stats().requests; }
};

}  // namespace

TEST_F(MaintenanceTest, RunAndStop)
{
    // The workers are called directly on the test thread here, not through the Start gatekeepers,
    // so each call returns only when the operation is over.
    EXPECT_TRUE(RunPlcWorker());
    EXPECT_TRUE(plc().WithState([](sim::PlcState& s) { return s.Running(); }));
    EXPECT_TRUE(StopPlcWorker());
    EXPECT_FALSE(plc().WithState([](sim::PlcState& s) { return s.Running(); }));
    EXPECT_EQ(OutputLines(), (std::vector<std::u16string>{u"Run PLC OK.", u"Stop PLC OK."}));
    EXPECT_TRUE(ui().Boxes().empty());
    EXPECT_FALSE(Link().plcRunning);  // left to the next configuration read
    EXPECT_TRUE(IsLinkIdle());
}

namespace {

// A worker against a PLC with one fault, and the failure it reports.
struct FailureCase {
    // Used as the test name suffix, so it must hold only letters, digits and underscores.
    const char* name;
    // Applied to the simulator before the worker runs, so the fault affects every package the
    // worker sends.
    void (*fault)(sim::PlcSimulator&);
    bool (*worker)();
    const char16_t* text;
    // Retries count too: a lost Run answer gives five packages, one try and four retries.
    int requests;  // packages sent, counted when not -1
};

// Lets gtest print a failing parameter by its name instead of as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class MaintenanceFailureTest : public MaintenanceTest, public ::testing::WithParamInterface<FailureCase> {};

const FailureCase kFailures[] = {
    // One try and four retries.
    {"RunWithItsAnswerLost", [](sim::PlcSimulator& p) { p.SetDropOperation(op::RunPlc); }, RunPlcWorker,
     u"Run PLC Failed.\r\n Reason : Exch Data - Time Out Waiting Comm Port.", 5},
    {"StopOnAnAnswerFromAnotherStation", [](sim::PlcSimulator& p) { p.SetWrongStationEvery(1); }, StopPlcWorker,
     u"Stop PLC Failed.\r\n Reason : Modbus Unpack Failed.", -1},
    // The Write Flash request itself is lost: Check Flash finds the flash unwritten.
    {"WriteFlashWithItsRequestLost", [](sim::PlcSimulator& p) { p.SetDropOperation(op::WriteFlash); }, WriteFlashWorker,
     u"Write PLC Falsh Failed.\r\n Reason : Write PLC Flash Error.", -1},
    // No check after a refused write.
    {"WriteFlashOnAProtectedFlash", [](sim::PlcSimulator& p) { p.SetFlashProtected(true); }, WriteFlashWorker,
     u"Write PLC Falsh Failed.\r\n Reason : Flash Is Protected By Hardware.", 1},
    // The clock never reaches the dialog.
    {"SetPlcTimeOnCorruptAnswers", [](sim::PlcSimulator& p) { p.SetCorruptEvery(1); }, SetPlcTimeWorker,
     u"Write PLC Time Failed.\r\n Reason : CRC Unpack Failed.", -1},
};

}  // namespace

TEST_P(MaintenanceFailureTest, OneBoxOneLineAndTheLinkIdle)
{
    const FailureCase& c = GetParam();
    c.fault(plc());
    // Taken after the fault is set, so the difference counts only the worker's packages.
    const auto before = Requests();
    EXPECT_FALSE(c.worker());
    if (c.requests >= 0) {
        EXPECT_EQ(Requests() - before, static_cast<uint64_t>(c.requests));
    }
    ExpectFailure(c.text);
    // Some workers fail before showing progress; when any was shown, the last value must be 100,
    // which hides the window.
    if (!Overalls().empty()) {
        EXPECT_EQ(Overalls().back(), 100);  // the progress window is gone
    }
    // No failure case may reach the clock dialog, not even the clock set whose answers are
    // corrupt.
    EXPECT_TRUE(ui().ShownClocks().empty());
}

// The name generator gives each instance its case name, for example
// Faults/MaintenanceFailureTest.OneBoxOneLineAndTheLinkIdle/RunWithItsAnswerLost.
INSTANTIATE_TEST_SUITE_P(Faults, MaintenanceFailureTest, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(MaintenanceTest, UpdateIoMapTakesBothMapsFromThePlc)
{
    const auto system = plc().WithState([](sim::PlcState& s) { return s.systemMap; });
    // One map unit is 165 words, so this is the first unit of the PLC's system map.
    const std::vector<uint16_t> unit0(system.begin(), system.begin() + 165);
    const auto restBefore = Project().userMap;
    int reloads = 0;
    // The hook stands in for the map editor; it is cleared again right after the worker so that
    // later tests do not call it.
    SetMapUpdateHooks({[&] { ++reloads; }});
    EXPECT_TRUE(UpdateIoMapWorker());
    SetMapUpdateHooks({});
    EXPECT_EQ(reloads, 1);
    {
        std::lock_guard lock(DataLock());
        // One map unit is configured: exactly that unit comes over.
        EXPECT_EQ(std::vector<uint16_t>(Project().systemMap.begin(), Project().systemMap.begin() + 165), unit0);
        EXPECT_EQ(std::vector<uint16_t>(Project().userMap.begin(), Project().userMap.begin() + 165), unit0);
        // Words past the first unit keep the project's old values, so only the configured unit is
        // overwritten.
        EXPECT_TRUE(std::equal(Project().userMap.begin() + 165, Project().userMap.end(), restBefore.begin() + 165));
        EXPECT_TRUE(Project().modified);
    }
    EXPECT_EQ(OutputLines(), (std::vector<std::u16string>{
                                 u"Update Map : Send Update Command.",
                                 u"Update Map : Send Update Command OK.",
                                 u"Update Map : Wait PLC To Update.",
                                 u"Update Map : Wait PLC To Update OK.",
                                 u"Update Map : Send Update Command.",
                                 u"Update Map : Send Update Command OK.",
                                 u"Update Map : Wait PLC To Update.",
                                 u"Update Map : Wait PLC To Update OK.",
                                 u"Update Map : Read System Map.",
                                 u"Update Map : Read System Map OK.",
                                 u"Update Map : Read User Map.",
                                 u"Update Map : Read User Map OK.",
                                 u"Update Map : Update Data.",
                                 u"Update Map : Update Data OK.",
                             }));
    // Eight updates in steps of 15 from 0, with the last one 100 rather than 105 so the window is
    // hidden.
    EXPECT_EQ(Overalls(), (std::vector<int>{0, 15, 30, 45, 60, 75, 90, 100}));
    EXPECT_EQ(Codes(), std::vector{NotifyCode::ProjectReload});
    EXPECT_TRUE(ui().Boxes().empty());
}

TEST_F(MaintenanceTest, FailedUpdateIoMapLeavesTheProjectAsItWas)
{
    {
        std::lock_guard lock(DataLock());
        // With two units the update command goes out twice before any map is read, and the dropped
        // reads fail the first map read.
        Project().configTable[cfg::MapUnits] = 2;  // two units: the second read fails half-way
        Project().userMap[3] = 0x1234;
        Project().filePath = u"/p.fpp";
    }
    // A full copy of the tables taken before the worker; the networks are copied separately and
    // compared only by their count.
    const ProjectTables before = Project();
    const auto networks = Project().networks;
    int reloads = 0;
    SetMapUpdateHooks({[&] { ++reloads; }});
    plc().SetDropOperation(op::ReadMap);
    EXPECT_FALSE(UpdateIoMapWorker());
    SetMapUpdateHooks({});
    ExpectFailure(u"Update Map : Read System Map Failed.\r\n Reason : Exch Data - Time Out Waiting Comm Port.");
    std::lock_guard lock(DataLock());
    const ProjectTables& after = Project();
    EXPECT_EQ(after.systemMap, before.systemMap);
    EXPECT_EQ(after.userMap, before.userMap);
    EXPECT_EQ(after.configTable, before.configTable);
    EXPECT_EQ(after.modified, before.modified);
    EXPECT_EQ(after.filePath, before.filePath);
    EXPECT_EQ(after.ladderCode, before.ladderCode);
    EXPECT_EQ(Project().networks.size(), networks.size());
    // Even on failure the hook runs once and ProjectReplaced is reported instead of ProjectReload,
    // so the editor shows the restored map.
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(Codes(), std::vector{NotifyCode::ProjectReplaced});
    EXPECT_EQ(Overalls().back(), 100);  // the progress window is gone
}

TEST_F(MaintenanceTest, UpdateIoMapWithMoreUnitsThanTheMapHolds)
{
    {
        std::lock_guard lock(DataLock());
        Project().configTable[cfg::MapUnits] = 40;
    }
    EXPECT_TRUE(UpdateIoMapWorker());
    std::lock_guard lock(DataLock());
    // 2640 words is 16 units of 165, so asking for 40 units does not grow the map past that size.
    EXPECT_EQ(Project().systemMap.size(), 2640u);
}

TEST_F(MaintenanceTest, WriteFlash)
{
    // A small program gives the flash a RAM image to take; the check then compares the flash with
    // that image.
    plc().WithState([](sim::PlcState& s) { return s.program = {0xF000, 0xA000}; });
    EXPECT_TRUE(WriteFlashWorker());
    EXPECT_TRUE(plc().WithState([](sim::PlcState& s) { return s.flash == s.RamImage(); }));
    EXPECT_EQ(OutputLines(), std::vector<std::u16string>{u"Write PLC Flash OK."});
    auto boxes = ui().Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"Write PLC Flash OK.");
    // Eleven updates in steps of 10: the start, Send, then Wait until index 9, the Check at 90,
    // and 100 to hide.
    EXPECT_EQ(Overalls(), (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    auto calls = ui().ProgressCalls();
    EXPECT_EQ(calls[0].text, u"Write PLC Flash.");
    EXPECT_EQ(calls[1].text, u"Write PLC Flash (Send).");
    EXPECT_EQ(calls[2].text, u"Write PLC Flash (Wait).");
    EXPECT_EQ(calls[9].text, u"Write PLC Flash (Check).");
    // Every call passes 100 as the step value, which keeps the step bar hidden throughout.
    for (const auto& c : calls)
        EXPECT_EQ(c.step, 100);  // no step bar
}

TEST(ClockSelection, RecordAndListsBothWays)
{
    // The record runs second, minute, hour, date, month, week day, year and one reserved byte, its
    // digits read as decimal numbers.
    const ClockBlock record = {0x59, 0x59, 0x23, 0x31, 0x12, 0x07, 0x99, 0x00};
    const ClockSelection s = SelectionFromClock(record);
    // The selection holds list positions, so the date 31 becomes item 30 and the month 12 becomes
    // item 11, in the order year, month, date, week day, hour, minute, second.
    EXPECT_EQ(s, (ClockSelection{99, 11, 30, 6, 23, 59, 59}));  // 23:59:59, 31 December, week day 07, year 99
    EXPECT_EQ(ClockFromSelection(s, 0x00), record);
    // The reserved eighth byte is never taken from the selection; it is always the second
    // argument.
    EXPECT_EQ(ClockFromSelection(s, 0xAB)[7], 0xAB);

    std::tm sunday{};
    sunday.tm_year = 2024 - 1900;
    sunday.tm_mon = 5;
    sunday.tm_mday = 2;
    // Sunday (tm_wday 0) maps to the last week-day item, 6, while tm_mon 5 stays 5 and tm_mday 2
    // becomes item 1.
    sunday.tm_wday = 0;
    sunday.tm_hour = 7;
    const ClockSelection auto1 = SelectionFromLocalTime(sunday);
    EXPECT_EQ(auto1.weekDay, 6);  // item "07"
    EXPECT_EQ(auto1.year, 24);
    EXPECT_EQ(auto1.month, 5);
    EXPECT_EQ(auto1.date, 1);
    std::tm old{};
    // tm_year 99 is 1999, and its year item is also 99; Monday (tm_wday 1) is item 0.
    old.tm_year = 99;
    old.tm_wday = 1;
    EXPECT_EQ(SelectionFromLocalTime(old).year, 99);
    EXPECT_EQ(SelectionFromLocalTime(old).weekDay, 0);
}

TEST_F(MaintenanceTest, SetPlcTimeSendsTheConfirmedRecordBack)
{
    test::LineScope scope;  // frames go to a scripted PLC; the port is only opened
    const test::Bytes record = {0x59, 0x59, 0x23, 0x31, 0x12, 0x07, 0x99, 0x00};
    test::Bytes getAnswer = {0x35, 0x08};
    getAnswer.insert(getAnswer.end(), record.begin(), record.end());
    // Answers are played back in the order the worker sends: first the answer to the time read,
    // carrying the record after its two leading bytes, then the one to the time write.
    scope.line.answers.push_back(test::Frame(1, getAnswer));
    scope.line.answers.push_back(test::Frame(1, {0x36, 0x00}));
    // The dialog confirms without change (and even tries to change the reserved byte).
    ui().clockAnswer = [](const ClockBlock& shown) {
        // The dialog gives back the same fields but 0x77 as the reserved byte.
        return std::optional<ClockBlock>(ClockFromSelection(SelectionFromClock(shown), 0x77));
    };
    EXPECT_TRUE(SetPlcTimeWorker());
    ASSERT_EQ(scope.line.sent.size(), 2u);
    EXPECT_EQ(scope.line.sent[0], test::Frame(1, {0x35, 0x00}));
    test::Bytes set = {0x36, 0x08};
    set.insert(set.end(), record.begin(), record.end());
    // The frame sent out carries the reserved byte 0x00 read from the PLC, not the dialog's 0x77.
    EXPECT_EQ(scope.line.sent[1], test::Frame(1, set));
    EXPECT_EQ(OutputLines(), std::vector<std::u16string>{u"Write PLC Time OK."});
}

TEST_F(MaintenanceTest, SetPlcTimeOnThePlc)
{
    const ClockSelection wanted{5, 2, 14, 1, 8, 30, 0};  // 2005-03-15 08:30:00, a Tuesday
    ui().clockAnswer = [&](const ClockBlock&) { return std::optional<ClockBlock>(ClockFromSelection(wanted, 0)); };
    EXPECT_TRUE(SetPlcTimeWorker());
    EXPECT_EQ(OutputLines(), std::vector<std::u16string>{u"Write PLC Time OK."});
    ASSERT_EQ(ui().Boxes().size(), 1u);
    EXPECT_EQ(ui().Boxes()[0].text, u"Write PLC Time OK.");
    EnterCommand();
    // The time is read back in a command session of its own; the week day and seconds are not
    // compared.
    const ClockSelection now = SelectionFromClock(pkg::GetTime(0));
    ExitCommand();
    EXPECT_EQ(now.year, 5);
    EXPECT_EQ(now.month, 2);
    EXPECT_EQ(now.date, 14);
    EXPECT_EQ(now.hour, 8);
    EXPECT_EQ(now.minute, 30);

    // Cancelled: nothing is said and no Set Time goes out.
    const auto before = Requests();
    // A null answer stands for a cancelled dialog; the worker still reports success.
    ui().clockAnswer = nullptr;
    EXPECT_TRUE(SetPlcTimeWorker());
    EXPECT_EQ(Requests() - before, 1u);  // Get Time only
    // Only the box and line from the first, confirmed write exist, so the cancel added neither.
    EXPECT_EQ(ui().Boxes().size(), 1u);
    EXPECT_EQ(OutputLines().size(), 1u);
    EXPECT_TRUE(IsLinkIdle());
}

TEST_F(MaintenanceTest, WriteConfigTable)
{
    {
        std::lock_guard lock(DataLock());
        Project().configTable[cfg::Port1Setting] = 0x4002;
        Project().configTable[cfg::Port1Extra] = 0x0301;
        Project().configTable[cfg::Port2Setting] = 0x2000;
        Project().configTable[cfg::Port2Extra] = 0x0A00;
        Project().configTable[cfg::InputRegisters] = 7;  // not written by this operation
    }
    auto before = Requests();
    EXPECT_TRUE(WriteConfigTableWorker(0));
    // With a time-out of 0 only the table read and write go out; with 25 a third package sets the
    // time-out.
    EXPECT_EQ(Requests() - before, 2u);  // read and write, no 0x47
    plc().WithState([](sim::PlcState& s) {
        EXPECT_EQ(s.config[cfg::Port1Setting], 0x4002);
        EXPECT_EQ(s.config[cfg::Port1Extra], 0x0301);
        EXPECT_EQ(s.config[cfg::Port2Setting], 0x2000);
        EXPECT_EQ(s.config[cfg::Port2Extra], 0x0A00);
        // 512 is the simulator's own value, kept because this operation never writes
        // InputRegisters.
        EXPECT_EQ(s.config[cfg::InputRegisters], 512);
        EXPECT_EQ(s.terminateTimeout, 0);
        return 0;
    });
    EXPECT_EQ(OutputLines(), std::vector<std::u16string>{u"Write Config Table OK."});
    EXPECT_EQ(Overalls(), (std::vector<int>{0, 100}));
    EXPECT_EQ(ui().ProgressCalls()[0].text, u"Write Config Table.");

    before = Requests();
    EXPECT_TRUE(WriteConfigTableWorker(25));
    EXPECT_EQ(Requests() - before, 3u);
    EXPECT_EQ(plc().WithState([](sim::PlcState& s) { return s.terminateTimeout; }), 25);

    plc().SetDropOperation(op::SetTerminateTimeout);
    EXPECT_FALSE(WriteConfigTableWorker(30));
    auto boxes = ui().Boxes();
    // The two writes that succeeded each left an OK box before it, so the failure is the third
    // box.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].text, u"Write Config Table Falied.\r\n Reason : Exch Data - Time Out Waiting Comm Port.");
    EXPECT_EQ(Overalls().back(), 100);
}

TEST_F(MaintenanceTest, WritePassword)
{
    const auto secret = PasswordWords("newpass1");
    const auto kvex = PasswordWords("KVEX");
    const auto projectBefore = Project().configTable;

    // Lengths are checked before any package.
    auto before = Requests();
    // A two-word old password and a three-word new one both fail the length check, and no package
    // is sent for either.
    EXPECT_FALSE(WritePasswordWorker({1, 2}, secret));
    ExpectFailure(u"Write Password Failed.\r\n Reason : Password Length Error.");
    EXPECT_FALSE(WritePasswordWorker({}, {1, 2, 3}));
    EXPECT_EQ(Requests(), before);

    // A wrong old password.
    EXPECT_FALSE(WritePasswordWorker(PasswordWords("nope"), secret));
    EXPECT_EQ(ui().Boxes().back().text, u"Write Password Failed.\r\n Reason : Password Error.");

    // The right one, and then none at all.
    EXPECT_TRUE(WritePasswordWorker(kvex, secret));
    auto stored = plc().WithState([](sim::PlcState& s) { return s.config; });
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(stored[cfg::Password + i], secret[i]);
    EXPECT_EQ(ui().Boxes().back().text, u"Write Password OK.");
    EXPECT_EQ(OutputLines().back(), u"Write Password OK.");
    // The PLC now holds secret, yet an empty old list is accepted here and writes kvex back.
    EXPECT_TRUE(WritePasswordWorker({}, kvex));
    stored = plc().WithState([](sim::PlcState& s) { return s.config; });
    EXPECT_EQ(stored[cfg::Password], kvex[0]);
    // The project keeps its own copy until the next log in.
    EXPECT_EQ(Project().configTable, projectBefore);
    EXPECT_TRUE(IsLinkIdle());
}

TEST_F(MaintenanceTest, WorkersThroughTheGatekeepersWhileOnline)
{
    ASSERT_TRUE(GoOnline());
    ASSERT_TRUE(WaitFor([this] { return HasLine(u"Log In PLC OK."); }));
    // Each Start returns at once; the test waits for the OK line and then for online-only again,
    // because a start is refused while another command holds the link.
    ASSERT_TRUE(StartWriteFlash());
    ASSERT_TRUE(WaitFor([this] { return HasLine(u"Write PLC Flash OK."); }));
    ASSERT_TRUE(WaitFor([] { return IsOnlineOnly(); }));
    ASSERT_TRUE(StartWriteConfigTable(0));
    ASSERT_TRUE(WaitFor([this] { return HasLine(u"Write Config Table OK."); }));
    ASSERT_TRUE(WaitFor([] { return IsOnlineOnly(); }));
    ASSERT_TRUE(StartWritePassword({}, PasswordWords("KVEX")));
    ASSERT_TRUE(WaitFor([this] { return HasLine(u"Write Password OK."); }));
    ASSERT_TRUE(WaitFor([] { return IsOnlineOnly(); }));
    ASSERT_TRUE(StartUpdateIoMap());
    ASSERT_TRUE(WaitFor([this] { return HasLine(u"Update Map : Update Data OK."); }));
    ASSERT_TRUE(WaitFor([] { return IsOnlineOnly(); }));
    // The dialog confirms the clock just as it was shown.
    ui().clockAnswer = [](const ClockBlock& b) { return std::optional<ClockBlock>(b); };
    ASSERT_TRUE(StartSetPlcTime());
    ASSERT_TRUE(WaitFor([this] { return HasLine(u"Write PLC Time OK."); }));
    ASSERT_TRUE(WaitFor([] { return IsOnlineOnly(); }));
    ASSERT_TRUE(GoOffline());
    JoinLinkThreads();
    EXPECT_TRUE(HasLine(u"Log Off PLC OK."));
    EXPECT_TRUE(IsLinkIdle());
}

TEST(ProgressModel, ShowAndHideRules)
{
    ProgressModel m;
    // Apply returns true only when the window goes from hidden to shown, which is when the caller
    // centres it.
    EXPECT_TRUE(m.Apply(u"Write PLC Flash.", 0, 100));  // shown, to be centred
    EXPECT_TRUE(m.visible);
    EXPECT_FALSE(m.stepVisible);
    // An empty text keeps the current one, and a step value under 100 makes the step bar visible.
    EXPECT_FALSE(m.Apply(u"", 30, 40));  // already shown; the text stays
    EXPECT_EQ(m.text, u"Write PLC Flash.");
    EXPECT_EQ(m.overall, 30);
    EXPECT_TRUE(m.stepVisible);
    EXPECT_EQ(m.step, 40);
    m.Apply(u"Write PLC Flash (Check).", 90, 100);
    EXPECT_EQ(m.text, u"Write PLC Flash (Check).");
    EXPECT_FALSE(m.stepVisible);
    // An overall value of 100 hides the window and clears text, overall and step, whatever the
    // other arguments.
    EXPECT_FALSE(m.Apply(u"Anything", 100, 20));  // hidden whatever the other values
    EXPECT_FALSE(m.visible);
    EXPECT_TRUE(m.text.empty());
    EXPECT_EQ(m.overall, 0);
    EXPECT_EQ(m.step, 0);
    // Since the window was hidden, this update shows it again and asks for centring once more.
    EXPECT_TRUE(m.Apply(u"", 5, 100));  // hidden before: centred again
}
