// A fault at every package step of sending an online edit to the PLC: the
// page selection, the deletion, the insertion and the length check a repeat
// starts with. The user's edit is never lost: the project keeps it exactly
// as the commit left it (file image, unsaved-changes mark, history). A
// change whose package arrived although its answer did not is found by the
// length check and not sent twice; the send then succeeds. A change that
// cannot be sent ends the online connection with one report, a line for
// every change not sent, and the PLC holding what did arrive.

#include <gtest/gtest.h>

#include <mutex>
#include <optional>

#include "core/link/online_changes.h"
#include "core/link/package.h"
#include "link/fault_walk.h"
#include "link/monitor_fixture.h"

using namespace korvex;
using test::Failed;
using test::Fault;
using test::FaultCase;
using test::NetworkBuilder;
using test::OnOperation;

namespace {

const std::u16string kUpdateFailed = u"Update Changes To PLC Failed.";
const std::u16string kNotSentDelete = u"    Not Sent To PLC : Delete Network 1.";
const std::u16string kNotSentInsert = u"    Not Sent To PLC : Insert Network 1.";

// What the PLC's program is once the send has ended.
enum class PlcAfter {
    Unchanged,  // nothing arrived
    Deleted,    // the removal of network 1 arrived, the insertion did not
    Edited,     // the whole edit arrived: the PLC's program is the project's
};

struct OnlineCase {
    FaultCase fault;
    PlcAfter plc;
};

// The online fixture with a PLC that logs every request and can chain a fault.
class LoggedPlcFixture : public test::MonitorFixture {
protected:
    void SetUp() override
    {
        MonitorFixture::SetUp();
        Settings().timeWait = 150;
        Settings().timeUpdatePageRetry = 1;  // one repeat per change
    }

    // A fresh PLC that logs every request and fires a chained fault.
    void StartLoggedPlc()
    {
        {
            std::lock_guard lock(logMutex_);
            log_.clear();
            chain_.reset();
        }
        sim::SimOptions o;
        o.log = [this](const std::string& line) { OnPlcLog(line); };
        StartPlc(o);
    }
    int Requests(uint8_t code)
    {
        const std::string name = ToUtf8(OperationName(code)) + ": ";
        std::lock_guard lock(logMutex_);
        return static_cast<int>(std::count_if(log_.begin(), log_.end(),
                                              [&](const std::string& l) { return l.rfind(name, 0) == 0; }));
    }
    // `fault` on every request of `code` once the PLC has lost a request of `after`.
    test::Inject AfterLost(uint8_t after, uint8_t code, Fault fault)
    {
        return [=, this](sim::PlcSimulator& plc) {
            plc.SetOperationFault(after, Fault::Drop);
            std::lock_guard lock(logMutex_);
            chain_ = Chain{ToUtf8(OperationName(after)) + ": dropped", code, fault};
        };
    }

private:
    struct Chain {
        std::string trigger;
        uint8_t code;
        Fault fault;
    };
    void OnPlcLog(const std::string& line)
    {
        std::optional<Chain> fire;
        {
            std::lock_guard lock(logMutex_);
            log_.push_back(line);
            if (chain_ && line == chain_->trigger)
                fire.swap(chain_);
        }
        if (fire)
            plc().SetOperationFault(fire->code, fire->fault);
    }

    std::mutex logMutex_;
    std::vector<std::string> log_;
    std::optional<Chain> chain_;
};

class OnlineChangeFaultTest : public test::FaultWalk<LoggedPlcFixture> {
protected:
    void GoOnlineAndLogIn()
    {
        const auto logIns = [this] {
            const auto lines = OutputLines();
            return std::count(lines.begin(), lines.end(), u"Log In PLC OK.");
        };
        const auto before = logIns();
        ASSERT_TRUE(GoOnline());
        ASSERT_TRUE(WaitFor([&] { return logIns() > before; }));
    }

    std::vector<uint16_t> PlcProgram()
    {
        return plc().WithState([](sim::PlcState& s) { return s.program; });
    }
    static std::vector<uint16_t> PlcFormOfProject()
    {
        std::lock_guard lock(DataLock());
        return PlcFormOf(Project().ladderCode);
    }
    int OkLines() const
    {
        const auto lines = OutputLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), u"Update Changes To PLC OK."));
    }

    void Walk(const std::vector<OnlineCase>& table);

    std::vector<uint16_t> plcBefore_, plcDeleted_;
    test::Image edited_{};
    bool onlineAfterSend_ = false;
};

void OnlineChangeFaultTest::Walk(const std::vector<OnlineCase>& table)
{
    std::vector<FaultCase> cases;
    for (const OnlineCase& c : table)
        cases.push_back(c.fault);

    test::WalkedOperation op;
    op.open = [this](const FaultCase&) {
        StartLoggedPlc();
        Load({NetworkBuilder().Contact(0, 0, u"10001").Coil(0, u"00001").Code(),
              NetworkBuilder().Contact(0, 0, u"10002").Coil(0, u"00002").Code()});
        {
            std::lock_guard lock(DataLock());
            Project().filePath = u"/projects/line.fpp";
            Project().modified = true;
            // What the PLC holds once only the removal of network 1 has arrived.
            std::vector<uint16_t> code = Project().ladderCode;
            const auto start = code.begin() + static_cast<long>(Project().networks.at(0).code.size());
            code.erase(start, start + static_cast<long>(Project().networks.at(1).code.size()));
            plcDeleted_ = PlcFormOf(code);
        }
        plcBefore_ = PlcProgram();
        ASSERT_EQ(plcBefore_, PlcFormOfProject());
        GoOnlineAndLogIn();
    };
    // The user replaces network 1 while online: a removal, then an insertion.
    op.run = [this] {
        const int oks = OkLines();
        CommitChange(Project(), 1, 1,
                     {std::make_shared<const Network>(
                         NetworkBuilder().Contact(0, 0, u"10003", true).Coil(0, u"00003").Build())});
        edited_ = test::ImageOfProject();
        EXPECT_EQ(edited_.changes, 1u);
        EXPECT_EQ(edited_.cursor, 1u);
        WaitForOnlineChanges();
        const bool sent = OkLines() > oks;
        onlineAfterSend_ = IsOnlineOnly();
        if (sent) {
            Offline();
        } else {
            // A failed send ends the connection by itself.
            EXPECT_TRUE(WaitFor([] { return IsLinkIdle(); }));
            if (!IsLinkIdle())
                GoOffline();
            JoinLinkThreads();
        }
        return sent;
    };
    // The edit stays in the project, whatever became of it on the way.
    op.kept = [this] { return edited_; };
    op.reportIsLast = false;
    op.then = [this, &table](const FaultCase& c, const test::Outcome& outcome) {
        const PlcAfter after = table[outcome.index].plc;
        const auto has = [&](const std::u16string& line) {
            return std::count(outcome.lines.begin(), outcome.lines.end(), line) == 1;
        };
        switch (after) {
        case PlcAfter::Unchanged:
            EXPECT_EQ(PlcProgram(), plcBefore_);
            break;
        case PlcAfter::Deleted:
            EXPECT_EQ(PlcProgram(), plcDeleted_);
            break;
        case PlcAfter::Edited:
            EXPECT_EQ(PlcProgram(), PlcFormOfProject());
            break;
        }
        if (c.succeeds) {
            EXPECT_TRUE(onlineAfterSend_);  // the connection goes on
        }
        EXPECT_EQ(has(kNotSentDelete), after == PlcAfter::Unchanged);
        EXPECT_EQ(has(kNotSentInsert), after != PlcAfter::Edited);
        EXPECT_EQ(has(u"Update Changes To PLC OK."), c.succeeds);
        EXPECT_TRUE(has(u"Log Off PLC OK."));  // after a failure, at the connection's next yield
        EXPECT_EQ(LastPage(), -1);
        if (after != PlcAfter::Edited) {
            // The project stays ahead of the PLC, and the next log in says so.
            plc().SetOperationFault(-1, Fault::Drop);
            const auto differs = [this] {
                const auto lines = OutputLines();
                return std::count(lines.begin(), lines.end(), u"the program in the PLC differs from the project");
            };
            const auto before = differs();
            GoOnlineAndLogIn();
            EXPECT_TRUE(WaitFor([&] { return differs() > before; }));
            Offline();
        }
    };
    FaultWalk::Walk(cases, op);
}

}  // namespace

TEST_F(OnlineChangeFaultTest, EveryPackageStepOfAReplacedNetwork)
{
    std::vector<OnlineCase> table;
    for (Fault f : test::kEveryFault) {
        const std::string kind = test::NameOf(f);
        const std::u16string failure = Failed(kUpdateFailed, test::ReasonOf(f));
        const bool lost = f == Fault::Drop;
        // Selecting the page changes nothing in the PLC: the repeat selects again and fails again.
        table.push_back({{"page selection " + kind, OnOperation(op::SetLadderCurrentPage, f), {}, failure, false,
                          true, {op::DeleteLadderCode, op::InsertLadderCode}},
                         PlcAfter::Unchanged});
        // Only a lost request is a lost change; any answer means it arrived.
        table.push_back({{"deletion " + kind, OnOperation(op::DeleteLadderCode, f), {}, lost ? failure : u"", false,
                          true, lost ? std::vector<uint8_t>{op::InsertLadderCode} : std::vector<uint8_t>{}, !lost},
                         lost ? PlcAfter::Unchanged : PlcAfter::Edited});
        table.push_back({{"insertion " + kind, OnOperation(op::InsertLadderCode, f), {}, lost ? failure : u"", false,
                          true, {}, !lost},
                         lost ? PlcAfter::Deleted : PlcAfter::Edited});
        // The repeat after a lost deletion cannot learn whether it arrived.
        table.push_back({{"length check " + kind, AfterLost(op::DeleteLadderCode, op::ReadConfigTable, f), {},
                          failure, false, true, {op::InsertLadderCode}},
                         PlcAfter::Unchanged});
    }
    ASSERT_EQ(table.size(), 12u);
    Walk(table);
}
