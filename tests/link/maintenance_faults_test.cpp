// A fault at every package step of the maintenance operations that change
// something: the I/O map update, the configuration write and the password
// write. Each fault kind (lost answer, damaged CRC, another station) at
// each step fails the operation with that step's text, once, and leaves the
// open project as it was: its file image, unsaved-changes mark and history.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/link/link_modes.h"
#include "core/link/maintenance.h"
#include "core/link/package.h"
#include "core/plcconfig/config_table.h"
#include "link/fault_walk.h"
#include "link/transfer_fixture.h"

using namespace korvex;
using test::Append;
using test::EveryFault;
using test::Failed;
using test::FaultCase;

namespace {

bool Holds(const std::vector<uint8_t>& codes, uint8_t code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

class MaintenanceFaultTest : public test::FaultWalk<test::TransferTest> {
protected:
    void TearDown() override
    {
        SetMapUpdateHooks({});
        FaultWalk::TearDown();
    }

    // The full project with an editing history, against a fresh PLC.
    test::WalkedOperation Operation(std::function<bool()> run)
    {
        test::WalkedOperation op;
        op.open = [this](const FaultCase&) {
            RestartPlc();
            LoadFullProject();
            EditProgram();
            reloads_ = 0;
        };
        // The PLC's table as the fault left it, just before the operation.
        op.run = [this, run = std::move(run)] {
            plcConfig_ = PlcConfig();
            return run();
        };
        return op;
    }
    std::vector<uint16_t> PlcConfig()
    {
        return Plc([](sim::PlcState& s) { return std::vector<uint16_t>(s.config.begin(), s.config.end()); });
    }
    // A write that never went out leaves the PLC's table as it was.
    void ExpectPlcTableKeptWhenUnwritten(const FaultCase& c)
    {
        if (Holds(c.notSent, op::WriteConfigTable)) {
            EXPECT_EQ(PlcConfig(), plcConfig_);
        }
    }

    std::vector<uint16_t> plcConfig_;
    int reloads_ = 0;
};

void SetPassword(sim::PlcSimulator& plc, const char* password)
{
    const auto words = PasswordWords(password);
    plc.WithState([&](sim::PlcState& s) {
        for (int i = 0; i < 4; ++i)
            s.config[cfg::Password + i] = words[i];
    });
}

}  // namespace

// Two map units: four blocks of the system map, then four of the user map.
// The waits and the data update send nothing, so no fault reaches them.
TEST_F(MaintenanceFaultTest, EveryUpdateIoMapStep)
{
    const std::u16string send = u"Update Map : Send Update Command Failed.";
    const std::u16string system = u"Update Map : Read System Map Failed.";
    const std::u16string user = u"Update Map : Read User Map Failed.";
    std::vector<FaultCase> cases;
    Append(cases, EveryFault("first update command", op::UpdateMap, 0, send, {op::ReadMap}));
    Append(cases, EveryFault("second update command", op::UpdateMap, 1, send, {op::ReadMap}));
    Append(cases, EveryFault("system map, first block", op::ReadMap, 0, system));
    Append(cases, EveryFault("system map, last block", op::ReadMap, 3, system));
    Append(cases, EveryFault("user map, first block", op::ReadMap, 4, user));
    // Both maps are taken over by now: all of it must go back.
    Append(cases, EveryFault("user map, last block", op::ReadMap, 7, user));
    ASSERT_EQ(cases.size(), 18u);

    SetMapUpdateHooks({[this] { ++reloads_; }});
    test::WalkedOperation op = Operation([] { return UpdateIoMapWorker(); });
    op.then = [this](const FaultCase&, const test::Outcome& outcome) {
        EXPECT_EQ(reloads_, 1);  // the map editor shows the restored map
        EXPECT_EQ(outcome.codes, std::vector{NotifyCode::ProjectReplaced});
    };
    Walk(cases, op);
}

TEST_F(MaintenanceFaultTest, EveryWriteConfigTableStep)
{
    const std::u16string failure = u"Write Config Table Falied.";
    std::vector<FaultCase> cases;
    Append(cases, EveryFault("table read", op::ReadConfigTable, 0, failure,
                             {op::WriteConfigTable, op::SetTerminateTimeout}));
    Append(cases, EveryFault("table write", op::WriteConfigTable, 0, failure, {op::SetTerminateTimeout}));
    Append(cases, EveryFault("terminate time-out", op::SetTerminateTimeout, 0, failure));
    ASSERT_EQ(cases.size(), 9u);

    test::WalkedOperation op = Operation([] { return WriteConfigTableWorker(25); });
    op.then = [this](const FaultCase& c, const test::Outcome& outcome) {
        EXPECT_TRUE(outcome.codes.empty());
        ExpectPlcTableKeptWhenUnwritten(c);
    };
    Walk(cases, op);
}

TEST_F(MaintenanceFaultTest, EveryWritePasswordStep)
{
    const std::u16string failure = u"Write Password Failed.";
    std::vector<FaultCase> cases;
    Append(cases, EveryFault("table read", op::ReadConfigTable, 0, failure, {op::WriteConfigTable}));
    Append(cases, EveryFault("table write", op::WriteConfigTable, 0, failure));
    cases.push_back({"old password differs", [](sim::PlcSimulator& plc) { SetPassword(plc, "othrpass"); }, {},
                     Failed(failure, u"Password Error."), false, true, {op::WriteConfigTable}});
    ASSERT_EQ(cases.size(), 7u);

    test::WalkedOperation op =
        Operation([] { return WritePasswordWorker(PasswordWords("KVEX"), PasswordWords("newpass1")); });
    op.then = [this](const FaultCase& c, const test::Outcome& outcome) {
        EXPECT_TRUE(outcome.codes.empty());
        ExpectPlcTableKeptWhenUnwritten(c);
    };
    Walk(cases, op);
}
