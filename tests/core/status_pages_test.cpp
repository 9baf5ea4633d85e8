// Status information pages: the page commands, reference cell editing, the
// writes a typed value makes, and the live values read from the caches.

#include <gtest/gtest.h>

#include <mutex>

#include "core/common/language.h"
#include "core/common/link_state.h"
#include "core/common/text_conv.h"
#include "core/link/display_format.h"
#include "core/link/live_value.h"
#include "core/link/monitor_cache.h"
#include "core/link/status_page_edits.h"
#include "core/link/status_pages.h"
#include "core/link/write_reference.h"
#include "core/plcconfig/config_table.h"
#include "core/project/project_data.h"
#include "core/project/project_parameters.h"
#include "core/settings/link_settings.h"
#include "support/test_support.h"

using namespace korvex;

namespace {

// Each test takes the reference ranges of a new project's config table, so references past those
// counts are refused.
ReferenceRanges Ranges() { return ReferenceRanges::From(NewConfigTable()); }

// A page key holds the row in its upper 16 bits and the column group in its lower 16, so the cell
// at row 10, column 0 lands here as out[10] with its reference text and format.
std::map<int, std::pair<std::u16string, int>> Cells(const StatusPage& page, int group = 0)
{
    std::map<int, std::pair<std::u16string, int>> out;
    for (const auto& [key, item] : page)
        if (static_cast<int>(key & 0xFFFF) == group)
            out[static_cast<int>(key >> 16)] = {item.reference, item.format};
    return out;
}

}  // namespace

TEST(StatusPages, InsertDeleteRenameKeepNameOrder)
{
    StatusPages pages;
    pages[u"Status Page 1"] = {};
    // The result is the new page's position in name order: "Zeta" sorts after "Status Page 1" and
    // gets 1; "Beta" then sorts first and gets 0. A duplicate or empty name gives no value.
    EXPECT_EQ(InsertStatusPage(pages, u"Zeta"), 1);
    EXPECT_EQ(InsertStatusPage(pages, u"Beta"), 0);
    EXPECT_FALSE(InsertStatusPage(pages, u"Zeta"));  // used: the dialog asks again
    EXPECT_FALSE(InsertStatusPage(pages, u""));
    pages[u"Zeta"][StatusCellKey(2, 1)] = {u"40001", 4};
    // Renaming "Zeta" to "Alpha" moves its tab to the front, cells and all.
    EXPECT_EQ(RenameStatusPage(pages, StatusPageIndex(pages, u"Zeta"), u"Alpha"), 0);
    // After the rename the order is Alpha, Beta, Status Page 1, and the cell at row 2, column 1
    // moved with the page.
    ASSERT_EQ(*StatusPageName(pages, 0), u"Alpha");
    EXPECT_EQ(pages[u"Alpha"].at(StatusCellKey(2, 1)).reference, u"40001");
    EXPECT_EQ(pages.count(u"Zeta"), 0u);
    // A name already in use and an index past the end both give no value and leave the pages
    // unchanged.
    EXPECT_FALSE(RenameStatusPage(pages, 0, u"Beta"));
    EXPECT_FALSE(RenameStatusPage(pages, 7, u"Gamma"));

    // Deleting the last page selects the one before; deleting all leaves -1.
    EXPECT_EQ(DeleteStatusPage(pages, 2), 1);
    // Index 2 was "Status Page 1", the last of three, so the selection becomes 1; deleting index 0
    // of two then selects 0, and deleting the only page returns -1.
    EXPECT_EQ(pages.size(), 2u);
    EXPECT_EQ(DeleteStatusPage(pages, 0), 0);
    EXPECT_EQ(DeleteStatusPage(pages, 0), -1);
    EXPECT_TRUE(pages.empty());
}

// InsertStatusPage stops at eight pages and the insert command is off at that count, but a map
// filled by loading may hold nine, and those pages can still be renamed.
TEST(StatusPages, ANinthPageCannotBeInsertedButLoadedOnesStay)
{
    StatusPages pages;
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(InsertStatusPage(pages, u"P" + std::u16string(1, static_cast<char16_t>(u'0' + i))));
    EXPECT_FALSE(InsertStatusPage(pages, u"Ninth"));
    EXPECT_FALSE(StatusPageCommands(pages.size(), 0, true, false).insertPage);
    pages[u"Loaded"] = {};  // a file may bring more
    EXPECT_EQ(pages.size(), 9u);
    EXPECT_TRUE(RenameStatusPage(pages, 0, u"Renamed"));

    struct Case {
        size_t count;
        int selected;
        bool visible, command;
        StatusPageCommandState expected;
    };
    // The middle of three pages gets every command, and the last of three loses exactly one
    // command the middle one has. Hidden pages or a true fourth argument expect every command off,
    // since {} value-initialises all five flags to false.
    const Case cases[] = {
        {1, 0, true, false, {true, true, false, false, true}},
        {3, 1, true, false, {true, true, true, true, true}},
        {3, 2, true, false, {true, true, true, false, true}},
        {0, -1, true, false, {false, true, false, false, true}},
        {3, 1, false, false, {}},
        {3, 1, true, true, {}},
    };
    for (const auto& c : cases) {
        const auto s = StatusPageCommands(c.count, c.selected, c.visible, c.command);
        EXPECT_EQ(s.deletePage, c.expected.deletePage);
        EXPECT_EQ(s.insertPage, c.expected.insertPage);
        EXPECT_EQ(s.moveToPrior, c.expected.moveToPrior);
        EXPECT_EQ(s.moveToNext, c.expected.moveToNext);
        EXPECT_EQ(s.editPageName, c.expected.editPageName);
    }
}

TEST(StatusPages, ReferenceCellEditing)
{
    const auto r = Ranges();
    StatusPage page;
    // "40001-40020" in row 10 fills rows 10..15 with 40001..40006.
    EXPECT_TRUE(EditStatusReference(page, 10, 0, u"40001-40020", r));
    // The range stops at the page's last row: rows 10 to 15 make six cells, and row 16 is refused
    // further down.
    auto cells = Cells(page);
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_EQ(cells[10].first, u"40001");
    EXPECT_EQ(cells[15].first, u"40006");
    // Refused texts change nothing.
    for (const char16_t* bad : {u"40005-40001", u"00001-40002", u"40001-", u"50001", u"#5", u"L0001", u"40000",
                                u"410000", u"P0016", u"x"})
        EXPECT_FALSE(EditStatusReference(page, 0, 0, bad, r)) << std::u16string(bad).size();
    // None of the refused texts touched the six cells; the trace prints each text's length, not
    // the text.
    EXPECT_EQ(Cells(page).size(), 6u);

    // A single text is stored in its normal form; the same kind keeps the format.
    ASSERT_TRUE(SetStatusFormat(page, 10, 0, 4, r));
    EXPECT_TRUE(EditStatusReference(page, 10, 0, u"4001", r));
    EXPECT_EQ(Cells(page)[10], std::make_pair(std::u16string(u"40001"), 4));
    // Changing from a holding to an input register changes the kind, so the format drops back to
    // 0.
    EXPECT_TRUE(EditStatusReference(page, 10, 0, u"30002", r));
    EXPECT_EQ(Cells(page)[10], std::make_pair(std::u16string(u"30002"), 0));
    // A range over an existing cell resets it to format 0.
    ASSERT_TRUE(SetStatusFormat(page, 11, 0, 1, r));
    // Row 11 had format 1 and row 12 did not exist; the range writes both with format 0.
    EXPECT_TRUE(EditStatusReference(page, 11, 0, u"P0002-P0003", r));
    EXPECT_EQ(Cells(page)[11], std::make_pair(std::u16string(u"P0002"), 0));
    EXPECT_EQ(Cells(page)[12], std::make_pair(std::u16string(u"P0003"), 0));
    // Bits take no format; an empty text removes the cell, and without one changes nothing.
    EXPECT_TRUE(EditStatusReference(page, 0, 2, u"00017", r));
    // A coil cell takes no format, and format 19 is refused even for a register cell.
    EXPECT_FALSE(SetStatusFormat(page, 0, 2, 1, r));
    EXPECT_FALSE(SetStatusFormat(page, 10, 0, 19, r));
    // An empty text deletes the cell and returns true; a second delete finds nothing and returns
    // false.
    EXPECT_TRUE(EditStatusReference(page, 0, 2, u"", r));
    EXPECT_TRUE(Cells(page, 2).empty());
    EXPECT_FALSE(EditStatusReference(page, 0, 2, u"", r));
    // Row 16 and column 3 both fall outside the page.
    EXPECT_FALSE(EditStatusReference(page, 16, 0, u"40001", r));
    EXPECT_FALSE(EditStatusReference(page, 0, 3, u"40001", r));
}

TEST(StatusPages, ProjectEditsNotifyOnlyWhenSomethingIsDone)
{
    SetLanguage(LanguageEnglish);
    test::NotifyRecorder notes;
    {
        // The project tables are reset under DataLock, and modified is cleared so the test can see
        // whether a failed edit sets it.
        std::lock_guard lock(DataLock());
        NewProjectTables(Project());
        Project().modified = false;
    }
    // These project-level overloads find the page by name; "99999" is refused and deleting an
    // empty cell does nothing, so neither notifies nor marks the project modified.
    EXPECT_FALSE(EditStatusReference(u"Status Page 1", 0, 0, u"99999"));
    EXPECT_FALSE(EditStatusReference(u"Status Page 1", 3, 1, u""));  // Delete on an empty cell
    EXPECT_TRUE(notes.seen.empty());
    EXPECT_FALSE(Project().modified);
    EXPECT_TRUE(EditStatusReference(u"Status Page 1", 0, 0, u"40001"));
    EXPECT_TRUE(SetStatusFormat(u"Status Page 1", 0, 0, 17));
    EXPECT_FALSE(EditStatusReference(u"No Such Page", 0, 0, u"40001"));
    // Only the successful reference edit and format change notified; the edit on an unknown page
    // returned false without a notice.
    ASSERT_EQ(notes.seen.size(), 2u);
    EXPECT_EQ(notes.seen[0].code, NotifyCode::StatusPagesChanged);
    // Held to the end of the test so the project is read under the same lock the edits take.
    std::lock_guard lock(DataLock());
    EXPECT_TRUE(Project().modified);
    EXPECT_EQ(Project().statusPages[u"Status Page 1"].at(0).format, 17);
}

TEST(PointerFormat, ShowsDataReferencesOnly)
{
    // 2048 inputs and 9984 coils: coil words start at 0x4080, registers at 0x4300 (768 bit words).
    const auto r = Ranges();
    // With 16 bits per word, 0x4081 is one word past the first coil word at 0x4080, which makes it
    // coil 17.
    EXPECT_EQ(ShowPointerValue(0x4000, r), u"10001");
    EXPECT_EQ(ShowPointerValue(0x4081, r), u"00017");
    EXPECT_EQ(ShowPointerValue(0x4300, r), u"30001");
    // Holding registers start 512 words after the input registers, so 40001 sits at 0x4300 + 512 =
    // 0x4500.
    EXPECT_EQ(ShowPointerValue(0x4300 + 512, r), u"40001");
    EXPECT_FALSE(ShowPointerValue(0x0005, r));  // a constant
    EXPECT_FALSE(ShowPointerValue(0x8003, r));  // P3
    EXPECT_FALSE(ShowPointerValue(0x7FFF, r));  // beyond the holding registers
    // Parsing is the inverse of showing: "40001" gives 0x4500 again. Only a coil that begins a
    // word (1, 17, 33, ...) has a pointer, so "00002" is refused.
    EXPECT_EQ(ParsePointerValue(u"40001", r), 0x4500);
    EXPECT_EQ(ParsePointerValue(u"00017", r), 0x4081);
    EXPECT_FALSE(ParsePointerValue(u"00002", r));  // not the first coil of a word
    EXPECT_FALSE(ParsePointerValue(u"#5", r));
    EXPECT_FALSE(ParsePointerValue(u"P0001", r));
}

// Coils are addressed as their number minus one (17 gives 0x0010, 18 gives 0x0011). The prefixes
// visible here are 0xC000 for inputs (10003 gives 0xC002), 0xD000 for input registers and 0xF000
// for P references. With choice 4, 65538 = 0x00010002 writes 1 then 2, while choice 8 swaps the
// two words. Choice 17 packs text low byte first, so "AB" gives 0x4241.
TEST(WriteReference, ItemsOfValuesAndForces)
{
    const auto r = Ranges();
    using Items = std::vector<WriteItem>;
    struct Case {
        const char16_t* ref;
        const char16_t* text;
        uint8_t choice;
        Items items;
    };
    const Case cases[] = {
        {u"00017", u"ON", 0, {{0x0010, 0x0001, 0xFFFE}}},
        {u"00017", u"1", 0, {{0x0010, 0x0001, 0xFFFE}}},
        {u"00018", u"OFF", 0, {{0x0011, 0xFFFD, 0xFFFD}}},
        {u"00017", u"on", 0, {}},     // letter case counts
        {u"00017", u"2", 0, {}},
        {u"10003", u"0", 0, {{0xC002, 0xFFFB, 0xFFFB}}},
        {u"40001", u"1234", 0, {{0x4000, 1234, 0}}},
        {u"30005", u"FF", 1, {{0xD004, 0x00FF, 0}}},
        {u"P0003", u"7", 0, {{0xF003, 7, 0}}},
        {u"40001", u"65538", 4, {{0x4000, 1, 0}, {0x4001, 2, 0}}},
        {u"40001", u"65538", 8, {{0x4000, 2, 0}, {0x4001, 1, 0}}},
        {u"40001", u"0", 14, {{0x4000, 0x8000, 0}, {0x4001, 0x0000, 0}}},
        {u"40001", u"AB", 17, {{0x4000, 0x4241, 0}, {0x4001, 0x0000, 0}}},
        {u"40001", u"ABC", 17, {{0x4000, 0x4241, 0}, {0x4001, 0x0043, 0}}},
        {u"40001", u"30002", 18, {{0x4000, 0x4301, 0}}},
        {u"40001", u"#3", 18, {}},
        {u"40001", u"x", 0, {}},
        {u"40001", u"1", 19, {}},
        {u"49999", u"1", 4, {}},  // the low word would fall past the last register
        {u"P0015", u"1", 4, {}},
        {u"50001", u"1", 0, {}},
        {u"#1", u"1", 0, {}},
    };
    // The trace shows the reference's length and the choice, not the text.
    for (const auto& c : cases)
        EXPECT_EQ(ReferenceWriteItems(c.ref, c.text, c.choice, r), c.items)
            << std::u16string(c.ref).size() << " choice " << int(c.choice);
}

// The force word of a bit is set apart from its value word: coil 17 writes its value at 0x0010 but
// its force at 0x8010, and input 10001, whose value would sit at 0xC000, forces at 0xE000.
TEST(WriteReference, ForcesAreAskedForByChoiceAlone)
{
    const auto r = Ranges();
    using Items = std::vector<WriteItem>;
    struct Case {
        const char16_t* ref;
        uint8_t choice;
        Items items;
    };
    const Case cases[] = {
        {u"00017", 0, {{0x8010, 0xFFFE, 0xFFFE}}},  // Enable Force: the force bit cleared
        {u"10001", 1, {{0xE000, 0x0001, 0xFFFE}}},  // Disable Force
        {u"10001", 2, {}},                          // Unknowable
        {u"40001", 0, {}},                          // a register has no force bit
        {u"50001", 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReferenceForceItems(c.ref, c.choice, r), c.items)
            << ToUtf8(c.ref) << " choice " << int(c.choice);
}

// An editor closed without typing, or a script's empty variable, gives an
// empty text: it writes nothing in any format, and is never taken for a force.
TEST(WriteReference, EmptyTextWritesNothingInEveryFormat)
{
    // For bits, choices 0 to 2 are the cases that could otherwise read as ON, OFF or a force; for
    // registers, every display format is tried.
    const auto r = Ranges();
    for (const char16_t* ref : {u"00017", u"10001"})
        for (uint8_t choice : {0, 1, 2})
            EXPECT_TRUE(ReferenceWriteItems(ref, u"", choice, r).empty()) << ToUtf8(ref) << " choice " << int(choice);
    for (int format = 0; format < kDisplayFormatCount; ++format)
        for (const char16_t* ref : {u"40001", u"30001", u"P0003"})
            EXPECT_TRUE(ReferenceWriteItems(ref, u"", static_cast<uint8_t>(format), r).empty())
                << ToUtf8(ref) << " " << ToUtf8(DisplayFormatName(format));
    // What a typed value writes stays as it was (an "Ascii" space is a character).
    EXPECT_EQ(ReferenceWriteItems(u"40001", u" ", 17, r), (std::vector<WriteItem>{{0x4000, 0x0020, 0}}));
}

// The link settings, monitor caches and request-collecting flag are shared by all tests, so they
// are reset on both sides of each test and collection is switched off afterwards.
class LiveValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLanguage(LanguageEnglish);
        ResetLinkSettings();
        ResetMonitorCaches();
    }
    void TearDown() override
    {
        CollectingRequests() = false;
        ResetMonitorCaches();
        ResetLinkSettings();
    }
    static void Fresh(size_t index, uint16_t value, uint16_t second = 0xFFFF)
    {
        MonitorEntry& e = MonitorRecord(index);
        e.value = value;
        e.second = second;
        e.stamp = TickCount();
    }
    // Parses the reference with a new project's ranges and renders it at the current tick.
    static std::u16string Value(const char16_t* ref, int format, bool online = true)
    {
        return LiveValueText(*ParseParameter(ref, Ranges()), format, online, TickCount(), Ranges());
    }
};

TEST_F(LiveValues, ShownOnlyWhileFreshAndOnline)
{
    const size_t n = *MonitorIndex(ReferenceKind::HoldingRegister, 1);
    Fresh(n, 0x0001);
    Fresh(n + 1, 0x0002);
    // Registers 1 and 2 hold 0x0001 and 0x0002: format 4 reads 1 × 65536 + 2 = 65538, and format 8
    // takes the words the other way, 2 × 65536 + 1 = 131073.
    EXPECT_EQ(Value(u"40001", 4), u"65538");
    EXPECT_EQ(Value(u"40001", 8), u"131073");
    EXPECT_EQ(Value(u"40001", 0, false), u"");
    // A stale second register makes the 32-bit value stale, not the 16-bit one.
    MonitorRecord(n + 1).stamp = TickCount() - static_cast<uint32_t>(Settings().timeUpdateError) - 1;
    EXPECT_EQ(Value(u"40001", 0), u"1");
    EXPECT_EQ(Value(u"40001", 4).size(), 8u);
    EXPECT_EQ(Value(u"40001", 4).find(u'+') != std::u16string::npos, true);
    // Never received at all: stale too.
    EXPECT_EQ(Value(u"40100", 0).size(), 8u);
    // The last holding register has no next one for a 32-bit format.
    const size_t last = *MonitorIndex(ReferenceKind::HoldingRegister, 16384);
    Fresh(last, 5);
    // Register 16384 is fresh, yet a 32-bit format needs the register after it, which does not
    // exist, so the stale text is shown.
    EXPECT_EQ(LiveValueText({ReferenceKind::HoldingRegister, 16384}, 4, true, TickCount(), Ranges()).size(), 8u);
    // Pointer.
    Fresh(n, 0x4500);
    // 0x4500 is the pointer value of 40001, as in the pointer test, while 0x0003 is no data
    // reference.
    EXPECT_EQ(Value(u"40001", 18), u"40001");
    Fresh(n, 0x0003);
    EXPECT_EQ(Value(u"40001", 18), u"Invalid Pointer");
}

TEST_F(LiveValues, AsciiMarksItsCountAndReadsOnUntilAZeroByte)
{
    // With asciiCount 2, rendering while collecting requests marks exactly two registers as
    // wanted: the first and the next one, but not the third.
    Settings().asciiCount = 2;
    const size_t n = *MonitorIndex(ReferenceKind::HoldingRegister, 1);
    Fresh(n, 0x4241);
    Fresh(n + 1, 0x0043);
    CollectingRequests() = true;
    // The text reads each word low byte first (0x4241 gives "AB", 0x0043 gives "C") and stops at
    // the zero byte.
    EXPECT_EQ(Value(u"40001", 17), u"ABC");
    CollectingRequests() = false;
    EXPECT_TRUE(MonitorRecord(n).wanted && MonitorRecord(n + 1).wanted);
    EXPECT_FALSE(MonitorRecord(n + 2).wanted);
    // No zero byte in the marked registers: a fresh third register continues the text, a stale one ends it.
    Fresh(n + 1, 0x4443);
    // Neither marked register holds a zero byte now, and the third was never received, so the text
    // ends in "...". Once it is fresh, its 0x0045 with a zero high byte adds "E" and ends the
    // text.
    EXPECT_EQ(Value(u"40001", 17), u"ABCD...");
    Fresh(n + 2, 0x0045);
    EXPECT_EQ(Value(u"40001", 17), u"ABCDE");
    // With a zero stamp the first register is stale, and the whole text becomes the stale bar.
    MonitorRecord(n).stamp = 0;
    EXPECT_EQ(Value(u"40001", 17).size(), 8u);  // a stale first register: the bar
}

TEST_F(LiveValues, BitsShowOnOffAndTheirForceState)
{
    const Parameter coil{ReferenceKind::Coil, 17};
    const size_t i = *MonitorIndex(ReferenceKind::Coil, 17);
    EXPECT_EQ(i, 4112u);
    EXPECT_EQ(LiveStatusText(coil, 0, true), u"Unknowable");
    CollectingRequests() = true;
    EXPECT_EQ(LiveValueText(coil, 5, true, TickCount(), Ranges()).size(), 8u);
    CollectingRequests() = false;
    EXPECT_TRUE(MonitorRecord(i).wanted);
    // The request for a coil pairs its value word and its force word, the same 0x0010 and 0x8010
    // used by the write and force items.
    EXPECT_EQ(MonitorRequestItem(i), (std::vector<uint16_t>{0x0010, 0x8010}));
    // 0x0001 with second word 0xFFFE reads ON and Enable Force, the same pair that writing "ON"
    // produces. 0xFFFE with 0xFFFF reads OFF and Disable Force, and while offline the state is
    // Unknowable.
    Fresh(i, 0x0001, 0xFFFE);
    EXPECT_EQ(LiveValueText(coil, 5, true, TickCount(), Ranges()), u"ON");
    EXPECT_EQ(LiveStatusText(coil, 0, true), u"Enable Force");
    Fresh(i, 0xFFFE, 0xFFFF);
    EXPECT_EQ(LiveValueText(coil, 0, true, TickCount(), Ranges()), u"OFF");
    EXPECT_EQ(LiveStatusText(coil, 0, true), u"Disable Force");
    EXPECT_EQ(LiveStatusText(coil, 0, false), u"Unknowable");
    // A register has no force state, so the status column shows the name of its display format.
    EXPECT_EQ(LiveStatusText({ReferenceKind::HoldingRegister, 1}, 12, true), u"Float(IEEE)");
}

TEST_F(LiveValues, PageRequestsFollowTheOnlineStateAndTheSelection)
{
    {
        std::lock_guard lock(DataLock());
        NewProjectTables(Project());
        Project().networks.clear();
        for (int i = 0; i < 3; ++i)
            Project().networks.push_back(std::make_shared<Network>());
    }
    ResetLinkFlags();
    // While the link is not online, a page request returns only kPageOffline.
    EXPECT_EQ(RequestPageData(0, 0), std::vector<uint16_t>{kPageOffline});
    {
        std::lock_guard lock(StateLock());
        Link().onlineActive = true;
    }
    CollectingRequests() = true;
    // With updatePageOnlySelect on, only the selected page (the second argument) is marked wanted;
    // each call returns kPageStale until data is stored for that page.
    Settings().updatePageOnlySelect = true;
    EXPECT_EQ(RequestPageData(0, 1), std::vector<uint16_t>{kPageStale});
    EXPECT_EQ(RequestPageData(1, 1), std::vector<uint16_t>{kPageStale});
    EXPECT_FALSE(PageWanted(0));
    EXPECT_TRUE(PageWanted(1));
    // With the setting off, any page that is requested is marked wanted, so page 0 now is.
    Settings().updatePageOnlySelect = false;
    RequestPageData(0, 1);
    EXPECT_TRUE(PageWanted(0));
    // There is one page per network, so with three networks index 3 gives kPageStale and is never
    // wanted.
    EXPECT_EQ(RequestPageData(3, 3), std::vector<uint16_t>{kPageStale});  // no such page
    EXPECT_FALSE(PageWanted(3));
    // Once StorePage has stored data for a page, a request returns that stored data in place of
    // kPageStale.
    StorePage(1, {12, 0x0100}, TickCount());
    EXPECT_EQ(RequestPageData(1, 1), (std::vector<uint16_t>{12, 0x0100}));
    CollectingRequests() = false;
    // Flags, request collection and networks are cleared so later tests do not start online or
    // with these three networks.
    ResetLinkFlags();
    std::lock_guard lock(DataLock());
    NewProjectTables(Project());
    Project().networks.clear();
}
