// Compare With PLC and the program check against the simulated PLC: an
// online edit that the saved file does not have is named by its network,
// the open project is left exactly as it was, what the PLC owns is told as
// information and is no difference (a download then a compare agree), and
// going online with a project that differs names the networks instead of
// saying one line.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/common/text_conv.h"
#include "core/compare/project_diff.h"
#include "core/edit/change_engine.h"
#include "core/files/project_file.h"
#include "core/link/online_changes.h"
#include "core/link/plc_compare.h"
#include "core/link/program_check.h"
#include "core/link/transfer.h"
#include "core/project/project_data.h"
#include "link/ladder_builder.h"
#include "link/monitor_fixture.h"

using namespace korvex;
using test::NetworkBuilder;

namespace {

class PlcCompareTest : public test::MonitorFixture {
protected:
    static std::vector<uint8_t> ProjectImage()
    {
        std::lock_guard lock(DataLock());
        return SerialiseProject(Project());
    }
    static ProjectTables ProjectTablesNow()
    {
        std::lock_guard lock(DataLock());
        return Project();
    }
    void LoadThree(bool run = true)
    {
        Load({NetworkBuilder().Contact(0, 0, u"10001").Coil(0, u"00001").Code(),
              NetworkBuilder().Contact(0, 0, u"10002").Coil(0, u"00002").Code(),
              NetworkBuilder().Contact(0, 0, u"10003").Block(1, 0, 20, {u"40010"}, 0).Code()},
             run);
    }
};

TEST_F(PlcCompareTest, AnOnlineEditIsNamedByItsNetworkAndTheProjectIsLeftAsItWas)
{
    StartPlc();
    LoadThree();
    // The file as saved before going online.
    const ProjectTables saved = ProjectTablesNow();
    ui().password = u"KVEX";

    // The PLC holds the project: no network differs (its own tables may).
    auto same = CompareWithPlcWorker(saved);
    ASSERT_TRUE(same.has_value());
    EXPECT_TRUE(same->networks.empty());

    // Online, network 1 gets a closed contact; the PLC takes the change.
    ASSERT_TRUE(Online());
    Commit(1, 1,
                 {std::make_shared<const Network>(NetworkBuilder().Contact(0, 0, u"10002", true).Coil(0, u"00002").Build())});
    WaitForOnlineChanges();
    Offline();

    const std::vector<uint8_t> before = ProjectImage();
    const bool modifiedBefore = Project().modified;
    const auto difference = CompareWithPlcWorker(saved);
    ASSERT_TRUE(difference.has_value());
    ASSERT_EQ(difference->networks.size(), 1u);
    const NetworkDifference& n = difference->networks[0];
    EXPECT_EQ(n.pairing, (NetworkPairing{NetworkPairing::Kind::Changed, 1, 1}));
    EXPECT_EQ(n.removed, std::vector<std::string>{"0,0 A 10002"});
    EXPECT_EQ(n.added, std::vector<std::string>{"0,0 B 10002"});
    // Nothing of the open project changed: not even the password the log in was given.
    EXPECT_EQ(ProjectImage(), before);
    EXPECT_EQ(Project().modified, modifiedBefore);
    EXPECT_TRUE(HasLine(u"Compare With PLC OK."));
    EXPECT_TRUE(IsLinkIdle());

    // Against the open project, which has the edit too, the networks agree.
    const auto now = CompareWithPlcWorker(ProjectTablesNow());
    ASSERT_TRUE(now.has_value());
    EXPECT_TRUE(now->networks.empty());
}

// Right after a download the PLC holds the project: its type name, the
// configuration words a download never writes and the system I/O map of the
// modules it found are the PLC's own, told after the OK line and no
// difference; a change in anything the project owns still is one.
TEST_F(PlcCompareTest, WhatThePlcOwnsIsInformationAndNoDifference)
{
    StartPlc();
    LoadThree(false);
    const ProjectTables file = ProjectTablesNow();
    ui().password = u"KVEX";
    const bool downloadMap = Settings().downloadMap;
    Settings().downloadMap = true;
    ui().answers = {mb::IdNo, mb::IdNo, mb::IdNo};  // no flash, no run, not online
    ASSERT_TRUE(DownloadWorker());
    Settings().downloadMap = downloadMap;
    // The type name read back is the PLC's: the project has no unsaved change.
    EXPECT_FALSE(Project().modified);
    const auto downloaded = plc().WithState([](sim::PlcState& s) { return s; });

    using Change = std::function<void(sim::PlcState&)>;
    const struct {
        const char* name;
        Change change;
        bool differs;
        std::vector<std::u16string> told;  // output lines after the OK line, in order
    } cases[] = {
        {"as downloaded", [](sim::PlcState&) {}, false, {u"PLC type name: KORVEX-SIM 5.1"}},
        {"another type name",
         [](sim::PlcState& s) {
             ConfigTable t{};
             SetTypeName(t, "KORVEX-SIM 6.2");
             std::copy(t.begin() + cfg::TypeName, t.end(), s.config.begin() + cfg::TypeName);
         },
         false,
         {u"PLC type name: KORVEX-SIM 6.2"}},
        {"fewer discrete inputs",
         [](sim::PlcState& s) { s.config[cfg::DiscreteInputs] = 1024; },
         false,
         {u"PLC type name: KORVEX-SIM 5.1", u"The PLC's own, which a download does not write (not differences):",
          u"  - config 31 DiscreteInputs 2048", u"  + config 31 DiscreteInputs 1024"}},
        {"modules the PLC found",
         [](sim::PlcState& s) { s.systemMap = s.userMap, s.systemMap[0] = 1, s.systemMap[1] = 1; },
         false,
         {u"PLC type name: KORVEX-SIM 5.1", u"The PLC's own, which a download does not write (not differences):",
          u"  map system"}},
        {"another user map", [](sim::PlcState& s) { s.userMap[0] = 1, s.userMap[1] = 1; }, true, {}},
        {"another port setting", [](sim::PlcState& s) { s.config[cfg::Port1Setting] ^= 1; }, true, {}},
        {"a latched coil", [](sim::PlcState& s) { s.latch[0] ^= 1; }, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plc().WithState([&](sim::PlcState& s) {
            s.config = downloaded.config;
            s.latch = downloaded.latch;
            s.systemMap = downloaded.systemMap;
            s.userMap = downloaded.userMap;
            c.change(s);
            return 0;
        });
        const size_t before = OutputLines().size();
        const auto difference = CompareWithPlcWorker(file);
        ASSERT_TRUE(difference.has_value());
        EXPECT_EQ(!difference->Empty(), c.differs) << ::testing::PrintToString(DiffReport(*difference));
        const auto lines = OutputLines();
        const auto ok = std::find(lines.begin() + static_cast<long>(before), lines.end(), u"Compare With PLC OK.");
        ASSERT_NE(ok, lines.end());
        const std::vector<std::u16string> told(ok + 1, lines.end());
        if (!c.differs) {
            ASSERT_GE(told.size(), c.told.size());
            EXPECT_EQ(std::vector<std::u16string>(told.begin(), told.begin() + static_cast<long>(c.told.size())), c.told);
        }
        // The type name's words are said once, as the name.
        for (const auto& line : told)
            EXPECT_EQ(line.find(u"TypeName"), std::u16string::npos) << ToUtf8(line);
    }
}

TEST_F(PlcCompareTest, AFailedReadIsReportedAndChangesNothing)
{
    StartPlc();
    LoadThree();
    ui().password = u"KVEX";
    const std::vector<uint8_t> before = ProjectImage();
    plc().SetDropOperation(op::ReadLadderCode);
    EXPECT_FALSE(CompareWithPlcWorker(ProjectTablesNow()).has_value());
    EXPECT_TRUE(WaitFor([this] {
        for (const auto& l : OutputLines())
            if (l.rfind(u"Compare With PLC Failed.\r\n Reason : ", 0) == 0)
                return true;
        return false;
    }));
    EXPECT_EQ(ProjectImage(), before);
    EXPECT_TRUE(IsLinkIdle());
}

TEST_F(PlcCompareTest, GoingOnlineNamesTheNetworksThatDiffer)
{
    StartPlc();
    LoadThree();
    // The PLC runs another program: network 1 changed, a network inserted before network 2.
    std::vector<uint16_t> plcCode;
    for (auto code : {NetworkBuilder().Contact(0, 0, u"10001").Coil(0, u"00001").Code(),
                      NetworkBuilder().Contact(0, 0, u"10002").Coil(0, u"00004").Code(),
                      NetworkBuilder().Contact(0, 0, u"10007").Coil(0, u"00007").Code(),
                      NetworkBuilder().Contact(0, 0, u"10003").Block(1, 0, 20, {u"40010"}, 0).Code(),
                      std::vector<uint16_t>{0xF000, 0xA000}})
        plcCode.insert(plcCode.end(), code.begin(), code.end());
    plc().WithState([&](sim::PlcState& s) {
        s.program = PlcFormOf(plcCode);
        s.UpdateProgramCounters();
        return 0;
    });
    ASSERT_TRUE(Online());
    EXPECT_TRUE(WaitFor([this] { return HasLine(u"    networks that differ: 1, 2 (only in the PLC)"); }));
    EXPECT_TRUE(HasLine(u"the program in the PLC differs from the project"));
    Offline();
}

// A PLC that announces more code than it answers with: upload and compare
// read the program through the same reader, so both stop at the first empty
// answer with the same reason, and the open project is left as it was.
TEST_F(PlcCompareTest, UploadAndCompareRefuseAShortProgramAlike)
{
    StartPlc();
    LoadThree();
    const ProjectTables saved = ProjectTablesNow();
    const std::vector<uint8_t> before = ProjectImage();
    plc().WithState([](sim::PlcState& s) {
        s.config[1] = static_cast<uint16_t>(s.config[1] + 300);  // used words beyond the program
        return 0;
    });
    ui().password = u"KVEX";
    const struct {
        const char* worker;
        std::function<bool()> run;
    } workers[] = {
        {"compare", [&] { return CompareWithPlcWorker(saved).has_value(); }},
        {"upload", [] { return UploadWorker(); }},
    };
    for (const auto& w : workers) {
        SCOPED_TRACE(w.worker);
        const size_t boxes = ui().Boxes().size();
        EXPECT_FALSE(w.run());
        const auto shown = ui().Boxes();
        ASSERT_GT(shown.size(), boxes);
        EXPECT_NE(shown.back().text.find(u"Parse Package Failed (No Ladder Code In Package)."), std::u16string::npos);
        EXPECT_EQ(ProjectImage(), before);
        EXPECT_TRUE(IsLinkIdle());
    }
}

TEST(DifferingNetworksTest, OneLineNamesEachKindOfDifference)
{
    using K = NetworkPairing::Kind;
    EXPECT_EQ(DifferingNetworksText({{K::Changed, 3, 3}, {K::Added, 0, 5}, {K::Removed, 8, 0}}),
              u"    networks that differ: 3, 5 (only in the PLC), 8 (only in the project)");
    const std::vector<uint16_t> project = {0xF000, 0xA001, 0x0001, 0xF000, 0xA001, 0x0002};
    const std::vector<uint16_t> plc = {0xF000, 0xA001, 0x0001, 0xF000, 0xA001, 0x0003, 0xF000, 0xA000};
    EXPECT_EQ(DifferingNetworks(project, plc),
              (std::vector<NetworkPairing>{{K::Changed, 1, 1}, {K::Added, 0, 2}}));
}

}  // namespace
