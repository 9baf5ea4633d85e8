// A download with "Download User I/O Map" off against a PLC whose user map
// differs from the project's: the output pane names the differences, the
// question decides (write the project's map, take the PLC's, or cancel with
// project and PLC as they were), and equal maps ask nothing.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/common/ini_file.h"
#include "core/common/language.h"
#include "core/iomap/map_difference.h"
#include "core/link/package.h"
#include "core/settings/module_catalogue.h"
#include "link/transfer_fixture.h"

using namespace korvex;
using test::Box;
using test::TransferTest;

namespace {

constexpr int kNo = mb::IdNo;
constexpr int kYes = mb::IdYes;
constexpr int kCancel = mb::IdCancel;
constexpr size_t kUnitWords = 165;

// Drop 0 with one rack of `slots` slots; slot 1 holds module 208 at 10001 when `module`.
MapImage DropZero(int slots, bool module)
{
    MapImage map = EmptyMap();
    map[DropIndex(0)] = 1;
    map[RackIndex(0, 0)] = static_cast<uint16_t>(slots);
    if (module) {
        map[SlotIndex(0, 0, 1, slot::Module)] = 208;
        map[SlotIndex(0, 0, 1, slot::DiscreteInput)] = 1;
    }
    return map;
}

bool SameUnit(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b)
{
    return std::equal(a.begin(), a.begin() + kUnitWords, b.begin());
}

class TransferMapQuestionTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        SetLanguage(LanguageEnglish);
        Modules().Clear();
        ASSERT_FALSE(Modules().Load(IniFile::Parse(test::OneModuleCatalogue(208, u"KX-DI816", u"I"))));
        Settings().downloadMap = false;  // the shipped setting
    }
    void TearDown() override
    {
        Modules().Clear();
        TransferTest::TearDown();
    }
    // The project: the mixed program and its own map; the PLC: another map.
    void Prepare(const MapImage& projectMap, const MapImage& plcMap)
    {
        LoadProgram(test::ProgramCode(test::MixedNetworks()));
        {
            std::lock_guard lock(DataLock());
            Project().userMap = projectMap;
            Project().filePath = u"/projects/line.fpp";
            Project().modified = false;
        }
        Plc([&](sim::PlcState& s) { s.userMap = plcMap; });
        ClearLog();
    }
    std::vector<Box> MapQuestions()
    {
        std::vector<Box> asked;
        for (const auto& b : ui().Boxes())
            if ((b.style & mb::ButtonMask) == mb::YesNoCancel)
                asked.push_back(b);
        return asked;
    }
};

const std::vector<std::u16string> kDifferenceLines = {
    u"Download : The PLC's User I/O Map Differs From The Project's.",
    u"  Drop 0 Rack 0 : Project 6 Slots, PLC 8 Slots",
    u"  Drop 0 Rack 0 Slot 1 : Project KX-DI816 10001, PLC Empty",
};

}  // namespace

TEST(UserMapDifferences, NameEachDropRackAndSlot)
{
    SetLanguage(LanguageEnglish);
    Modules().Clear();
    ASSERT_FALSE(Modules().Load(IniFile::Parse(test::OneModuleCatalogue(208, u"KX-DI816", u"I"))));
    MapImage moved = DropZero(6, true);
    moved[SlotIndex(0, 0, 1, slot::DiscreteInput)] = 17;
    MapImage unknown = DropZero(6, false);
    unknown[SlotIndex(0, 0, 3, slot::Module)] = 12;
    unknown[SlotIndex(0, 0, 3, slot::AnalogOutput)] = 5;
    MapImage zeroIds = DropZero(6, false);
    for (int s = 0; s < kSlotsPerRack; ++s)
        zeroIds[SlotIndex(0, 0, s, slot::Module)] = 0;  // another way of saying "empty"
    MapImage highByte = DropZero(6, true);
    highByte[SlotIndex(0, 0, 1, slot::Module)] |= 0x0100;  // the editor keeps only the low byte
    MapImage secondDrop = DropZero(6, true);
    secondDrop[DropIndex(1)] = 1;
    secondDrop[RackIndex(1, 0)] = 4;
    struct Case {
        const char* name;
        MapImage plc;
        int units;
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        {"equal", DropZero(6, true), 1, {}},
        {"empty PLC",
         EmptyMap(),
         1,
         {u"Drop 0 : Project 1 Racks, PLC None", u"Drop 0 Rack 0 : Project 6 Slots, PLC None",
          u"Drop 0 Rack 0 Slot 1 : Project KX-DI816 10001, PLC Empty"}},
        {"moved block", moved, 1, {u"Drop 0 Rack 0 Slot 1 : Project KX-DI816 10001, PLC KX-DI816 10017"}},
        {"unknown module",
         unknown,
         1,
         {u"Drop 0 Rack 0 Slot 1 : Project KX-DI816 10001, PLC Empty",
          u"Drop 0 Rack 0 Slot 3 : Project Empty, PLC Module 12 40005"}},
        {"ID 0 is empty too", zeroIds, 1, {u"Drop 0 Rack 0 Slot 1 : Project KX-DI816 10001, PLC Empty"}},
        {"high byte of the ID", highByte, 1, {}},
        {"drop beyond the units", secondDrop, 1, {}},
        {"drop within the units",
         secondDrop,
         2,
         {u"Drop 1 : Project None, PLC 1 Racks", u"Drop 1 Rack 0 : Project None, PLC 4 Slots"}},
    };
    for (const Case& c : cases) EXPECT_EQ(UserMapDifferences(DropZero(6, true), c.plc, c.units), c.lines) << c.name;
    SetLanguage(LanguageChinese);
    EXPECT_EQ(UserMapDifferences(DropZero(6, true), DropZero(8, true), 1),
              std::vector<std::u16string>{u"站 0 背板 0 : 项目 6 个槽, PLC 8 个槽"});
    SetLanguage(LanguageEnglish);
    Modules().Clear();
}

TEST_F(TransferMapQuestionTest, CancelLeavesProjectAndPlcAsTheyWere)
{
    Prepare(DropZero(6, true), DropZero(8, false));
    // A running PLC: the map question comes first, so Cancel does not even stop it.
    Plc([](sim::PlcState& s) { s.config[cfg::RunState] = 1; });
    const test::Image before = ProjectImage();
    const sim::PlcState plcBefore = Plc([](sim::PlcState& s) { return s; });
    Answer({kCancel});
    EXPECT_FALSE(DownloadWorker());

    ASSERT_EQ(MapQuestions().size(), 1u);
    EXPECT_EQ(MapQuestions()[0].style, mb::YesNoCancel | mb::IconQuestion | mb::DefaultThird);
    // The window's buttons say what they do, so its text does not spell out
    // what Yes, No and Cancel mean; the answers stay Yes, No and Cancel.
    EXPECT_EQ(MapQuestions()[0].text,
              u"The PLC's User I/O Map Differs From The Project's.\r\n"
              u"Write The Project's Map To The PLC, Or Take The PLC's Map Into The Project?");
    EXPECT_EQ(MapQuestions()[0].words.yes, u"Write Project's Map");
    EXPECT_EQ(MapQuestions()[0].words.no, u"Take PLC's Map");
    EXPECT_EQ(MapQuestions()[0].words.cancel, u"Cancel Download");
    EXPECT_TRUE(Questions().empty());  // not asked to stop the PLC
    const auto lines = OutputLines();
    for (const auto& line : kDifferenceLines)
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << ToUtf8(line);
    EXPECT_TRUE(InformationBoxes().empty());  // no failure box: the output pane says it
    EXPECT_EQ(lines.back(), u"Download Cancelled: nothing was changed.");
    EXPECT_EQ(ProjectImage(), before);
    for (uint8_t code : {op::StopPlc, op::WriteConfigTable, op::ClearLadderCode, op::WriteLadderCode,
                         op::WriteLatchCoil, op::WriteMap})
        EXPECT_EQ(Requests(code), 0) << int(code);
    const sim::PlcState plcAfter = Plc([](sim::PlcState& s) { return s; });
    EXPECT_EQ(plcAfter.userMap, plcBefore.userMap);
    EXPECT_EQ(plcAfter.program, plcBefore.program);
    EXPECT_EQ(plcAfter.config, plcBefore.config);
    EXPECT_TRUE(IsLinkIdle());
}

namespace {

// Services whose buttons only say Yes, No and Cancel, as korvex-cli's.
class PlainServices : public UiServices {
public:
    explicit PlainServices(UiServices& inner) : inner_(inner) {}
    int MessageBox(std::u16string_view text, int style, std::u16string_view caption, bool owned) override
    {
        return inner_.MessageBox(text, style, caption, owned);
    }
    std::optional<std::u16string> AskPassword() override { return inner_.AskPassword(); }
    std::optional<ClockBlock> AskClock(const ClockBlock& current) override { return inner_.AskClock(current); }
    void Progress(std::u16string_view text, int overall, int step) override { inner_.Progress(text, overall, step); }

private:
    UiServices& inner_;
};

}  // namespace

// Where the buttons cannot say what they do, the question spells out what
// Yes, No and Cancel mean.
TEST_F(TransferMapQuestionTest, PlainButtonsGetEachAnswerSpelledOut)
{
    Prepare(DropZero(6, true), DropZero(8, false));
    Answer({kCancel});
    const auto previous = SetServices(std::make_shared<PlainServices>(ui()));
    const bool done = DownloadWorker();
    SetServices(previous);
    EXPECT_FALSE(done);
    ASSERT_EQ(MapQuestions().size(), 1u);
    EXPECT_EQ(MapQuestions()[0].style, mb::YesNoCancel | mb::IconQuestion | mb::DefaultThird);
    EXPECT_EQ(MapQuestions()[0].text,
              u"The PLC's User I/O Map Differs From The Project's.\r\nYes : Write The Project's Map To The PLC.\r\n"
              u"No : Take The PLC's Map Into The Project.\r\nCancel : Cancel Download.");
    EXPECT_TRUE(MapQuestions()[0].words.yes.empty());
    EXPECT_EQ(OutputLines().back(), u"Download Cancelled: nothing was changed.");
}

namespace {

struct AnswerCase {
    const char* name;
    int answer;
    bool plcTakesProjectMap;
    int mapReads;  // the comparison's read of the user map, then the maps read into the project
    int mapWrites;
    // The saved project is changed only by a map of the PLC's taken in; the
    // PLC's own words (its type name) that came in are no change of the user's.
    bool projectModified;
};

void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

class TransferMapAnswerTest : public TransferMapQuestionTest, public ::testing::WithParamInterface<AnswerCase> {};

}  // namespace

TEST_P(TransferMapAnswerTest, TheAnswerDecidesWhichMapBothKeep)
{
    const AnswerCase& c = GetParam();
    const MapImage projectMap = DropZero(6, true);
    const MapImage plcMap = DropZero(8, false);
    Prepare(projectMap, plcMap);
    Answer({c.answer, kNo, kNo, kNo});
    ASSERT_TRUE(DownloadWorker());
    EXPECT_EQ(MapQuestions().size(), 1u);
    EXPECT_EQ(Questions(), (std::vector<std::u16string>{u"Write The Program To Flash Now?", u"PLC Is Stopped, Run PLC?",
                                                        u"Download OK, Keep Online?"}));
    const auto lines = OutputLines();
    ASSERT_GE(lines.size(), 8u);
    // Named right after the configuration was read, before anything is written.
    EXPECT_EQ(std::vector<std::u16string>(lines.begin() + 4, lines.begin() + 7), kDifferenceLines);
    EXPECT_EQ(lines[7], u"Download : Write Config Table.");
    EXPECT_EQ(Requests(op::ReadMap), c.mapReads);
    EXPECT_EQ(Requests(op::WriteMap), c.mapWrites);
    const MapImage plcNow = Plc([](sim::PlcState& s) { return s.userMap; });
    std::lock_guard lock(DataLock());
    EXPECT_EQ(Project().modified, c.projectModified);
    EXPECT_EQ(TypeNameOf(Project().configTable), "KORVEX-SIM 5.1");
    if (c.plcTakesProjectMap) {
        EXPECT_TRUE(SameUnit(plcNow, projectMap));
        EXPECT_EQ(Project().userMap, projectMap);
    } else {
        EXPECT_EQ(plcNow, plcMap);
        EXPECT_TRUE(SameUnit(Project().userMap, plcMap));
        EXPECT_TRUE(HasLine(u"Download : Read User Map OK."));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, TransferMapAnswerTest,
                         ::testing::Values(AnswerCase{"WriteTheProjectsMap", kYes, true, 2, 2, false},
                                           AnswerCase{"TakeThePlcsMap", kNo, false, 6, 0, true}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(TransferMapQuestionTest, EqualMapsAskNothing)
{
    // The PLC holds the project's map with another way of saying "empty slot".
    MapImage plcMap = DropZero(6, true);
    plcMap[SlotIndex(0, 0, 4, slot::Module)] = 0;
    Prepare(DropZero(6, true), plcMap);
    Answer({kNo, kNo, kNo});
    ASSERT_TRUE(DownloadWorker());
    EXPECT_TRUE(MapQuestions().empty());
    EXPECT_FALSE(HasLine(kDifferenceLines[0]));
    EXPECT_EQ(Requests(op::WriteMap), 0);
    EXPECT_TRUE(HasLine(u"Download : Read User Map OK."));
}
