// The I/O map editor: first-fit blocks, moving a block, drops and racks,
// the reload, the selection number and the invariants after any sequence
// of changes.

#include <gtest/gtest.h>

#include <random>

#include "core/common/ini_file.h"
#include "core/common/language.h"
#include "core/common/text_conv.h"
#include "core/iomap/map_operations.h"
#include "core/project/project_data.h"
#include "core/session/startup.h"
#include "core/settings/module_catalogue.h"
#include "support/test_support.h"

using namespace korvex;

namespace {

// Module 3 takes 99 of the 128 discrete input units.
std::u16string Catalogue()
{
    return u"[MODULE]\nA=Test\n"
           u"[Test]\n1=M1\n2=M2\n3=M3\n4=M4\n5=M5\n6=M6\n7=M7\n8=M8\n"
           u"[M1]\nID=1\nNAME=Two In One Out\nIO=iiQ\n"
           u"[M2]\nID=2\nNAME=In 16\nIO=i\n"
           u"[M3]\nID=3\nNAME=In 1584\nIO=" +
           std::u16string(99, u'i') +
           u"\n"
           u"[M4]\nID=4\nNAME=Analog In 2\nIO=II\n"
           u"[M5]\nID=5\nNAME=Mixed\nIO=iqIQ\n"
           u"[M6]\nID=208\nNAME=Default In 16\nIO=i\n"
           u"[M7]\nID=300\nNAME=Too High\nIO=i\n"
           u"[M8]\nID=7\nNAME=Out 32\nIO=qq\n";
}

uint16_t Word(int d, int r, int s, int w) { return Project().userMap[SlotIndex(d, r, s, w)]; }

class MapEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLanguage(LanguageEnglish);
        Modules().Clear();
        ASSERT_FALSE(Modules().Load(IniFile::Parse(Catalogue())));
        ResetToNewProject();
    }
    void TearDown() override
    {
        Modules().Clear();
        ResetToNewProject();
    }
    // Drop 0 with one rack of `slots` slots.
    void MakeDrop0(int slots = 8)
    {
        ASSERT_TRUE(AddDrop(0, 0));
        if (slots != 6) {
            ASSERT_TRUE(EditRack(0, 0, slots));
        }
    }
    test::ServicesScope ui;
};

TEST_F(MapEditorTest, AddDropOnTheEmptyMapMakesDropZeroWithoutADialog)
{
    EXPECT_FALSE(AddDropNeedsDialog());
    test::NotifyRecorder seen;
    ASSERT_TRUE(AddDrop(7, 8));  // the arguments are not used here
    const MapImage& m = Project().userMap;
    EXPECT_EQ(m[DropIndex(0)], 1);
    EXPECT_EQ(m[RackIndex(0, 0)], 6);
    EXPECT_EQ(m[DropIndex(7)], 0);
    EXPECT_TRUE(ui->boxes.empty());
    ASSERT_EQ(seen.seen.size(), 3u);
    EXPECT_EQ(seen.seen[0].code, NotifyCode::UserMapChanged);
    EXPECT_EQ(seen.seen[1].code, NotifyCode::TreeSelectMap);
    EXPECT_EQ(seen.seen[1].number, 90);
    EXPECT_EQ(seen.seen[2].code, NotifyCode::TreeShowUserMap);
    EXPECT_TRUE(AddDropNeedsDialog());
    EXPECT_EQ(TheMapEditor().FreeDropNumbers().size(), 15u);

    // From now on Add Drop needs a rack mode.
    EXPECT_FALSE(AddDrop(3, 0));
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, u"Please Choose One Rack Mode!");
    // A warning, not a question: OK only, with the warning icon.
    EXPECT_EQ(ui->boxes[0].style, mb::Ok | mb::IconExclamation);
    ASSERT_TRUE(AddDrop(3, 4));
    EXPECT_EQ(Project().userMap[RackIndex(3, 0)], 4);
    EXPECT_FALSE(AddDrop(3, 8));  // no longer free
    EXPECT_FALSE(AddDrop(16, 8));
}

TEST_F(MapEditorTest, FirstFitBlocksAndReuseOfAHole)
{
    MakeDrop0();
    ASSERT_TRUE(PlaceModule(0, 0, 0, 1));
    EXPECT_EQ(Word(0, 0, 0, 0), 1);
    EXPECT_EQ(Word(0, 0, 0, slot::DiscreteInput), 1);   // 10001-10032
    EXPECT_EQ(Word(0, 0, 0, slot::AnalogOutput), 1);    // 40001
    EXPECT_EQ(Word(0, 0, 0, slot::DiscreteOutput), 0);  // the module has none
    EXPECT_EQ(Word(0, 0, 0, slot::AnalogInput), 0);
    ASSERT_TRUE(PlaceModule(0, 0, 1, 1));
    EXPECT_EQ(Word(0, 0, 1, slot::DiscreteInput), 33);  // 10033-10064
    EXPECT_EQ(Word(0, 0, 1, slot::AnalogOutput), 2);    // 40002
    auto block = TheMapEditor().Block(0, 0, 1, IoKind::DiscreteInput);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->firstReference, 33u);
    EXPECT_EQ(block->lastReference, 64u);
    EXPECT_EQ(block->points, 32u);
    EXPECT_FALSE(TheMapEditor().Block(0, 0, 1, IoKind::DiscreteOutput));

    ASSERT_TRUE(ClearSlot(0, 0, 0));
    EXPECT_EQ(Word(0, 0, 0, 0), 255);
    EXPECT_TRUE(TheMapEditor().SlotEmpty(0, 0, 0));
    ASSERT_TRUE(PlaceModule(0, 0, 2, 2));
    EXPECT_EQ(Word(0, 0, 2, slot::DiscreteInput), 1);  // the hole is reused: 10001-10016

    // Placing over a module first frees its blocks.
    ASSERT_TRUE(PlaceModule(0, 0, 1, 5));
    EXPECT_EQ(Word(0, 0, 1, slot::DiscreteInput), 17);
    EXPECT_EQ(Word(0, 0, 1, slot::DiscreteOutput), 1);
    EXPECT_EQ(Word(0, 0, 1, slot::AnalogInput), 1);
    EXPECT_EQ(Word(0, 0, 1, slot::AnalogOutput), 1);

    // Slots beyond the rack, unknown IDs and IDs that do not fit a slot place nothing.
    EXPECT_FALSE(PlaceModule(0, 1, 0, 2));
    EXPECT_FALSE(PlaceModule(0, 0, 3, 99));
    EXPECT_FALSE(PlaceModule(0, 0, 3, 300));
    EXPECT_TRUE(TheMapEditor().SlotEmpty(0, 0, 3));
}

TEST_F(MapEditorTest, AModuleWithoutRoomLeavesTheSlotEmpty)
{
    MakeDrop0();
    ASSERT_TRUE(PlaceModule(0, 0, 0, 3));  // 99 of the 128 discrete input units
    const MapImage before = Project().userMap;
    test::NotifyRecorder seen;
    EXPECT_FALSE(PlaceModule(0, 0, 1, 3));  // would pass 12048
    EXPECT_TRUE(TheMapEditor().SlotEmpty(0, 0, 1));
    EXPECT_EQ(Project().userMap, before);
    EXPECT_TRUE(seen.seen.empty());
    EXPECT_TRUE(ui->boxes.empty());
    // A module that still fits takes the space right after.
    ASSERT_TRUE(PlaceModule(0, 0, 1, 2));
    EXPECT_EQ(Word(0, 0, 1, slot::DiscreteInput), 99 * 16 + 1);

    // Replacing a module by one that does not fit leaves the slot empty.
    EXPECT_TRUE(PlaceModule(0, 0, 1, 3));  // cleared, then 99 units find no room
    EXPECT_TRUE(TheMapEditor().SlotEmpty(0, 0, 1));
    EXPECT_FALSE(TheMapEditor().space(IoKind::DiscreteInput).Occupied(99));
}

TEST_F(MapEditorTest, MovingABlockByItsFirstReference)
{
    MakeDrop0();
    ASSERT_TRUE(PlaceModule(0, 0, 0, 2));
    // Not a multiple of 16, so not shown as valid, yet accepted.
    EXPECT_FALSE(IoStartTextValid(0, 0, 0, IoKind::DiscreteInput, u"10020"));
    EXPECT_TRUE(IoStartTextValid(0, 0, 0, IoKind::DiscreteInput, u"10017"));
    ASSERT_TRUE(MoveIoStart(0, 0, 0, IoKind::DiscreteInput, u"10020"));
    EXPECT_EQ(Word(0, 0, 0, slot::DiscreteInput), 17);  // 10017-10032
    EXPECT_FALSE(TheMapEditor().space(IoKind::DiscreteInput).Occupied(0));
    EXPECT_TRUE(TheMapEditor().space(IoKind::DiscreteInput).Occupied(1));

    const MapImage before = Project().userMap;
    const std::u16string refused[] = {u"40001", u"abc", u"", u"00017", u"12049", u"1"};
    for (const auto& text : refused) {
        EXPECT_FALSE(MoveIoStart(0, 0, 0, IoKind::DiscreteInput, text)) << ToUtf8(text);
        EXPECT_FALSE(IoStartTextValid(0, 0, 0, IoKind::DiscreteInput, text));
    }
    EXPECT_EQ(Project().userMap, before);
    // A kind the module does not have and an empty slot change nothing.
    EXPECT_FALSE(MoveIoStart(0, 0, 0, IoKind::AnalogOutput, u"40005"));
    EXPECT_FALSE(MoveIoStart(0, 0, 5, IoKind::DiscreteInput, u"10001"));

    // Onto another module's block: refused. Overlapping its own block: allowed.
    ASSERT_TRUE(PlaceModule(0, 0, 1, 1));  // unit 0 alone is too small a hole
    EXPECT_EQ(Word(0, 0, 1, slot::DiscreteInput), 33);  // units 2-3
    EXPECT_FALSE(MoveIoStart(0, 0, 0, IoKind::DiscreteInput, u"10033"));
    ASSERT_TRUE(MoveIoStart(0, 0, 1, IoKind::DiscreteInput, u"10049"));  // units 3-4, overlapping its own 3
    EXPECT_EQ(Word(0, 0, 1, slot::DiscreteInput), 49);
    EXPECT_FALSE(TheMapEditor().space(IoKind::DiscreteInput).Occupied(2));
    // The last register of the space: inside for one channel, outside for two.
    ASSERT_TRUE(PlaceModule(0, 0, 2, 4));
    EXPECT_FALSE(MoveIoStart(0, 0, 2, IoKind::AnalogInput, u"30512"));
    EXPECT_TRUE(MoveIoStart(0, 0, 2, IoKind::AnalogInput, u"30511"));
    EXPECT_EQ(Word(0, 0, 2, slot::AnalogInput), 511);
}

TEST_F(MapEditorTest, EditRackRespectsTheHighestUsedSlot)
{
    MakeDrop0(8);
    ASSERT_TRUE(PlaceModule(0, 0, 5, 2));
    EXPECT_EQ(TheMapEditor().HighestUsedSlot(0, 0), 5);
    EXPECT_FALSE(EditRack(0, 0, 4));
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, u"Please Delete Under this Rack Slots First!");
    EXPECT_EQ(Project().userMap[RackIndex(0, 0)], 8);
    EXPECT_TRUE(EditRack(0, 0, 6));
    EXPECT_EQ(Project().userMap[RackIndex(0, 0)], 6);
    EXPECT_FALSE(EditRack(0, 0, 0));
    EXPECT_EQ(ui->boxes.back().text, u"Please Choose One Rack Mode!");
    EXPECT_FALSE(EditRack(0, 0, 5));  // not a rack mode
}

TEST_F(MapEditorTest, RacksAreAddedUpToFourAndDeletedKeepingTheirNumbers)
{
    MakeDrop0(6);
    EXPECT_FALSE(AddRack(0, 0));
    EXPECT_EQ(ui->boxes.back().text, u"Please Choose One Rack Mode!");
    test::NotifyRecorder seen;
    ASSERT_TRUE(AddRack(0, 8));
    EXPECT_EQ(seen.seen[1].number, 10);  // drop 0, rack 1
    ASSERT_TRUE(AddRack(0, 4));
    ASSERT_TRUE(AddRack(0, 6));
    EXPECT_FALSE(AddRack(0, 8));  // four racks already
    EXPECT_FALSE(AddRack(5, 8));  // no such drop
    ASSERT_TRUE(PlaceModule(0, 2, 3, 1));
    ASSERT_TRUE(PlaceModule(0, 3, 0, 2));
    const uint16_t startRack2 = Word(0, 2, 3, slot::DiscreteInput);

    // Rack 2 holds a module: the warning, nothing removed.
    ui->answers = {mb::IdYes};
    EXPECT_FALSE(DeleteRack(0, 2));
    EXPECT_EQ(ui->boxes.back().text, u"Please Delete Under this Rack Slots First!");
    // No to the question: nothing.
    ui->answers = {mb::IdNo};
    EXPECT_FALSE(DeleteRack(0, 1));
    EXPECT_EQ(ui->boxes.back().text, u"Do You What Delete This Rack?");
    EXPECT_EQ(ui->boxes.back().words.yes, u"Delete Rack");
    EXPECT_EQ(ui->boxes.back().words.no, u"Cancel");
    EXPECT_EQ(ui->boxes.back().style, mb::YesNo | mb::IconQuestion);
    // Rack 0 is never deleted.
    EXPECT_FALSE(DeleteRack(0, 0));

    ui->answers = {mb::IdYes};
    ASSERT_TRUE(DeleteRack(0, 1));
    const MapImage& m = Project().userMap;
    EXPECT_EQ(m[DropIndex(0)], 3);
    EXPECT_EQ(m[RackIndex(0, 0)], 6);
    EXPECT_EQ(m[RackIndex(0, 1)], 4);  // the later racks moved down with their modules
    EXPECT_EQ(m[RackIndex(0, 2)], 6);
    EXPECT_EQ(m[RackIndex(0, 3)], 0);
    EXPECT_EQ(Word(0, 1, 3, 0), 1);
    EXPECT_EQ(Word(0, 1, 3, slot::DiscreteInput), startRack2);
    EXPECT_EQ(Word(0, 2, 0, 0), 2);
    EXPECT_TRUE(TheMapEditor().RackEmpty(0, 3));
    // Addresses did not move, so the spaces still hold both modules.
    ReloadMapEditor();
    EXPECT_TRUE(TheMapEditor().space(IoKind::DiscreteInput).Occupied((startRack2 - 1u) / 16));
}

TEST_F(MapEditorTest, DropsAreMovedAndDeletedOnlyWhenEmpty)
{
    MakeDrop0();
    ASSERT_TRUE(AddDrop(2, 8));
    ASSERT_TRUE(AddRack(2, 4));
    ASSERT_TRUE(PlaceModule(2, 1, 2, 2));
    ASSERT_TRUE(AddDrop(9, 6));
    ASSERT_TRUE(PlaceModule(9, 0, 0, 4));

    EXPECT_FALSE(EditDrop(2, 9));  // the target holds a module
    EXPECT_FALSE(EditDrop(2, 2));  // its own number
    EXPECT_FALSE(EditDrop(0, 5));  // never drop 0
    test::NotifyRecorder seen;
    ASSERT_TRUE(EditDrop(2, 12));
    EXPECT_EQ(seen.seen[1].number, 912);
    const MapImage& m = Project().userMap;
    EXPECT_EQ(m[DropIndex(12)], 2);
    EXPECT_EQ(m[RackIndex(12, 1)], 4);
    EXPECT_EQ(Word(12, 1, 2, 0), 2);
    EXPECT_EQ(m[DropIndex(2)], 0);
    EXPECT_TRUE(TheMapEditor().SlotEmpty(2, 1, 2));
    EXPECT_EQ(Word(2, 1, 2, 0), 255);

    ui->answers = {mb::IdYes};
    EXPECT_FALSE(DeleteDrop(12));
    EXPECT_EQ(ui->boxes.back().text, u"Please Delete Under this Drop Slots Rack!");
    EXPECT_EQ(ui->boxes[ui->boxes.size() - 2].text, u"Do You What Delete This Drop?");
    EXPECT_EQ(ui->boxes[ui->boxes.size() - 2].words.yes, u"Delete Drop");
    ui->answers = {mb::IdNo};
    ASSERT_TRUE(ClearSlot(12, 1, 2));
    EXPECT_FALSE(DeleteDrop(12));
    EXPECT_EQ(m[DropIndex(12)], 2);
    ui->answers = {mb::IdYes};
    ASSERT_TRUE(DeleteDrop(12));
    EXPECT_EQ(m[DropIndex(12)], 0);
    EXPECT_EQ(m[RackIndex(12, 0)], 0);
    EXPECT_FALSE(DeleteDrop(0));

    // Edit Drop offers the drop's own number only when fewer than two are free.
    for (int d = 1; d < 15; ++d)
        if (m[DropIndex(d)] == 0) {
            ASSERT_TRUE(AddDrop(d, 4));
        }
    EXPECT_EQ(TheMapEditor().FreeDropNumbers(), std::vector<int>{15});
    EXPECT_EQ(TheMapEditor().EditDropChoices(9), (std::vector<int>{9, 15}));
    ASSERT_TRUE(AddDrop(15, 4));
    EXPECT_EQ(TheMapEditor().EditDropChoices(9), std::vector<int>{9});
}

TEST_F(MapEditorTest, ReloadKeepsOnlyTheLowByteOfTheModuleWord)
{
    MakeDrop0();
    Project().userMap[SlotIndex(0, 0, 0)] = 0x0100 | 2;  // module 2 with a stray high byte
    Project().userMap[SlotIndex(0, 0, 0, slot::DiscreteInput)] = 17;
    ReloadMapEditor();
    EXPECT_EQ(TheMapEditor().image()[SlotIndex(0, 0, 0)], 2);
    ASSERT_NE(TheMapEditor().SlotModule(0, 0, 0), nullptr);
    EXPECT_TRUE(TheMapEditor().space(IoKind::DiscreteInput).Occupied(1));
    ASSERT_TRUE(PlaceModule(0, 0, 1, 2));
    EXPECT_EQ(Word(0, 0, 1, slot::DiscreteInput), 1);  // unit 0 stayed free
    EXPECT_EQ(Word(0, 0, 0, 0), 2);                    // the saved map holds the low byte only

    // A start value that would run past the space only marks what lies inside.
    Project().userMap[SlotIndex(0, 0, 2)] = 1;
    Project().userMap[SlotIndex(0, 0, 2, slot::DiscreteInput)] = 127 * 16 + 1;
    Project().userMap[SlotIndex(0, 0, 2, slot::AnalogOutput)] = 0;  // kind present but no start
    ReloadMapEditor();
    EXPECT_TRUE(TheMapEditor().space(IoKind::DiscreteInput).Occupied(127));
    // A map of the wrong size reloads as the empty map.
    Project().userMap.resize(10);
    ReloadMapEditor();
    EXPECT_EQ(TheMapEditor().image(), EmptyMap());
    Project().userMap = EmptyMap();
}

TEST_F(MapEditorTest, ModuleSelectionStartsFromTheSlotOrTheDefault)
{
    MakeDrop0();
    EXPECT_EQ(TheMapEditor().ModuleSelectionStart(0, 0, 0), 208);
    ASSERT_TRUE(PlaceModule(0, 0, 0, 4));
    EXPECT_EQ(TheMapEditor().ModuleSelectionStart(0, 0, 0), 4);
    Modules().Clear();
    ASSERT_FALSE(Modules().Load(IniFile::Parse(test::OneModuleCatalogue(4, u"x", u"II"))));
    EXPECT_EQ(TheMapEditor().ModuleSelectionStart(0, 0, 1), std::nullopt);  // no 208: the dialog does not open
}

TEST(SelectionNumber, EncodesRackDigitThenDrop)
{
    struct Case {
        int drop, rack, number;
    };
    const Case cases[] = {{3, 2, 23}, {12, 0, 912}, {0, 0, 90}, {15, 3, 315}, {9, 1, 19}, {10, 1, 110}};
    for (const auto& c : cases) {
        EXPECT_EQ(SelectionNumber(c.drop, c.rack), c.number);
        EXPECT_EQ(DecodeSelectionNumber(c.number), std::make_pair(c.drop, c.rack));
    }
    // Only decoded: the drop after the rack digit may carry leading zeros, as
    // 900 (drop 0, rack 0) does, which the tree sends after every rebuild.
    const Case decoded[] = {{0, 0, 900}, {5, 0, 905}, {15, 3, 3015}, {0, 2, 200}};
    for (const auto& c : decoded)
        EXPECT_EQ(DecodeSelectionNumber(c.number), std::make_pair(c.drop, c.rack)) << c.number;
    for (int bad : {0, 5, 50, 916, 4000, 9016, -90})
        EXPECT_EQ(DecodeSelectionNumber(bad), std::make_pair(-1, -1)) << bad;
}

TEST(IoSpaceFirstFit, SkipsPastTooSmallHoles)
{
    IoSpace s(10);
    s.Mark(1, 1, true);
    s.Mark(4, 1, true);
    EXPECT_EQ(s.FirstFit(1), 0u);
    EXPECT_EQ(s.FirstFit(2), 2u);
    EXPECT_EQ(s.FirstFit(3), 5u);
    EXPECT_EQ(s.FirstFit(5), 5u);
    EXPECT_EQ(s.FirstFit(6), std::nullopt);
    s.Mark(8, 5, true);  // clipped at the end
    EXPECT_TRUE(s.Occupied(9));
    EXPECT_FALSE(s.IsFree(9, 2));
    EXPECT_FALSE(s.IsFree(5, 6));
    EXPECT_TRUE(s.IsFree(5, 3));
}

// After any sequence of changes: every valid module's blocks lie inside
// their space, do not overlap, are exactly what the spaces mark, and a kind
// the module lacks has the value 0.
TEST_F(MapEditorTest, InvariantsHoldAfterRandomChanges)
{
    MakeDrop0(8);
    ASSERT_TRUE(AddRack(0, 8));
    std::mt19937 rng(12345);
    const int ids[] = {1, 2, 3, 4, 5, 7, 208, 99};
    for (int step = 0; step < 3000; ++step) {
        const int rack = static_cast<int>(rng() % 2), s = static_cast<int>(rng() % 8);
        switch (rng() % 4) {
        case 0:
        case 1: PlaceModule(0, rack, s, ids[rng() % 8]); break;
        case 2: ClearSlot(0, rack, s); break;
        default: {
            const IoKind kind = kAllIoKinds[rng() % 4];
            std::u16string text(1, u"1034"[static_cast<size_t>(kind)]);
            text += FromUtf8(std::to_string(1 + rng() % 2100));
            while (text.size() < 5)
                text.insert(1, u"0");
            MoveIoStart(0, rack, s, kind, text);
        }
        }
        if (step % 100 != 99)
            continue;
        std::array<std::vector<int>, kIoKinds> owners;
        for (IoKind k : kAllIoKinds)
            owners[static_cast<size_t>(k)].assign(KindInfo(k).units, 0);
        const MapEditor& e = TheMapEditor();
        for (int r = 0; r < 2; ++r)
            for (int sl = 0; sl < 8; ++sl) {
                const ModuleRecord* m = e.SlotModule(0, r, sl);
                if (!m) {
                    ASSERT_TRUE(e.SlotEmpty(0, r, sl));
                    continue;
                }
                for (IoKind k : kAllIoKinds) {
                    const uint16_t value = e.image()[SlotIndex(0, r, sl, KindInfo(k).slotWord)];
                    if (ModuleUnits(*m, k) == 0) {
                        ASSERT_EQ(value, 0);
                        continue;
                    }
                    auto b = e.Block(0, r, sl, k);
                    ASSERT_TRUE(b);
                    ASSERT_LE(b->firstUnit + b->units, KindInfo(k).units);
                    for (uint32_t u = b->firstUnit; u < b->firstUnit + b->units; ++u)
                        ASSERT_EQ(owners[static_cast<size_t>(k)][u]++, 0) << "overlap";
                }
            }
        for (IoKind k : kAllIoKinds)
            for (uint32_t u = 0; u < KindInfo(k).units; ++u)
                ASSERT_EQ(e.space(k).Occupied(u), owners[static_cast<size_t>(k)][u] == 1);
        ASSERT_EQ(Project().userMap, e.image());
    }
}

}  // namespace
