// Upload and download: the blocks they cut, the steps, texts and progress
// of a whole run against the simulated PLC, the round trip of a full
// project, both ways of the I/O map, and staying online afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "core/common/language.h"
#include "core/link/online_connection.h"
#include "core/link/package.h"
#include "core/link/transfer_blocks.h"
#include "link/transfer_fixture.h"

using namespace korvex;
using test::TransferTest;
using test::ProgramCode;

namespace {

constexpr int kNo = mb::IdNo;
constexpr int kYes = mb::IdYes;

std::vector<size_t> BlockSizes(const std::vector<std::vector<uint16_t>>& blocks)
{
    std::vector<size_t> sizes;
    for (const auto& b : blocks)
        sizes.push_back(b.size());
    return sizes;
}

}  // namespace

TEST(TransferBlocks, LadderCodeBlocksEndWithTheMark)
{
    struct Case {
        size_t words;
        std::vector<size_t> sizes;
    };
    const Case cases[] = {
        {0, {}},          {1, {3}},          {119, {121}},           {120, {120, 2}},
        {121, {120, 3}},  {240, {120, 120, 2}}, {241, {120, 120, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        std::vector<uint16_t> code(c.words);
        for (size_t i = 0; i < code.size(); ++i)
            code[i] = static_cast<uint16_t>(i + 1);
        const auto blocks = LadderCodeBlocks(code);
        EXPECT_EQ(BlockSizes(blocks), c.sizes);
        // The blocks carry the code in order, then the two marks.
        std::vector<uint16_t> joined;
        for (const auto& b : blocks)
            joined.insert(joined.end(), b.begin(), b.end());
        if (c.words > 0) {
            code.push_back(0xF000);
            code.push_back(0xF000);
        }
        EXPECT_EQ(joined, code);
    }
}

TEST(TransferBlocks, PulseWordAdjustment)
{
    struct Case {
        std::vector<uint16_t> project, plc;
        bool comesBack = true;
    };
    const Case cases[] = {
        {{0xC005, 0xE408}, {0xC005, 0xE608}},
        {{0xC000, 0xC001, 0xE200}, {0xC000, 0xC001, 0xE400}},  // every position is looked at
        {{0xC000, 0xE200, 0xE300}, {0xC000, 0xE400, 0xE300}},
        {{0xC800, 0xE200}, {0xC800, 0xE200}},                  // an up pulse coil is no pulse word
        {{0xC000, 0xF000}, {0xC000, 0xF000}},
        {{0xE200, 0xC000}, {0xE200, 0xC000}},                  // a pulse word at the end has nothing to adjust
        // A seven-word block with a pulse word counts eight on the PLC: the
        // count carries into the top bits and the word no longer reads as a
        // function word when it comes back.
        {{0xC7FF, 0xEE01}, {0xC7FF, 0xF001}, false},
    };
    for (const auto& c : cases) {
        const std::vector<uint16_t> original = c.project;
        EXPECT_EQ(CodeForPlc(c.project), c.plc);
        EXPECT_EQ(c.project, original);  // download works on a copy
        std::vector<uint16_t> back = c.plc;
        AdjustCodeFromPlc(back);
        EXPECT_EQ(back, c.comesBack ? c.project : c.plc);
    }
}

TEST(TransferBlocks, LatchBlockCounts)
{
    const std::pair<uint16_t, int> cases[] = {{0, 0},    {7, 0},      {8, 1},      {1024, 1},   {1025, 1},
                                              {1032, 2}, {9984, 10},  {12288, 12}, {12296, 12}, {65535, 12}};
    for (auto [coils, blocks] : cases)
        EXPECT_EQ(LatchBlockCount(coils), blocks) << coils;
}

TEST(TransferBlocks, MapBlocksAndConfigurationWords)
{
    std::vector<uint16_t> map(kMapWords);
    for (size_t i = 0; i < map.size(); ++i)
        map[i] = static_cast<uint16_t>(i * 7);
    const auto first = MapBlockBytes(map, 3, 0);
    const auto second = MapBlockBytes(map, 3, 1);
    ASSERT_EQ(first.size(), 166u);
    ASSERT_EQ(second.size(), 166u);
    EXPECT_EQ(WordAt(first, 0), 0);
    EXPECT_EQ(WordAt(first, 1), map[3 * 165]);
    EXPECT_EQ(WordAt(second, 0), map[3 * 165 + 82]);
    EXPECT_EQ(WordAt(second, 82), map[3 * 165 + 164]);
    std::vector<uint16_t> back(kMapWords);
    StoreMapBlock(back, 3, 0, first);
    StoreMapBlock(back, 3, 1, second);
    EXPECT_TRUE(std::equal(back.begin() + 3 * 165, back.begin() + 4 * 165, map.begin() + 3 * 165));
    EXPECT_EQ(std::count(back.begin(), back.end(), 0) + 165, static_cast<long>(back.size()));

    std::vector<uint8_t> plc(128);
    for (size_t i = 0; i < 64; ++i)
        plc[2 * i] = static_cast<uint8_t>(100 + i);  // word i = 100 + i
    ConfigTable up{};
    up.fill(1);
    TakeUploadWords(up, plc);
    ConfigTable down{};
    down.fill(1);
    TakeDownloadWords(down, plc);
    ConfigTable project{};
    project.fill(7);
    std::vector<uint8_t> written = plc;
    PutDownloadWords(written, project);
    for (int w = 0; w < 64; ++w) {
        SCOPED_TRACE(w);
        const bool common = w <= 2 || w == 13 || w == 20 || (w >= 25 && w <= 35) || w == 41;
        EXPECT_EQ(up[w], common || w >= 42 ? 100 + w : 1);
        EXPECT_EQ(down[w], (w >= 29 && w <= 35) || w >= 41 ? 100 + w : 1);
        EXPECT_EQ(WordAt(written, w), common ? 7 : 100 + w);
    }
}

TEST_F(TransferTest, DownloadStepsTextsAndProgress)
{
    LoadFullProject();
    const std::vector<uint16_t> projectCode = Project().ladderCode;
    Answer({kNo, kNo, kNo});
    EXPECT_TRUE(DownloadWorker());

    EXPECT_EQ(OutputLines(), (std::vector<std::u16string>{
                                 u"Download : Log In PLC",
                                 u"Download : Log In PLC OK.",
                                 u"Download : Read Config Table.",
                                 u"Download : Read Config Table OK.",
                                 u"Download : Write Config Table.",
                                 u"Download : Write Config Table OK.",
                                 u"Download : Clear Ladder Code.",
                                 u"Download : Clear Ladder Code OK.",
                                 u"Download : Write Ladder Code.",
                                 u"Download : Write Ladder Code OK.",
                                 u"Download : Write Latch Coil.",
                                 u"Download : Write Latch Coil OK.",
                                 u"Download : Write System Map.",
                                 u"Download : Write User Map OK.",
                                 u"Download : Log Off PLC.",
                                 u"Download : Log Off PLC OK.",
                                 u"Download : Update Data.",
                                 u"Download : Update Data OK.",
                             }));
    // No to flash and run still logs off, rebuilds and offers to stay online.
    EXPECT_EQ(Questions(), (std::vector<std::u16string>{u"Write The Program To Flash Now?",
                                                        u"PLC Is Stopped, Run PLC?", u"Download OK, Keep Online?"}));
    // Flashing replaces the PLC's stored program: its safe No is the default; running it and staying online are not.
    EXPECT_EQ(ui().Boxes()[0].style, mb::YesNo | mb::IconInformation | mb::DefaultSecond);
    EXPECT_EQ(ui().Boxes()[1].style, mb::YesNo | mb::IconInformation);
    EXPECT_EQ(ui().Boxes()[2].style, mb::YesNo | mb::IconQuestion);
    EXPECT_EQ(Requests(op::WriteFlash), 0);
    EXPECT_EQ(Requests(op::RunPlc), 0);
    EXPECT_EQ(Requests(op::LeavePlc), 1);
    EXPECT_EQ(Codes(), (std::vector{NotifyCode::ProjectReplaced, NotifyCode::ProjectReplaced}));

    std::vector<std::pair<int, int>> progress;
    for (const auto& c : ui().ProgressCalls())
        progress.push_back({c.overall, c.step});
    // One code block (the program is short), ten latch blocks (9984 coils), two map units.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{
                            {0, 100}, {5, 100}, {15, 100}, {25, 100}, {30, 100}, {50, 100}, {51, 100},
                            {52, 100}, {53, 100}, {54, 100}, {55, 100}, {56, 100}, {57, 100}, {58, 100},
                            {59, 100}, {70, 100}, {80, 100}, {90, 100}, {95, 100}, {100, 100}}));

    // The PLC holds the PLC's form of the code; the project keeps its own.
    EXPECT_EQ(Plc([](sim::PlcState& s) { return s.program; }), CodeForPlc(projectCode));
    EXPECT_NE(CodeForPlc(projectCode), projectCode);
    EXPECT_EQ(RequestSizes(op::WriteLadderCode), (std::vector<int>{static_cast<int>(2 + 2 * projectCode.size() + 4)}));
    EXPECT_EQ(Plc([](sim::PlcState& s) { return s.currentPage; }), 1);
    EXPECT_EQ(Link().lastPage, 0);
    std::lock_guard lock(DataLock());
    EXPECT_EQ(Project().ladderCode, projectCode);
    EXPECT_TRUE(Project().modified);
    EXPECT_EQ(Project().filePath, u"/projects/line.fpp");
    const auto plcConfig = Plc([](sim::PlcState& s) { return s.config; });
    for (int w : {0, 1, 2, 13, 20, 25, 26, 27, 28, 29, 35, 41})
        EXPECT_EQ(plcConfig[w], Project().configTable[w]) << w;
    EXPECT_EQ(plcConfig[cfg::Port1Setting], 0x0002);
    const auto plcLatch = Plc([](sim::PlcState& s) { return s.latch; });
    EXPECT_TRUE(std::equal(plcLatch.begin(), plcLatch.begin() + 640, Project().latchCoilTable.begin()));
    const auto plcUserMap = Plc([](sim::PlcState& s) { return s.userMap; });
    EXPECT_TRUE(std::equal(plcUserMap.begin(), plcUserMap.begin() + 330, Project().userMap.begin()));
    // The PLC's own words came into the project.
    EXPECT_EQ(TypeNameOf(Project().configTable), "KORVEX-SIM 5.1");
}

TEST_F(TransferTest, UploadStepsTextsAndProgress)
{
    LoadFullProject();
    Answer({kNo, kNo, kNo});
    ASSERT_TRUE(DownloadWorker());
    const ProjectTables downloaded = Project();
    const std::vector<uint16_t> code = Project().ladderCode;
    LoadProgram(ProgramCode({}));  // something else is open
    {
        std::lock_guard lock(DataLock());
        Project().filePath = u"/projects/other.fpp";
        Project().referenceComments[u"00001"] = {u"Motor", u""};
    }
    Link().lastPage = 4;
    const size_t linesBefore = OutputLines().size();
    const size_t progressBefore = ui().ProgressCalls().size();
    Answer({kNo});
    EXPECT_TRUE(UploadWorker());

    const auto lines = OutputLines();
    EXPECT_EQ(std::vector<std::u16string>(lines.begin() + static_cast<long>(linesBefore), lines.end()),
              (std::vector<std::u16string>{
                  u"Upload : Log In PLC",
                  u"Upload : Log In PLC OK.",
                  u"Upload : Read Config Table.",
                  u"Upload : Read Config Table OK.",
                  u"Upload : Read System Map.",
                  u"Upload : Read System Map OK.",
                  u"Upload : Read User Map.",
                  u"Upload : Read User Map OK.",
                  u"Upload : Read Ladder Code.",
                  u"Upload : Read Ladder Code OK.",
                  u"Upload : Read Latch Coil.",
                  u"Upload : Read Latch Coil OK.",
                  u"Upload : Log Off PLC.",
                  u"Upload : Log Off PLC OK.",
                  u"Upload : Update Data.",
                  u"Upload : Update Data OK.",
              }));
    EXPECT_EQ(Questions().back(), u"Upload OK, Keep Online?");
    EXPECT_EQ(ui().Boxes().back().style, mb::YesNo | mb::IconQuestion);
    const auto codes = Codes();
    EXPECT_EQ(std::vector<NotifyCode>(codes.end() - 4, codes.end()),
              (std::vector{NotifyCode::ProjectReplaced, NotifyCode::ProjectReplaced, NotifyCode::ProjectReload,
                           NotifyCode::ProjectReplaced}));
    std::vector<int> overall;
    const auto calls = ui().ProgressCalls();
    for (size_t i = progressBefore; i < calls.size(); ++i)
        overall.push_back(calls[i].overall);
    EXPECT_EQ(overall, (std::vector<int>{0, 5, 15, 20, 25, 30, 35, 65, 67, 69, 71, 73, 75, 77, 79, 81, 83, 85,
                                         90, 100}));
    EXPECT_EQ(Link().lastPage, -1);

    // The PLC's program has become a new, unnamed project with unsaved changes.
    std::lock_guard lock(DataLock());
    EXPECT_EQ(Project().ladderCode, code);
    EXPECT_EQ(Project().filePath, u"");
    EXPECT_TRUE(Project().modified);
    EXPECT_TRUE(Project().referenceComments.empty());
    EXPECT_EQ(Project().statusPages.size(), 1u);
    EXPECT_EQ(Project().statusPages.begin()->first, u"Status Page 1");
    // The maps, latch bits and configuration words came back as they went.
    EXPECT_EQ(Project().userMap, downloaded.userMap);
    EXPECT_EQ(Project().latchCoilTable, downloaded.latchCoilTable);
    EXPECT_EQ(Project().configTable, downloaded.configTable);
}

TEST_F(TransferTest, FullProjectRoundTripsThroughThePlc)
{
    // With the PLC's own system map, the whole file image survives.
    LoadFullProject();
    {
        const auto system = Plc([](sim::PlcState& s) { return s.systemMap; });
        std::lock_guard lock(DataLock());
        Project().systemMap = system;
    }
    Answer({kNo, kNo, kNo});
    ASSERT_TRUE(DownloadWorker());
    const auto downloaded = ProjectImage();
    NewProject();
    ASSERT_NE(ProjectImage().bytes, downloaded.bytes);
    Answer({kNo});
    ASSERT_TRUE(UploadWorker());
    const auto uploaded = ProjectImage();
    EXPECT_EQ(uploaded.bytes, downloaded.bytes);
    EXPECT_EQ(uploaded.networks, downloaded.networks);

    // The program carries pulse words, so the adjustment was exercised both ways.
    std::lock_guard lock(DataLock());
    EXPECT_NE(CodeForPlc(Project().ladderCode), Project().ladderCode);
}

TEST_F(TransferTest, CodeBlocksOnTheWire)
{
    // 120 words: one full block, then the end mark alone; 121: one full block,
    // then one word and the end mark.
    for (int words : {120, 121}) {
        SCOPED_TRACE(words);
        RestartPlc();
        LoadProgram(ProgramCode({test::NetworkOfSize(words - 2)}));
        ASSERT_EQ(Project().ladderCode.size(), static_cast<size_t>(words));
        Answer({kNo, kNo, kNo});
        ASSERT_TRUE(DownloadWorker());
        EXPECT_EQ(RequestSizes(op::WriteLadderCode), (std::vector<int>{242, words == 120 ? 6 : 8}));
        EXPECT_EQ(Plc([](sim::PlcState& s) { return s.program; }), Project().ladderCode);

        Answer({kNo});
        ASSERT_TRUE(UploadWorker());
        EXPECT_EQ(Requests(op::ReadLadderCode), words == 120 ? 1 : 2);  // the PLC answers 120 words a block
        EXPECT_EQ(Project().ladderCode.size(), static_cast<size_t>(words));
    }

    // An empty program sends no code block at all, and reads none.
    RestartPlc();
    LoadProgram({});
    Answer({kNo, kNo, kNo});
    ASSERT_TRUE(DownloadWorker());
    EXPECT_EQ(Requests(op::WriteLadderCode), 0);
    EXPECT_EQ(Requests(op::ClearLadderCode), 1);
    Answer({kNo});
    ASSERT_TRUE(UploadWorker());
    EXPECT_EQ(Requests(op::ReadLadderCode), 0);
    EXPECT_TRUE(Project().ladderCode.empty());
}

TEST_F(TransferTest, LatchBlocksFollowTheCoilCount)
{
    const std::pair<uint16_t, int> cases[] = {{1024, 1}, {1025, 1}, {1032, 2}, {0, 0}};
    for (auto [coils, blocks] : cases) {
        SCOPED_TRACE(coils);
        RestartPlc();
        LoadProgram(ProgramCode({test::NetworkOfSize(10)}));
        {
            std::lock_guard lock(DataLock());
            Project().latchCoilTable[0] = 0xA5A5;
            Project().latchCoilTable[64] = 0x5A5A;
        }
        // Download takes the coil count from the PLC before it writes the latch blocks.
        Plc([c = coils](sim::PlcState& s) { s.config[cfg::Coils] = c; });
        Answer({kNo, kNo, kNo});
        ASSERT_TRUE(DownloadWorker());
        EXPECT_EQ(Requests(op::WriteLatchCoil), blocks);
        EXPECT_EQ(Plc([](sim::PlcState& s) { return s.latch[64]; }), blocks == 2 ? 0x5A5A : 0);
        Answer({kNo});
        ASSERT_TRUE(UploadWorker());
        EXPECT_EQ(Requests(op::ReadLatchCoil), blocks);
        EXPECT_EQ(Project().latchCoilTable[0], blocks > 0 ? 0xA5A5 : 0);
        EXPECT_EQ(Project().latchCoilTable[64], blocks == 2 ? 0x5A5A : 0);
    }
}

TEST_F(TransferTest, MapsGoToThePlcOnlyWhenTheSettingSaysSo)
{
    LoadFullProject();
    const auto plcSystem = Plc([](sim::PlcState& s) {
        for (size_t i = 0; i < 330; ++i)
            s.userMap[i] = static_cast<uint16_t>(0x7000 + i);
        return s.systemMap;
    });
    const auto plcUser = Plc([](sim::PlcState& s) { return s.userMap; });
    const auto projectUser = Project().userMap;

    // Off, the PLC's user map taken when asked: both maps come back from the
    // PLC, nothing is written.
    Settings().downloadMap = false;
    Answer({kNo, kNo, kNo, kNo});
    ASSERT_TRUE(DownloadWorker());
    EXPECT_EQ(ui().Boxes()[0].style, mb::YesNoCancel | mb::IconQuestion | mb::DefaultThird);  // the maps differ
    EXPECT_EQ(Requests(op::WriteMap), 0);
    // The comparison's read of the user map, then two units, two maps, two halves.
    EXPECT_EQ(RequestSizes(op::ReadMap).size(), 12u);
    EXPECT_TRUE(HasLine(u"Download : Read System Map OK."));
    EXPECT_TRUE(HasLine(u"Download : Read User Map OK."));
    EXPECT_EQ(Plc([](sim::PlcState& s) { return s.userMap; }), plcUser);
    {
        std::lock_guard lock(DataLock());
        EXPECT_TRUE(std::equal(plcSystem.begin(), plcSystem.begin() + 330, Project().systemMap.begin()));
        EXPECT_TRUE(std::equal(plcUser.begin(), plcUser.begin() + 330, Project().userMap.begin()));
        // Units past the configured two are the project's own.
        EXPECT_TRUE(std::equal(projectUser.begin() + 330, projectUser.end(), Project().userMap.begin() + 330));
    }

    // On: the user map is written (blocks 0..3), nothing read.
    LoadFullProject();
    ClearLog();
    Settings().downloadMap = true;
    Answer({kNo, kNo, kNo});
    ASSERT_TRUE(DownloadWorker());
    EXPECT_EQ(Requests(op::ReadMap), 0);
    EXPECT_EQ(RequestSizes(op::WriteMap), (std::vector<int>{168, 168, 168, 168}));
    const auto written = Plc([](sim::PlcState& s) { return s.userMap; });
    EXPECT_TRUE(std::equal(projectUser.begin(), projectUser.begin() + 330, written.begin()));
    EXPECT_TRUE(std::equal(plcUser.begin() + 330, plcUser.end(), written.begin() + 330));
}

// Cancel at "PLC Is Running": the PLC keeps running what it had, and the
// output pane says the download was cancelled (no failure box).
TEST_F(TransferTest, ACancelledDownloadSaysSo)
{
    LoadFullProject();
    Plc([](sim::PlcState& s) { s.config[cfg::RunState] = 1; });
    const auto programBefore = Plc([](sim::PlcState& s) { return s.program; });
    Answer({kNo});
    EXPECT_FALSE(DownloadWorker());
    EXPECT_EQ(Questions(), std::vector<std::u16string>{u"PLC Is Running. Stop It Or Cancel Download."});
    ASSERT_FALSE(OutputLines().empty());
    EXPECT_EQ(OutputLines().back(), u"Download Cancelled: nothing was changed.");
    EXPECT_TRUE(InformationBoxes().empty());
    for (uint8_t code : {op::StopPlc, op::WriteConfigTable, op::ClearLadderCode, op::WriteLadderCode})
        EXPECT_EQ(Requests(code), 0) << int(code);
    EXPECT_EQ(Plc([](sim::PlcState& s) { return s.program; }), programBefore);
    EXPECT_EQ(Plc([](sim::PlcState& s) { return s.config[cfg::RunState]; }), 1);
    EXPECT_TRUE(IsLinkIdle());
}

TEST_F(TransferTest, RunningPlcIsStoppedFlashedAndRunAgain)
{
    LoadFullProject();
    Plc([](sim::PlcState& s) { s.config[cfg::RunState] = 1; });
    Answer({kYes, kYes, kYes, kNo});
    ASSERT_TRUE(DownloadWorker());
    EXPECT_EQ(Questions(), (std::vector<std::u16string>{u"PLC Is Running. Stop It Or Cancel Download.",
                                                        u"Write The Program To Flash Now?",
                                                        u"PLC Is Stopped, Run PLC?", u"Download OK, Keep Online?"}));
    // Stopping the machine and writing its flash: Enter gives No.
    EXPECT_EQ(ui().Boxes()[0].style, mb::YesNo | mb::IconInformation | mb::DefaultSecond);
    EXPECT_EQ(ui().Boxes()[1].style, mb::YesNo | mb::IconInformation | mb::DefaultSecond);
    // Each question's buttons say what they do.
    const std::pair<std::u16string, std::u16string> words[] = {{u"Stop PLC and download", u"Cancel"},
                                                               {u"Write Flash", u"Not Now"},
                                                               {u"Run PLC", u"Leave Stopped"},
                                                               {u"Stay Online", u"Disconnect"}};
    ASSERT_GE(ui().Boxes().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ui().Boxes()[i].words.yes, words[i].first);
        EXPECT_EQ(ui().Boxes()[i].words.no, words[i].second);
        EXPECT_TRUE(ui().Boxes()[i].words.cancel.empty());
    }
    for (const char16_t* line : {u"Download : Stop PLC.", u"Download : Stop PLC OK.", u"Download : Write Flash.",
                                 u"Download : Write Flash OK.", u"Download : Run PLC.", u"Download : Run PLC OK."})
        EXPECT_TRUE(HasLine(line)) << ToUtf8(line);
    EXPECT_TRUE(Plc([](sim::PlcState& s) { return s.Running() && s.flash.written && s.flash.program == s.program; }));

    // The flash step: overall 80, the step bar through its eight pauses.
    std::vector<int> steps;
    for (const auto& c : ui().ProgressCalls())
        if (c.text == u"Download : Write Flash.")
            steps.push_back(c.step);
    EXPECT_EQ(steps, (std::vector<int>{100, 0, 10, 20, 30, 40, 50, 60, 70}));
}

TEST_F(TransferTest, UploadStoresTheTypedPassword)
{
    const auto words = PasswordWords("secret12");
    Plc([&](sim::PlcState& s) {
        for (int i = 0; i < 4; ++i)
            s.config[cfg::Password + i] = words[i];
    });
    ui().password = u"secret12";
    Answer({kNo});
    ASSERT_TRUE(UploadWorker());
    std::lock_guard lock(DataLock());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Project().configTable[cfg::Password + i], words[i]);
}

TEST_F(TransferTest, DownloadKeepsThePlcOnline)
{
    LoadFullProject();
    Answer({kNo, kNo, kYes});
    ASSERT_TRUE(StartDownload());
    ASSERT_TRUE(WaitFor([] { return IsOnlineOnly(); }));
    EXPECT_FALSE(StartUpload());  // not while online
    EXPECT_TRUE(GoOffline());
    JoinLinkThreads();
    EXPECT_TRUE(IsLinkIdle());
    EXPECT_EQ(ui().PasswordPrompts(), 1);  // no second log in
    EXPECT_EQ(OutputLines().back(), u"Log Off PLC OK.");
    const auto codes = Codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), NotifyCode::OnlineEntered), codes.end());
    EXPECT_EQ(Requests(op::LeavePlc), 2);
}

TEST_F(TransferTest, UploadOfAnEmptyProgramMayAddANetwork)
{
    struct Case {
        std::vector<int> answers;
        int inserts;
    };
    for (const Case& c : {Case{{kYes, kYes}, 1}, Case{{kYes, kNo}, 0}}) {
        SCOPED_TRACE(c.answers[1]);
        std::atomic<int> inserts{0};
        std::atomic<bool> online{false};
        ObserveCodes([&](NotifyCode code) {
            if (code != NotifyCode::InsertNetworkRequested)
                return;
            ++inserts;
            online = IsOnlineActive();
        });
        ui().answers.assign(c.answers.begin(), c.answers.end());
        ASSERT_TRUE(StartUpload());
        ASSERT_TRUE(WaitFor([] { return IsOnlineOnly(); }));
        EXPECT_TRUE(GoOffline());
        JoinLinkThreads();
        EXPECT_EQ(inserts.load(), c.inserts);
        EXPECT_EQ(online.load(), c.inserts == 1);
        EXPECT_EQ(Questions().back(), u"Empty Ladder Code, Add New Network?");
    }
    ObserveCodes(nullptr);
}

// The configuration table says how long the program is; an answer that
// carries words beyond that length (a PLC whose memory holds old code after
// the program) must not make them part of the upload.
TEST_F(TransferTest, UploadStopsAtTheProgramLengthWhateverTheAnswersCarry)
{
    const std::vector<uint16_t> program = test::ProgramCode(test::MixedNetworks());
    auto upload = [&](const std::vector<uint16_t>& after) {
        Plc([&](sim::PlcState& s) {
            s.program = CodeForPlc(program);
            s.UpdateProgramCounters();
            s.program.insert(s.program.end(), after.begin(), after.end());
            return 0;
        });
        Answer({kNo});
        EXPECT_TRUE(UploadWorker());
        std::lock_guard lock(DataLock());
        return Project().ladderCode;
    };
    const std::vector<uint16_t> clean = upload({});
    ASSERT_EQ(clean.size(), program.size());
    // Old code after the program, inside the same answer block.
    EXPECT_EQ(upload({0xF000, 0xA001, 0x0000, 0x1234, 0xF000, 0xA000}), clean);
    std::lock_guard lock(DataLock());
    EXPECT_EQ(Project().networks.size(), test::MixedNetworks().size() + 1);
}
