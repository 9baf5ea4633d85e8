// Online monitoring against the simulated PLC running a program: the views'
// marks, the page and reference steps with their batching and retries, the
// live values and decoded power flow they bring, reference writes, the
// program check before monitoring and the end of a connection whose PLC
// falls silent.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "core/common/text_conv.h"
#include "core/common/view_options.h"
#include "core/edit/change_engine.h"
#include "core/edit/memory_registration.h"
#include "core/link/highlight.h"
#include "core/link/live_value.h"
#include "core/link/monitor_cache.h"
#include "core/link/monitoring_loop.h"
#include "core/link/online_changes.h"
#include "core/link/online_connection.h"
#include "core/link/package.h"
#include "core/link/package_builders.h"
#include "core/link/program_check.h"
#include "core/link/write_reference.h"
#include "link/ladder_builder.h"
#include "link/monitor_fixture.h"

using namespace korvex;
using korvex::test::ErrorOf;
using test::NetworkBuilder;

namespace {

class MonitoringTest : public test::MonitorFixture {};

}  // namespace

TEST_F(MonitoringTest, DrivenInputsShowAsCoilsTimersAndCountersInTheCaches)
{
    StartPlc();
    Load({NetworkBuilder().Contact(0, 0, u"10001").Coil(0, u"00001").Code(),
          NetworkBuilder()
              .Contact(0, 0, u"10001")
              .Block(1, 0, 1, {u"#20", u"40001", u"#0"})
              .Coil(0, u"00002")
              .Code(),
          NetworkBuilder()
              .Contact(0, 0, u"10002")
              .Contact(0, 1, u"10003")
              .Block(1, 0, 8, {u"#3", u"40002"})
              .Coil(0, u"00003")
              .Code()});
    Watch({u"00001", u"00002", u"00003", u"40001", u"40002"}, {0});
    ASSERT_TRUE(Online());

    // Nothing is powered beyond the rail yet: the page decodes, the coil is OFF.
    ASSERT_TRUE(WaitFor([&] { return Shown(u"00001") == u"OFF"; }));
    EXPECT_FALSE(HasLine(Text(msg::ProgramDiffers)));  // monitoring runs: the check is behind it
    ASSERT_TRUE(WaitFor([&] { return Page(0).has_value(); }));
    EXPECT_FALSE(Page(0)->cell(kCoilColumn, 0) & highlight::On);

    SetInput(u"10001", true);
    EXPECT_TRUE(WaitFor([&] { return Shown(u"00001") == u"ON"; }));
    EXPECT_TRUE(WaitFor([&] {
        auto p = Page(0);
        return p && (p->cell(0, 0) & highlight::On) && (p->cell(kCoilColumn, 0) & highlight::On);
    }));
    // The timer counts up in the cache until it is done.
    EXPECT_TRUE(WaitFor([&] {
        const auto v = Shown(u"40001");
        return v != u"0" && v.find(u'-') == std::u16string::npos;
    }));
    EXPECT_TRUE(WaitFor([&] { return Shown(u"40001") == u"20" && Shown(u"00002") == u"ON"; }));

    // Three rising edges at the counter.
    for (int k = 1; k <= 3; ++k) {
        SetInput(u"10002", true);
        ASSERT_TRUE(WaitForPlc([k](sim::PlcState& s) { return s.image.holdingRegisters[1] == k; }));
        SetInput(u"10002", false);
        ASSERT_TRUE(WaitForPlc([](sim::PlcState& s) {
            // A scan has seen the input OFF: no power into column 1 of the counter's network.
            return s.highlight.count(3) && !(s.highlight[3][11] & 0x0100);
        }));
    }
    EXPECT_TRUE(WaitFor([&] { return Shown(u"40002") == u"3" && Shown(u"00003") == u"ON"; }));

    // A forced input keeps the value written to it: reset the counter through 10003.
    EXPECT_TRUE(ForceReferenceWorker(u"10003", 0));
    EXPECT_TRUE(WriteReferenceWorker(u"10003", u"1", 0));
    SetInput(u"10003", false);  // the field cannot move a forced input
    EXPECT_TRUE(WaitFor([&] { return Shown(u"40002") == u"0" && Shown(u"00003") == u"OFF"; }));
    EXPECT_TRUE(plc().WithState([](sim::PlcState& s) { return (s.image.inputs[0] & 4) != 0; }));
    Offline();
    EXPECT_TRUE(ui().Boxes().empty());
    EXPECT_EQ(Shown(u"00001"), u"");  // offline: no value at all
}

TEST_F(MonitoringTest, ReferenceStepsBatchAtMost128BytesBeforeAnItem)
{
    StartLoggingPlc();
    OpenPort();
    plc().WithState([](sim::PlcState& s) { return s.image.coils[2] = 0x0005; });  // coils 33 and 35

    struct Case {
        ReferenceKind kind;
        uint32_t first;
        int count;
        std::vector<size_t> packageBytes;
    };
    const Case cases[] = {
        {ReferenceKind::Coil, 1, 34, {132, 4}},
        {ReferenceKind::HoldingRegister, 1, 66, {130, 2}},
        {ReferenceKind::Coil, 1, 33, {132}},
        {ReferenceKind::InputRegister, 10, 65, {130}},
    };
    for (const auto& c : cases) {
        ClearAllWanted();
        TakePlcLog();
        for (int k = 0; k < c.count; ++k)
            MonitorRecord(*MonitorIndex(c.kind, c.first + static_cast<uint32_t>(k))).wanted = 1;
        size_t position = 0;
        std::vector<size_t> sizes;
        for (;;) {
            const auto batch = NextReferenceBatch(position);
            sizes.push_back(batch.size() * (IsBitRecord(batch.front()) ? 4 : 2));
            if (!MonitorReferenceStep(position))
                break;
        }
        EXPECT_EQ(sizes, c.packageBytes);
        const std::vector<std::string> log = TakePlcLog();
        ASSERT_EQ(log.size(), c.packageBytes.size());
        for (size_t i = 0; i < log.size(); ++i)
            EXPECT_NE(log[i].find(": " + std::to_string(c.packageBytes[i]) + " -> "), std::string::npos) << log[i];
    }
    // The answers went into the records: coil 33 is bit 0 of its word, not forced.
    const MonitorValue coil33 = RequestReference(*MonitorIndex(ReferenceKind::Coil, 33));
    EXPECT_TRUE(coil33.fresh);
    EXPECT_EQ(coil33.value, 0x0005);
    EXPECT_EQ(coil33.second, 0xFFFF);
    EXPECT_FALSE(RequestReference(*MonitorIndex(ReferenceKind::Coil, 50)).fresh);  // never wanted
}

TEST_F(MonitoringTest, PageStepsSkipMissingPagesReuseTheSelectionAndRetry)
{
    StartLoggingPlc();
    Load({NetworkBuilder().Contact(0, 0, u"10001").Coil(0, u"00001").Code()});  // two networks with the empty one
    OpenPort();
    // The operation names of the packages since the last call.
    auto packages = [&] {
        std::vector<std::string> names;
        for (const auto& line : TakePlcLog())
            names.push_back(line.substr(0, line.find(':')));
        return names;
    };
    const std::string set = "#0AH|Set Ladder Current Page", get = "#1BH|Get Ladder Current Page";

    // A page beyond the last network is cleared without a package.
    ClearAllWanted();
    MarkPage(5);
    size_t position = 0;
    EXPECT_TRUE(MonitorPageStep(position));
    EXPECT_FALSE(PageWanted(5));
    EXPECT_TRUE(packages().empty());

    // The first read selects the page; the next one finds it selected.
    MarkPage(1);
    position = 0;
    EXPECT_FALSE(MonitorPageStep(position));
    EXPECT_EQ(packages(), (std::vector<std::string>{set, get}));
    EXPECT_EQ(LastPage(), 1);
    MarkPage(1);
    position = 0;
    MonitorPageStep(position);
    EXPECT_EQ(packages(), (std::vector<std::string>{get}));
    EXPECT_EQ(plc().WithState([](sim::PlcState& s) { return s.currentPage; }), 2);

    // Failed reads: warned as group operations, retried with a new selection, then given up.
    View().showLinkWarnings = true;
    plc().SetDropOperation(op::GetLadderCurrentPage);
    auto groupWarnings = [&] {
        std::vector<std::u16string> groups;
        for (const auto& l : OutputLines())
            if (l.find(u"Group Operation Failed.") != std::u16string::npos)
                groups.push_back(l);
        return groups;
    };
    Settings().timeUpdatePageRetry = 0;
    MarkPage(1);
    position = 0;
    EXPECT_EQ(ErrorOf([&] { MonitorPageStep(position); }), u"Exch Data - Time Out Waiting Comm Port.");
    EXPECT_EQ(packages(), (std::vector<std::string>{get}));
    EXPECT_EQ(groupWarnings(), (std::vector<std::u16string>{u"    Warning : [1.0] Group Operation Failed."}));
    Settings().timeUpdatePageRetry = 1;
    MarkPage(1);
    position = 0;
    EXPECT_NE(ErrorOf([&] { MonitorPageStep(position); }), u"(no error)");
    // Attempt 0 finds the page selected; attempt 1 selects it again.
    EXPECT_EQ(packages(), (std::vector<std::string>{get, set, get}));
    EXPECT_EQ(groupWarnings(), (std::vector<std::u16string>{u"    Warning : [1.0] Group Operation Failed.",
                                                            u"    Warning : [1.0] Group Operation Failed.",
                                                            u"    Warning : [1.1] Group Operation Failed."}));
}

TEST_F(MonitoringTest, StaleOrMalformedHighlightWordsShowAsStale)
{
    StartPlc();
    Load({NetworkBuilder().Contact(0, 0, u"10001").Coil(0, u"00001").Code()}, false);
    OpenPort();
    const Network net = Project().networks.at(0);
    // The PLC (stopped, so its words stay) answers words whose first word is not below their count.
    plc().WithState([](sim::PlcState& s) { return s.highlight[1] = {5, 0x0100}; });
    {
        std::lock_guard lock(StateLock());
        Link().onlineActive = true;  // the page request answers only online
    }
    MarkPage(0);
    size_t position = 0;
    MonitorPageStep(position);
    const auto words = RequestPageData(0, 0);
    EXPECT_EQ(words, (std::vector<uint16_t>{5, 0x0100}));
    EXPECT_FALSE(DecodeHighlight(words, net));
    // Good words decode; once old, the request itself says stale.
    const std::vector<uint16_t> good = {12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x7F00};
    StorePage(0, good, TickCount());
    EXPECT_TRUE(DecodeHighlight(RequestPageData(0, 0), net));
    StorePage(0, good, TickCount() - static_cast<uint32_t>(Settings().timeUpdateError));
    EXPECT_EQ(RequestPageData(0, 0), std::vector<uint16_t>{kPageStale});
    EXPECT_FALSE(DecodeHighlight(RequestPageData(0, 0), net));
    std::lock_guard lock(StateLock());
    Link().onlineActive = false;
}

TEST_F(MonitoringTest, AProgramThatDiffersIsSaidBeforeMonitoringStarts)
{
    StartPlc();
    // Same length, one word different: the blocks are compared, not only the length.
    Load({NetworkBuilder().Contact(0, 0, u"10001").Coil(0, u"00001").Code(),
          NetworkBuilder().Contact(0, 0, u"10002").Block(1, 0, 20, {u"40010"}, 5).Code()});
    OpenPort();
    EXPECT_TRUE(PlcProgramMatchesProject());
    plc().WithState([](sim::PlcState& s) { return s.program[3] ^= 1; });
    EXPECT_FALSE(PlcProgramMatchesProject());
    Port().Close();
    ASSERT_TRUE(Online());
    // Said after the log in, once the program has been read.
    EXPECT_TRUE(WaitFor([this] { return HasLine(u"the program in the PLC differs from the project"); }));
    EXPECT_TRUE(IsOnlineOnly());  // monitoring still starts
    Offline();
}

TEST_F(MonitoringTest, WritesOfValuesFormatsAndForcesReachThePlc)
{
    StartLoggingPlc();
    Load({});
    ASSERT_TRUE(Online());
    struct Case {
        const char16_t* ref;
        const char16_t* text;
        uint8_t choice;
        std::vector<uint16_t> holding;  // 40010 onward afterwards
    };
    const Case cases[] = {
        {u"40010", u"1234", 0, {1234}},
        {u"40010", u"0", 14, {0x8000, 0x0000}},
        {u"40010", u"ABC", 17, {0x4241, 0x0043}},
        {u"40010", u"65538", 4, {0x0001, 0x0002}},
        {u"40010", u"40001", 18, {0x4500}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(WriteReferenceWorker(c.ref, c.text, c.choice));
        const auto regs = plc().WithState([](sim::PlcState& s) {
            return std::vector<uint16_t>(s.image.holdingRegisters.begin() + 9, s.image.holdingRegisters.begin() + 11);
        });
        for (size_t i = 0; i < c.holding.size(); ++i)
            EXPECT_EQ(regs[i], c.holding[i]) << std::u16string(c.text).size();
    }
    EXPECT_TRUE(WriteReferenceWorker(u"00005", u"ON", 0));
    // Each write made is named in the output pane.
    EXPECT_TRUE(HasLine(u"Write 00005 = ON"));
    EXPECT_TRUE(HasLine(u"Write 40010 = ABC"));
    // Text that does not parse, and empty text in any format, write nothing
    // and say nothing: an empty edit of a coil is no force.
    const std::string writeName = ToUtf8(OperationName(op::WriteReference)) + ": ";
    auto writesLogged = [&] {
        const auto log = TakePlcLog();
        return std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(writeName, 0) == 0; });
    };
    ASSERT_GT(writesLogged(), 0);  // the writes above are seen in the log
    const auto lines = OutputLines().size();
    EXPECT_FALSE(WriteReferenceWorker(u"00005", u"on", 0));
    EXPECT_FALSE(WriteReferenceWorker(u"40010", u"x", 0));
    for (uint8_t choice : {0, 1})
        EXPECT_FALSE(WriteReferenceWorker(u"00005", u"", choice));
    EXPECT_FALSE(WriteReferenceWorker(u"40010", u"", 17));
    EXPECT_FALSE(StartWriteReference(u"00005", u"", 0));
    EXPECT_EQ(writesLogged(), 0);
    EXPECT_EQ(OutputLines().size(), lines);
    EXPECT_EQ(plc().WithState([](sim::PlcState& s) { return s.image.coilForce[0] & 0x10; }), 0x10);
    EXPECT_EQ(plc().WithState([](sim::PlcState& s) { return s.image.holdingRegisters[9]; }), 0x4500);
    // A force is asked for by name.
    EXPECT_TRUE(ForceReferenceWorker(u"00005", 0));
    EXPECT_TRUE(HasLine(u"Write 00005 = Enable Force"));
    EXPECT_EQ(plc().WithState([](sim::PlcState& s) { return s.image.coils[0] & 0x10; }), 0x10);
    EXPECT_EQ(plc().WithState([](sim::PlcState& s) { return s.image.coilForce[0] & 0x10; }), 0);
    EXPECT_EQ(writesLogged(), 1);
    const auto forced = plc().Stats().requests;
    // A failed write is reported; the connection stays.
    plc().SetDropOperation(op::WriteReference);
    EXPECT_FALSE(WriteReferenceWorker(u"40010", u"1", 0));
    EXPECT_TRUE(HasLine(u"Write Reference Failed.\r\n Reason : Exch Data - Time Out Waiting Comm Port."));
    EXPECT_GT(plc().Stats().requests, forced);
    EXPECT_TRUE(IsOnlineOnly());
    Offline();
}

class OnlineEditTest : public test::MonitorFixture {
protected:
    void SetUp() override
    {
        MonitorFixture::SetUp();
        // The page the link claims the PLC shows, as each change reports its
        // success: still in command mode there, so the monitoring loop cannot
        // have selected a page again since the change forgot it.
        previous_ = SetUiNotifySink([this](auto code, const NotifyArg& arg) {
            if (arg.isText && arg.text == u"Update Changes To PLC OK.")
                lastPageAtOk_ = LastPage();
            previous_(code, arg);
        });
    }
    void TearDown() override
    {
        SetUiNotifySink(previous_);
        MonitorFixture::TearDown();
    }
    std::vector<uint16_t> PlcProgram()
    {
        return plc().WithState([](sim::PlcState& s) { return s.program; });
    }
    std::vector<uint16_t> ProjectAsDownloaded()
    {
        std::lock_guard lock(DataLock());
        return PlcFormOf(Project().ladderCode);
    }
    // The PLC's program equals the project's once the change has gone out.
    void ExpectInStep(const char* what)
    {
        SCOPED_TRACE(what);
        WaitForOnlineChanges();
        EXPECT_EQ(PlcProgram(), ProjectAsDownloaded());
        EXPECT_EQ(lastPageAtOk_.load(), -1);
    }
    UiNotifySink previous_;
    std::atomic<int> lastPageAtOk_{99};
    static NetworkPtr Net(NetworkBuilder b) { return std::make_shared<const Network>(b.Build()); }
    int OkLines()
    {
        int n = 0;
        for (const auto& l : OutputLines())
            n += l == u"Update Changes To PLC OK.";
        return n;
    }
};

TEST_F(OnlineEditTest, CommitsUndoAndRedoKeepThePlcProgramThatOfTheProject)
{
    StartPlc();
    Load({NetworkBuilder().Contact(0, 0, u"10001").Coil(0, u"00001").Code()});
    Watch({u"00002", u"40010"}, {1});
    ASSERT_TRUE(Online());

    // A network with a pulse block inserted while the PLC runs: it runs at once.
    Commit(1, 0,
                 {Net(NetworkBuilder()
                          .Contact(0, 0, u"10002")
                          .Block(1, 0, 20, {u"40010"}, 0)
                          .Contact(0, 1, u"10002")
                          .Coil(1, u"00002"))});
    ExpectInStep("insert");
    SetInput(u"10002", true);
    EXPECT_TRUE(WaitFor([&] { return Shown(u"00002") == u"ON" && Shown(u"40010") == u"1"; }));
    EXPECT_TRUE(WaitFor([&] {
        auto p = Page(1);
        return p && (p->cell(kCoilColumn, 1) & highlight::On);
    }));
    EXPECT_EQ(Shown(u"40010"), u"1");  // the pulse block stepped once
    // A replacement is a removal and an insertion.
    Commit(0, 1, {Net(NetworkBuilder().Contact(0, 0, u"10001", true).Coil(0, u"00003"))});
    ExpectInStep("replace");
    ASSERT_TRUE(Undo());
    ExpectInStep("undo replace");
    ASSERT_TRUE(Undo());
    ExpectInStep("undo insert");
    ASSERT_TRUE(Redo());
    ExpectInStep("redo insert");
    ASSERT_TRUE(Redo());
    ExpectInStep("redo replace");
    EXPECT_EQ(OkLines(), 6);

    // An answer lost on its way back: the change arrived, so it is not sent twice.
    plc().SetOperationFault(op::InsertLadderCode, sim::PlcSimulator::OperationFault::Corrupt);
    Commit(0, 0, {Net(NetworkBuilder().Contact(0, 0, u"10004").Coil(0, u"00004"))});
    ExpectInStep("lost answer");
    plc().SetOperationFault(-1, sim::PlcSimulator::OperationFault::Corrupt);
    EXPECT_EQ(OkLines(), 7);
    EXPECT_TRUE(IsOnlineOnly());
    Offline();
    EXPECT_TRUE(ui().Boxes().empty());

    // Read back over the link, as an upload would.
    OpenPort();
    EXPECT_TRUE(PlcProgramMatchesProject());
}

TEST_F(OnlineEditTest, AChangeThatCannotBeSentEndsTheConnectionAndSaysWhich)
{
    StartPlc();
    Load({NetworkBuilder().Contact(0, 0, u"10001").Coil(0, u"00001").Code(),
          NetworkBuilder().Contact(0, 0, u"10002").Coil(0, u"00002").Code()});
    ASSERT_TRUE(Online());
    Settings().timeUpdatePageRetry = 1;
    View().showLinkWarnings = true;
    plc().SetDropOperation(op::DeleteLadderCode);
    // Replacing network 1: its removal cannot be sent, so neither can the insertion after it.
    Commit(1, 1, {Net(NetworkBuilder().Contact(0, 0, u"10003").Coil(0, u"00003"))});
    WaitForOnlineChanges();
    JoinLinkThreads();
    EXPECT_TRUE(IsLinkIdle());
    const std::u16string failure =
        u"Update Changes To PLC Failed.\r\n Reason : Exch Data - Time Out Waiting Comm Port.";
    EXPECT_TRUE(HasLine(failure));
    EXPECT_TRUE(HasLine(u"    Not Sent To PLC : Delete Network 1."));
    EXPECT_TRUE(HasLine(u"    Not Sent To PLC : Insert Network 1."));
    EXPECT_TRUE(HasLine(u"    Warning : [1.0] Group Operation Failed."));
    EXPECT_TRUE(HasLine(u"    Warning : [1.1] Group Operation Failed."));
    EXPECT_TRUE(HasLine(u"Log Off PLC OK."));  // the connection ended at its next yield
    ASSERT_EQ(ui().Boxes().size(), 1u);
    EXPECT_EQ(ui().Boxes()[0].text, failure);
    // The PLC kept its program; the project has the change.
    EXPECT_NE(PlcProgram(), ProjectAsDownloaded());
}

// A full program takes about a minute to read at 19200 bit/s. The check runs
// inside the monitoring loop a few blocks at a time: live values come at
// once, and going offline ends the connection within one cycle instead of
// waiting for the rest of the program.
TEST_F(MonitoringTest, ProgramCheckOfAFullProgramHoldsNeitherMonitoringNorGoingOffline)
{
    const std::string readCode = ToUtf8(OperationName(op::ReadLadderCode)) + ":";
    auto blocks = [&] { return CountPlcLog(readCode); };
    sim::SimOptions o;
    o.baud = 19200;
    StartLoggingPlc(o);
    // Seven rows of ten contacts and a coil each: 600 such networks come near a full memory.
    NetworkBuilder full;
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 10; ++x)
            full.Contact(x, y, u"10001");
        full.Coil(y, u"00001");
    }
    const std::vector<uint16_t> network = full.Code();
    std::vector<std::vector<uint16_t>> networks(40000 / network.size(), network);
    Load(networks);
    size_t words = 0;
    {
        std::lock_guard lock(DataLock());
        words = Project().ladderCode.size();
    }
    ASSERT_GT(words, 39000u);
    const int minimumBlocks = static_cast<int>(words / 127);  // no answer carries more than 127 words

    Watch({u"00001"}, {0});
    ASSERT_TRUE(Online());
    ASSERT_TRUE(WaitFor([&] { return Shown(u"00001") == u"OFF"; }));
    EXPECT_LT(blocks(), minimumBlocks / 4) << "values waited for the program check";

    const int atRequest = blocks();
    Offline();
    // One cycle's share of blocks at most, far from the whole program.
    EXPECT_LE(blocks() - atRequest, 8);
    EXPECT_FALSE(HasLine(Text(msg::ProgramDiffers)));
}

// The ladder view asks for page data while it paints; with a worker holding
// DataLock the request answers "stale" at once instead of waiting.
TEST_F(MonitoringTest, PageRequestNeverWaitsForTheProjectLock)
{
    StartPlc();
    Load({NetworkBuilder().Contact(0, 0, u"10001").Coil(0, u"00001").Code()});
    {
        std::lock_guard lock(StateLock());
        Link().onlineActive = true;
    }
    StorePage(0, {2, 0, 0}, TickCount());
    EXPECT_EQ(RequestPageData(0, 0), (std::vector<uint16_t>{2, 0, 0}));

    std::promise<void> held, release;
    std::thread worker([&] {
        std::lock_guard lock(DataLock());
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    auto answer = std::async(std::launch::async, [] { return RequestPageData(0, 0); });
    const bool answered = answer.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    release.set_value();
    worker.join();
    ASSERT_TRUE(answered) << "the page request waited for DataLock";
    EXPECT_EQ(answer.get(), std::vector<uint16_t>{kPageStale});
    // The painting thread may hold the lock itself: then it answers as usual.
    {
        std::lock_guard lock(DataLock());
        EXPECT_EQ(RequestPageData(0, 0), (std::vector<uint16_t>{2, 0, 0}));
    }
    std::lock_guard lock(StateLock());
    Link().onlineActive = false;
}

// What a long run is judged by: every round of the monitoring loop counts
// one cycle, and every exchange lost or damaged on the line and then read
// again on a retry counts one recovery, whether the package retried it
// (Read Config Table, Read Reference) or the page step did.
TEST_F(MonitoringTest, LostAndDamagedAnswersCountAsRecoveriesAndRoundsAsCycles)
{
    struct Case {
        const char* name;
        int dropEvery, corruptEvery;
    };
    const Case cases[] = {{"lost answers", 5, 0}, {"damaged answers", 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mutex logMutex;
        int faulted = 0, configsAnswered = 0;
        const std::string readConfig = ToUtf8(OperationName(op::ReadConfigTable)) + ":";
        sim::SimOptions o;
        o.log = [&](const std::string& line) {
            std::lock_guard lock(logMutex);
            const bool bad = line.ends_with(": dropped") || line.ends_with("(bad CRC)");
            faulted += bad;
            configsAnswered += !bad && line.rfind(readConfig, 0) == 0;
        };
        StartPlc(o);
        Load({NetworkBuilder().Contact(0, 0, u"10001").Coil(0, u"00001").Code()});
        Watch({u"10001", u"00001", u"40001"}, {0});
        View().showLinkWarnings = true;
        ASSERT_TRUE(Online());
        EXPECT_EQ(Link().recoveries, 0u);

        plc().SetDropEvery(c.dropEvery);
        plc().SetCorruptEvery(c.corruptEvery);
        ASSERT_TRUE(WaitFor([&] { return Link().recoveries >= 4; }, 30));
        plc().SetDropEvery(0);
        plc().SetCorruptEvery(0);
        // A retry in flight ends within a time-out; two more rounds settle it.
        const uint32_t settled = Link().monitorCycles + 2;
        ASSERT_TRUE(WaitFor([&] { return Link().monitorCycles >= settled; }));
        Offline();

        // Faults a request apart never meet on one exchange: each was retried
        // once. They met more than one operation of the round.
        int warnings = 0;
        std::set<std::u16string> operations;
        for (const auto& line : OutputLines()) {
            if (line == u"Log In PLC OK.") {
                warnings = 0;  // the lines of this case only
                operations.clear();
            }
            if (line.starts_with(u"    Warning : [0.0] [")) {
                ++warnings;
                operations.insert(line.substr(0, line.find(u']', 21)));
            }
        }
        EXPECT_GE(operations.size(), 2u);
        std::lock_guard lock(logMutex);
        EXPECT_EQ(Link().recoveries, static_cast<uint32_t>(faulted));
        EXPECT_EQ(warnings, faulted);
        // Every round starts with the configuration table. The log in and the
        // program check read it once each, and going offline cut the last
        // round short.
        EXPECT_EQ(Link().monitorCycles, static_cast<uint32_t>(configsAnswered - 3));
        EXPECT_TRUE(ui().Boxes().empty());

        TearDown();
        SetUp();
    }
}

// The simulator's pseudo-terminal goes away under an open port, as a pulled
// adapter: the failure keeps its own text and names the device and the reason.
TEST_F(MonitoringTest, WriteOverALostLineNamesTheDeviceAndReason)
{
    StartPlc();
    OpenPort();
    const std::u16string device = FromUtf8(Settings().device);
    plc().Stop();
    const std::u16string error = ErrorOf([] { pkg::WriteReference({0x4009, 1, 0}); });
    EXPECT_EQ(error, u"Exch Data - Send Data Error. (" + device + u": Input/output error)");
}
