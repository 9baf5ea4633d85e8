// The latch coil table: bit order, sections, range texts and the editor
// operations with their refusal while the link is busy.

#include <gtest/gtest.h>

#include "core/common/language.h"
#include "core/common/link_state.h"
#include "core/latch/latch_table.h"
#include "core/project/project_data.h"
#include "core/session/startup.h"
#include "support/test_support.h"

using namespace korvex;

namespace {

// 768 words of 16 bits hold 12288 coils, all clear.
LatchTable Empty() { return LatchTable(768, 0); }

TEST(LatchBits, CoilNOwnsBitNMinusOneLeastSignificantFirst)
{
    struct Case {
        uint32_t coil;
        size_t word;
        uint16_t mask;
    };
    // Coil n owns bit n-1: word (n-1)/16, mask 1 << ((n-1) % 16); for coil 9985 that is bit 9984,
    // word 624, mask 0x0001.
    const Case cases[] = {{1, 0, 0x0001}, {2, 0, 0x0002}, {16, 0, 0x8000}, {17, 1, 0x0001},
                          {9984, 623, 0x8000}, {9985, 624, 0x0001}, {12288, 767, 0x8000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coil);
        LatchTable t = Empty();
        // SetLatch and ToggleLatch take the zero-based bit, IsLatched the one-based coil.
        SetLatch(t, c.coil - 1);
        LatchTable expected = Empty();
        expected[c.word] = c.mask;
        EXPECT_EQ(t, expected);
        EXPECT_EQ(IsLatched(t, c.coil), true);
        // The neighbouring coil must stay clear; coil 1 is checked against coil 2, since coil 0
        // does not exist.
        EXPECT_EQ(IsLatched(t, c.coil == 1 ? 2 : c.coil - 1), false);
        // Toggling the only set bit brings the table back to all clear.
        ToggleLatch(t, c.coil - 1);
        EXPECT_EQ(t, Empty());
    }
    LatchTable t = Empty();
    // Coil 0 and any coil above 12288 give no answer at all rather than false.
    EXPECT_EQ(IsLatched(t, 0), std::nullopt);
    EXPECT_EQ(IsLatched(t, 12289), std::nullopt);
    SetLatch(t, 12288);  // outside: ignored
    ToggleLatch(t, 99999);
    EXPECT_EQ(t, Empty());
}

TEST(LatchSections, RunsCrossWordsAndReachTheEnd)
{
    LatchTable t = Empty();
    EXPECT_TRUE(LatchSections(t).empty());
    for (uint32_t bit = 0; bit < 16; ++bit)
        SetLatch(t, bit);
    SetLatch(t, 17);
    for (uint32_t bit = 30; bit < 70; ++bit)
        SetLatch(t, bit);
    for (uint32_t bit = 12280; bit < 12288; ++bit)
        SetLatch(t, bit);
    // Sections are bit ranges with the end excluded: 30 … 69 runs across words 1 to 4, and the
    // last one reaches the very end at 12288.
    const std::vector<LatchSection> expected = {{0, 16}, {17, 18}, {30, 70}, {12280, 12288}};
    EXPECT_EQ(LatchSections(t), expected);
    t.assign(768, 0xFFFF);
    // A table with every bit set is one section.
    EXPECT_EQ(LatchSections(t), (std::vector<LatchSection>{{0, 12288}}));
}

TEST(LatchRanges, TextsThatSetClearOrChangeNothing)
{
    LatchTable t = Empty();
    // Coils 1-16 and 18: the list shows two rows.
    EXPECT_TRUE(SetLatchRange(t, u"00001-00016", 9984));
    EXPECT_TRUE(SetLatchRange(t, u"00018", 9984));
    auto rows = LatchListRows(t, 9984);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].range, u"00001-00016");
    EXPECT_EQ(rows[0].count, 16u);
    // A single coil is listed as a range from and to itself.
    EXPECT_EQ(rows[1].range, u"00018-00018");
    EXPECT_EQ(rows[1].count, 1u);

    // 00020-00040 sets bits 19 .. 39 across words 1 and 2.
    LatchTable u = Empty();
    EXPECT_TRUE(SetLatchRange(u, u"00020-00040", 9984));
    // Bits 19 … 39 fill bits 3 … 15 of word 1 (0xFFF8) and bits 0 … 7 of word 2 (0x00FF).
    EXPECT_EQ(u[1], 0xFFF8);
    EXPECT_EQ(u[2], 0x00FF);
    rows = LatchListRows(u, 9984);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].range, u"00020-00040");
    EXPECT_EQ(rows[0].count, 21u);

    // These are backwards, have three parts, lie above the 9984 configured coils, use coil 0, are
    // empty or incomplete, or are not plain coil numbers; none may set or clear anything.
    const std::u16string nothing[] = {u"00040-00020", u"00001-00002-00003", u"10001", u"00000", u"09985",
                                      u"00001-09985", u"", u"-", u"00001-", u"abc", u"40001-40002"};
    for (const auto& text : nothing) {
        LatchTable v = t;
        EXPECT_FALSE(SetLatchRange(v, text, 9984));
        EXPECT_FALSE(ClearLatchRange(v, text, 9984));
        EXPECT_EQ(v, t);
    }
    // With more coils configured, a higher number is a coil again.
    LatchTable w = Empty();
    // With 12288 coils configured, 09985 is a valid coil.
    EXPECT_TRUE(SetLatchRange(w, u"09985", 12288));
    EXPECT_EQ(IsLatched(w, 9985), true);
}

TEST(LatchRanges, SectionsBeyondTheCoilCountGetNoRowOrText)
{
    LatchTable t = Empty();
    SetLatch(t, 9980);   // coil 9981
    for (uint32_t bit = 9982; bit < 9990; ++bit)
        SetLatch(t, bit);  // coils 9983 .. 9990: runs past 9984
    SetLatch(t, 12000);
    // Only the section within the configured coils gets a row; the run across 9984 and the bit at
    // 12000 get none.
    auto rows = LatchListRows(t, 9984);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].range, u"09981-09981");
    // Grid row r covers coils r*16+1 … r*16+16, so row 623 ends exactly at 9984 and row 624 lies
    // past it.
    EXPECT_EQ(GridRowTexts(623, 9984).range, u"09969-09984");
    EXPECT_EQ(GridRowTexts(623, 9984).firstCoil, u"09969");
    EXPECT_EQ(GridRowTexts(624, 9984).range, u"");
    EXPECT_EQ(GridRowTexts(624, 9984).firstCoil, u"");
    EXPECT_EQ(GridRowTexts(0, 9984).range, u"00001-00016");
}

TEST(LatchGrid, CellsAndTheWalkOfTheSelection)
{
    // A grid cell is {row, column}; columns 2 … 17 are bits 0 … 15 of the row's word, so {1, 17}
    // is 16 + 15 = 31; columns 0 and 1 have no bit.
    EXPECT_EQ(GridBitOf({0, 2}), 0u);
    EXPECT_EQ(GridBitOf({1, 17}), 31u);
    EXPECT_EQ(GridBitOf({767, 17}), 12287u);
    EXPECT_EQ(GridBitOf({0, 1}), std::nullopt);
    EXPECT_EQ(GridBitOf({768, 2}), std::nullopt);
    // The walk moves one column right, wraps to column 2 of the next row, and from the very last
    // cell back to the first.
    EXPECT_EQ(NextGridCell({4, 2}), (GridCell{4, 3}));
    EXPECT_EQ(NextGridCell({4, 17}), (GridCell{5, 2}));
    EXPECT_EQ(NextGridCell({767, 17}), (GridCell{0, 2}));
}

class LatchEditorTest : public ::testing::Test {
protected:
    // Each test starts offline, in English, on a new project whose latch table is clear.
    void SetUp() override
    {
        SetLanguage(LanguageEnglish);
        ResetToNewProject();
        ResetLinkFlags();
    }
    void TearDown() override
    {
        ResetLinkFlags();
        ResetToNewProject();
    }
    void SetOnline(bool on)
    {
        // The link state is changed under StateLock.
        std::lock_guard lock(StateLock());
        Link().onlineActive = on;
    }
    LatchTable& table() { return Project().latchCoilTable; }
    test::ServicesScope ui;
    test::NotifyRecorder seen;
};

TEST_F(LatchEditorTest, NewProjectHasNoSection)
{
    // A new project configures 9984 coils and latches none of them.
    EXPECT_TRUE(LatchListRows(table(), ConfiguredCoils()).empty());
    EXPECT_EQ(ConfiguredCoils(), 9984u);
}

TEST_F(LatchEditorTest, GridEnterSetsOnlyAClearBitAndAlwaysMoves)
{
    // Column 5 is bit 3, coil 4; Enter sets it, sends one LatchChanged notification and moves to
    // the next cell.
    GridCell cell{0, 5};
    EXPECT_TRUE(GridKey(cell, true));
    EXPECT_EQ(IsLatched(table(), 4), true);
    EXPECT_EQ(cell, (GridCell{0, 6}));
    ASSERT_EQ(seen.seen.size(), 1u);
    EXPECT_EQ(seen.seen[0].code, NotifyCode::LatchChanged);

    cell = {0, 5};
    EXPECT_FALSE(GridKey(cell, true));  // already set: no change, no notification
    EXPECT_EQ(cell, (GridCell{0, 6}));
    EXPECT_EQ(seen.seen.size(), 1u);

    // Enter on the last cell wraps the selection to the first one.
    cell = {767, 17};
    EXPECT_TRUE(GridKey(cell, true));
    EXPECT_EQ(cell, (GridCell{0, 2}));
    cell = {767, 17};
    EXPECT_TRUE(GridKey(cell, false));  // Delete clears
    EXPECT_EQ(table()[767], 0);

    cell = {3, 1};  // the range column: nothing but a repaint
    EXPECT_FALSE(GridKey(cell, true));
    EXPECT_EQ(cell, (GridCell{3, 1}));

    // Beyond the configured coils the bits still toggle.
    EXPECT_TRUE(ToggleLatchCell({700, 2}));
    EXPECT_EQ(IsLatched(table(), 700 * 16 + 1), true);
    EXPECT_FALSE(ToggleLatchCell({700, 0}));
}

TEST_F(LatchEditorTest, ListEditsReplaceAddAndDeleteSections)
{
    // Typing on the "Add Section Here" row: its text is no range and clears nothing.
    EXPECT_TRUE(EditLatchRange(u"Add Section Here", u"00001-00016"));
    EXPECT_EQ(table()[0], 0xFFFF);
    // Editing a section to one coil keeps only that coil.
    EXPECT_TRUE(EditLatchRange(u"00001-00016", u"00005"));
    EXPECT_EQ(table()[0], 0x0010);
    // A backwards range over a section removes the section.
    EXPECT_TRUE(EditLatchRange(u"00005-00005", u"00040-00020"));
    EXPECT_EQ(table()[0], 0);
    // Touching ranges merge into one section.
    EditLatchRange(u"", u"00001-00010");
    EditLatchRange(u"", u"00011-00020");
    auto rows = LatchListRows(table(), ConfiguredCoils());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].range, u"00001-00020");
    // Emptying the text deletes; Delete on a row clears its range.
    EXPECT_TRUE(EditLatchRange(u"00001-00020", u""));
    EXPECT_TRUE(LatchListRows(table(), ConfiguredCoils()).empty());
    SetLatchRange(table(), u"00100-00200", 9984);
    EXPECT_TRUE(DeleteLatchRange(u"00100-00200"));
    EXPECT_TRUE(LatchSections(table()).empty());
    // Each of the seven changes above sent one notification.
    EXPECT_EQ(seen.seen.size(), 7u);
    // Delete on the "Add Section Here" row, or on a range already clear, changes
    // nothing and reports nothing (the project stays unmodified).
    Project().modified = false;
    // Both calls still succeed even though neither changes anything.
    EXPECT_TRUE(DeleteLatchRange(u"Add Section Here"));
    EXPECT_TRUE(DeleteLatchRange(u"00100-00200"));
    EXPECT_EQ(seen.seen.size(), 7u);
    EXPECT_FALSE(Project().modified);
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(LatchEditorTest, EveryChangeIsRefusedWhileOnLine)
{
    SetOnline(true);
    const LatchTable before = table();
    GridCell cell{0, 2};
    // Enter while online neither sets the bit nor moves the cell.
    EXPECT_FALSE(GridKey(cell, true));
    EXPECT_EQ(cell, (GridCell{0, 2}));
    EXPECT_FALSE(ToggleLatchCell({0, 2}));
    EXPECT_FALSE(EditLatchRange(u"", u"00001"));
    EXPECT_FALSE(DeleteLatchRange(u"00001"));
    EXPECT_EQ(table(), before);
    EXPECT_TRUE(seen.seen.empty());
    // Each of the four refused calls shows the same information box.
    ASSERT_EQ(ui->boxes.size(), 4u);
    EXPECT_EQ(ui->boxes[0].text,
              u"Can Not Make This Change On Line.\r\nYou Can Make Your Change Off Line And Then Download It To PLC.");
    EXPECT_EQ(ui->boxes[0].style, mb::Ok | mb::IconInformation);
}

}  // namespace
