// Element and location texts, the usage index and the search with its stepping.

#include <gtest/gtest.h>

#include <memory>

#include "core/common/ini_file.h"
#include "core/edit/usage.h"
#include "core/ladder/function_catalogue.h"
#include "core/ladder/parameter_code.h"
#include "core/project/project_data.h"
#include "core/project/project_parameters.h"
#include "edit_fixture.h"

using namespace korvex;

namespace {

// Short names for the fixture's coil and input bit addresses, taking the reference number as
// written in the program, so Coil(5) is indexed as 00005.
BitAddress Coil(uint32_t n) { return test::CoilBit(n); }
BitAddress Input(uint32_t n) { return test::InputBit(n); }

// A project whose networks are given as cells; the code words do not matter here.
struct Program {
    // Holds the tables NewProjectTables fills in; Done puts this program's networks into it.
    ProjectData project;
    // The networks are shared, so cells edited through these pointers, before or after Done, are
    // the cells the project sees.
    std::vector<std::shared_ptr<Network>> networks;

    // Each of the count networks starts empty; only cells set through At or edited directly carry
    // elements.
    explicit Program(size_t count)
    {
        NewProjectTables(project);
        for (size_t i = 0; i < count; ++i)
            networks.push_back(std::make_shared<Network>());
    }
    // Sets kind and reference of the cell at column x, row y of network n and returns it, so a
    // test can set further fields on it.
    Cell& At(size_t n, int x, int y, ElementKind kind, BitAddress ref)
    {
        Cell& c = networks[n]->cell(x, y);
        c.kind = kind;
        c.ref = ref;
        return c;
    }
    // Replaces whatever networks the project holds with this program's, in order, so network n
    // here is network n in every location.
    ProjectData& Done()
    {
        project.networks.clear();
        for (auto& n : networks)
            project.networks.push_back(n);
        return project;
    }
};

// Flattens the index in its own iteration order into key and "element@location" pairs, so one
// comparison checks both the order and the two texts of an entry.
std::vector<std::pair<UsageKey, std::u16string>> Listing(const UsageIndex& index)
{
    std::vector<std::pair<UsageKey, std::u16string>> out;
    for (const auto& [key, e] : index)
        out.emplace_back(key, e.elementText + u"@" + e.locationText);
    return out;
}

}  // namespace

// Each contact and coil kind gives a letter and a quoted name; wires, empty cells and block body
// cells give no text, and a contact gives no function text.
TEST(UsageTexts, ElementTexts)
{
    struct Case {
        ElementKind kind;
        std::u16string text;
    };
    const Case cases[] = {
        {ElementKind::OpenContact, u"A\"Open Contact\""},    {ElementKind::CloseContact, u"B\"Close Conatct\""},
        {ElementKind::UpPulseCoil, u"U\"Up Pusle Coil\""},   {ElementKind::DownPulseCoil, u"D\"Down Pusle Coil\""},
        {ElementKind::SetCoil, u"S\"Set Coil\""},            {ElementKind::ResetCoil, u"R\"Reset Coil\""},
        {ElementKind::Coil, u"O\"Coil\""},                   {ElementKind::HorizontalLine, u""},
        {ElementKind::CoilWire, u""},                        {ElementKind::Empty, u""},
        {ElementKind::FunctionBody1, u""},
    };
    for (const auto& c : cases) {
        Cell cell;
        cell.kind = c.kind;
        // Streaming the kind's number names the failing case.
        EXPECT_EQ(ElementText(cell), c.text) << static_cast<int>(c.kind);
    }
    Cell contact;
    contact.kind = ElementKind::OpenContact;
    EXPECT_EQ(FunctionText(contact), u"");
}

// A location packs network, x, y and node into hex digits from the top down: 0x3412 is network 3,
// x 4, y 1, node 2, and the network takes every digit above the low three, so 0x12345 is network
// 0x12, which is 18.
TEST(UsageTexts, LocationTextAndItsParser)
{
    EXPECT_EQ(LocationText(0x3412), u"NETWORK 3  X 4  Y 1  NODE 2  ");
    EXPECT_EQ(LocationText(MakeLocation(0, 10, 2)), u"NETWORK 0  X 10  Y 2  NODE 0  ");
    EXPECT_EQ(LocationText(MakeLocation(4095, 15, 15, 15)), u"NETWORK 4095  X 15  Y 15  NODE 15  ");

    auto l = ParseLocationText(u"NETWORK 3  X 4  Y 1  NODE 2  ");
    ASSERT_TRUE(l);
    EXPECT_EQ(*l, 0x3412u);
    EXPECT_EQ(LocationNetwork(*l), 3u);
    EXPECT_EQ(LocationX(*l), 4u);
    EXPECT_EQ(LocationY(*l), 1u);
    EXPECT_EQ(LocationNode(*l), 2u);
    // Every location the text can show parses back to the same value.
    for (LadderLocation loc : {0u, 0x3412u, 0x12345u, MakeLocation(1999, 10, 6, 7)})
        EXPECT_EQ(ParseLocationText(LocationText(loc)), loc);

    // Without the trailing blanks, and with text after the last number.
    EXPECT_EQ(ParseLocationText(u"NETWORK 3  X 4  Y 1  NODE 2"), 0x3412u);
    // Each of these is refused: a missing or misordered label, a number that does not read, a
    // value too wide for its digit (x 16), or an oversized network number.
    const char16_t* bad[] = {
        u"",
        u"NETWORK 3  X 4  Y 1",            // no node label
        u"NETWORK   X 4  Y 1  NODE 2  ",   // no network number
        u"NETWORK 3  X four  Y 1  NODE 2", // x does not read
        u"X 4  Y 1  NODE 2  NETWORK 3  ",  // labels out of order
        u"NETWORK 3  X 16  Y 1  NODE 2  ", // x does not fit a location
        u"NETWORK 99999999999  X 1  Y 1  NODE 2  ",
    };
    for (const char16_t* text : bad)
        EXPECT_FALSE(ParseLocationText(text)) << std::u16string(text).size();
}

// Keys are {number, kind}, with kind 1 for coils and 2 for inputs here, so every coil key comes
// before every input key, and uses of one reference keep the order in which the networks are
// scanned.
TEST(UsageIndex, OrderByKindThenNumberThenScan)
{
    Program p(2);
    // Coil 00005 as a coil in network 0 row 2, and as an open contact in network 1 at (3, 0).
    p.At(0, 10, 2, ElementKind::Coil, Coil(5));
    p.At(1, 3, 0, ElementKind::OpenContact, Coil(5));
    p.At(0, 0, 2, ElementKind::CloseContact, Input(1));
    p.At(0, 0, 0, ElementKind::OpenContact, Coil(1));
    // Coil 9984 is indexed while 9985 beside it is not.
    p.At(1, 0, 0, ElementKind::SetCoil, Coil(9984));
    p.At(1, 1, 0, ElementKind::OpenContact, Coil(9985));  // outside the configured coils: skipped
    ProjectData& project = p.Done();
    // coilCounts is indexed by number minus one: slot 4 is coil 00005, and the entry reports it as
    // its coilCount.
    project.coilCounts[4] = 1;
    // Bit 4 of the first latch word is coil 00005; coil 00001, bit 0, stays clear and reads
    // latched 0 below.
    project.latchCoilTable[0] = 1u << 4;  // coil 00005 latched
    // The entry takes the first text of this pair as its comment.
    project.referenceComments[u"00005"] = {u"Motor", u"Main motor"};

    UsageIndex index;
    BuildUsageIndex(index, project);
    const auto list = Listing(index);
    // Five entries from six cells, coil 9985 being the one left out.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].first, (UsageKey{1, 1}));
    EXPECT_EQ(list[1].first, (UsageKey{5, 1}));
    // Under the same key the coil in network 0 comes before the contact in network 1, as the scan
    // meets them.
    EXPECT_EQ(list[1].second, u"O\"Coil\"@NETWORK 0  X 10  Y 2  NODE 0  ");
    EXPECT_EQ(list[2].first, (UsageKey{5, 1}));
    EXPECT_EQ(list[2].second, u"A\"Open Contact\"@NETWORK 1  X 3  Y 0  NODE 0  ");
    EXPECT_EQ(list[3].first, (UsageKey{9984, 1}));
    EXPECT_EQ(list[4].first, (UsageKey{1, 2}));

    auto coil = index.find(UsageKey{5, 1});
    EXPECT_EQ(coil->second.referenceText, u"00005");
    EXPECT_EQ(coil->second.coilCount, 1);
    EXPECT_EQ(coil->second.latched, 1);
    EXPECT_EQ(coil->second.comment, u"Motor");
    auto input = index.find(UsageKey{1, 2});
    EXPECT_EQ(input->second.referenceText, u"10001");
    // Inputs have no coil count or latch, so both read -1, while coil 1 without its latch bit
    // reads 0.
    EXPECT_EQ(input->second.coilCount, -1);
    EXPECT_EQ(input->second.latched, -1);
    EXPECT_EQ(index.find(UsageKey{1, 1})->second.latched, 0);

    // Function-block parameter keys sort after every plain kind.
    EXPECT_LT((UsageKey{65535, 4}), (UsageKey{0, 1 | kParameterUse}));

    // A second build starts from scratch.
    BuildUsageIndex(index, project);
    // Still five, not ten: the entries from the first build are cleared.
    EXPECT_EQ(index.size(), 5u);
}

// A coil beyond the end of the count table gets -1 for both its count and its latch state.
TEST(UsageIndex, CoilCountsOutsideTheTablesAreMinusOne)
{
    Program p(1);
    p.At(0, 10, 0, ElementKind::Coil, Coil(9000));
    ProjectData& project = p.Done();
    // Coil 9000 would need slot 8999, which a table of 100 does not have.
    project.coilCounts.resize(100);  // a table shorter than the coil number
    UsageIndex index;
    BuildUsageIndex(index, project);
    ASSERT_EQ(index.size(), 1u);
    EXPECT_EQ(index.begin()->second.coilCount, -1);
    EXPECT_EQ(index.begin()->second.latched, -1);
}

namespace {

// Coil 00005 used at: (0, 10, 2) coil, (1, 3, 0) open contact, (1, 5, 1) close contact, (3, 0, 0) set coil.
Program SearchProgram()
{
    Program p(4);
    p.At(0, 10, 2, ElementKind::Coil, Coil(5));
    p.At(1, 3, 0, ElementKind::OpenContact, Coil(5));
    p.At(1, 5, 1, ElementKind::CloseContact, Coil(5));
    // Coil 00006 in network 2 is the one use a search for 00005 must not report.
    p.At(2, 0, 0, ElementKind::OpenContact, Coil(6));
    p.At(3, 10, 0, ElementKind::SetCoil, Coil(5));
    return p;
}

// Keeps only the locations, in the order Search put them, which the cases below show ascending.
std::vector<LadderLocation> Locations(const SearchRequest& r)
{
    std::vector<LadderLocation> out;
    for (const auto& res : r.results)
        out.push_back(res.location);
    return out;
}

}  // namespace

// Search parses the text as one reference, so "05" finds what "00005" does, then keeps uses whose
// kind is in the filter and whose network lies in [first, end), -1 leaving that side open.
TEST(Search, FilterRangeAndTexts)
{
    Program p = SearchProgram();
    ProjectData& project = p.Done();
    project.referenceComments[u"00005"] = {u"Motor", u""};

    struct Case {
        const char* what;
        std::u16string text;
        uint32_t filter;
        int32_t first, end;
        std::vector<LadderLocation> expect;
    };
    // 0x1510 is network 1, x 5, y 1, node 0; "networks 1 and 2" stops before end 3.
    const Case cases[] = {
        {"all kinds", u"00005", find::All, -1, -1, {0x0A20, 0x1300, 0x1510, 0x3A00}},
        {"open contacts only", u"00005", find::OpenContact, -1, -1, {0x1300}},
        {"coils and set coils", u"00005", find::Coil | find::SetCoil, -1, -1, {0x0A20, 0x3A00}},
        {"same coil written short", u"05", find::All, -1, -1, {0x0A20, 0x1300, 0x1510, 0x3A00}},
        {"networks 1 and 2", u"00005", find::All, 1, 3, {0x1300, 0x1510}},
        {"from network 3", u"00005", find::All, 3, -1, {0x3A00}},
        {"up to network 0", u"00005", find::All, -1, 1, {0x0A20}},
        {"unused reference", u"00007", find::All, -1, -1, {}},
        {"not a reference", u"hello", find::All, -1, -1, {}},
        {"out of range", u"09985", find::All, -1, -1, {}},
        {"no kinds", u"00005", 0, -1, -1, {}},
    };
    for (const auto& c : cases) {
        SearchRequest r;
        r.findText = c.text;
        r.filter = c.filter;
        r.first = c.first;
        r.end = c.end;
        Search(r, project);
        EXPECT_EQ(Locations(r), c.expect) << c.what;
        // Search chooses no current result; seeking or setting current does.
        EXPECT_FALSE(r.HasCurrent()) << c.what;
    }

    SearchRequest r;
    r.findText = u"00005";
    Search(r, project);
    ASSERT_EQ(r.results.size(), 4u);
    const UsageEntry& e = r.results[1].entry;
    EXPECT_EQ(e.referenceText, u"00005");
    EXPECT_EQ(e.elementText, u"A\"Open Contact\"");
    EXPECT_EQ(e.locationText, u"NETWORK 1  X 3  Y 0  NODE 0  ");
    EXPECT_EQ(e.comment, u"Motor");
    // Search entries keep coilCount and latched at -1 even for a coil, and the stepping below uses
    // coilCount as its mark.
    EXPECT_EQ(e.coilCount, -1);
    EXPECT_EQ(e.latched, -1);
}

// SeekForward picks the first result at or after the cursor and SeekBackward the last one at or
// before it, each wrapping round when no result lies on that side.
TEST(Search, SeekFromTheCursor)
{
    Program p = SearchProgram();
    SearchRequest r;
    r.findText = u"00005";
    Search(r, p.Done());
    // Results: 0x0A20, 0x1300, 0x1510, 0x3A00.
    struct Case {
        LadderLocation cursor;
        size_t forward, backward;
    };
    // Cursor 0x1400 lies between 0x1300 (index 1) and 0x1510 (index 2), so forward gives 2 and
    // backward 1.
    const Case cases[] = {
        {0x0000, 0, 3},  // before everything: backward wraps to the last
        {0x0A20, 0, 0},  // on a result: both pick it
        {0x1000, 1, 0},
        {0x1400, 2, 1},
        {0x1510, 2, 2},
        {0x2000, 3, 2},
        {0x5000, 0, 3},  // after everything: forward wraps to the first
    };
    for (const auto& c : cases) {
        SeekForward(r, c.cursor);
        EXPECT_EQ(r.current, c.forward) << std::hex << c.cursor;
        SeekBackward(r, c.cursor);
        EXPECT_EQ(r.current, c.backward) << std::hex << c.cursor;
    }

    // With no results neither seek sets a current result.
    SearchRequest none;
    none.findText = u"00099";
    // p.project is the same object Done returned above.
    Search(none, p.project);
    SeekForward(none, 0);
    EXPECT_FALSE(none.HasCurrent());
    SeekBackward(none, 0);
    EXPECT_FALSE(none.HasCurrent());
}

// PositionKey moves a node onto the row where it is drawn: y becomes (y + node) & 15 and the node
// digit is cleared, so 0x3412 counts as row 3.
TEST(Search, PositionKeyPutsANodeOnItsRow)
{
    EXPECT_EQ(PositionKey(0x3412), 0x3430u);
    EXPECT_EQ(PositionKey(0x341F), 0x3400u);  // (1 + 15) & 15
    EXPECT_EQ(PositionKey(0x3A20), 0x3A20u);

    SearchRequest r;
    for (LadderLocation l : {0x3410u, 0x3412u, 0x3420u})
        r.results.push_back({l, {}});
    // Cursor on row 3 of column 4: the node drawn on row 3 comes first.
    SeekForward(r, 0x3430);
    // The three keys are 0x3410, 0x3430 and 0x3420, so forward from 0x3430 lands on index 1 even
    // though the list is in location order.
    EXPECT_EQ(r.current, 1u);
    SeekBackward(r, 0x3420);
    // Backward from 0x3420 takes the last result whose key is not above it: index 2, since index
    // 1's key 0x3430 is above.
    EXPECT_EQ(r.current, 2u);
}

// NextResult and PreviousResult take a mark for the current result (-1 for none, otherwise stored
// in its coilCount), then move to the nearest result in their direction whose coilCount is still
// -1, wrapping round.
TEST(Search, NextAndPreviousWithMarks)
{
    SearchRequest r;
    for (LadderLocation l : {0x0000u, 0x1000u, 0x2000u, 0x3000u})
        r.results.push_back({l, {}});
    // A current equal to the result count means there is no current result.
    r.current = r.results.size();
    NextResult(r, 0);  // none: nothing happens, nothing is marked
    EXPECT_FALSE(r.HasCurrent());
    for (const auto& res : r.results)
        EXPECT_EQ(res.entry.coilCount, -1);

    r.current = 0;
    NextResult(r, -1);
    EXPECT_EQ(r.current, 1u);
    NextResult(r, 0);  // marks 1 replaced, moves to 2
    EXPECT_EQ(r.results[1].entry.coilCount, 0);
    EXPECT_EQ(r.current, 2u);
    PreviousResult(r, 1);  // marks 2 failed, skips the marked 1
    EXPECT_EQ(r.results[2].entry.coilCount, 1);
    EXPECT_EQ(r.current, 0u);
    PreviousResult(r, -1);  // wraps to the end
    EXPECT_EQ(r.current, 3u);
    NextResult(r, 0);  // marks 3, wraps to 0
    EXPECT_EQ(r.current, 0u);
    NextResult(r, 0);  // marks the last untouched one: the walk comes back to it
    EXPECT_EQ(r.current, 0u);
    for (const auto& res : r.results)
        EXPECT_NE(res.entry.coilCount, -1);
    // All marked: stepping stays where it is.
    NextResult(r, -1);
    EXPECT_EQ(r.current, 0u);
    PreviousResult(r, -1);
    EXPECT_EQ(r.current, 0u);

    // With a single result there is nowhere else to step.
    SearchRequest one;
    one.results.push_back({0, {}});
    one.current = 0;
    NextResult(one, -1);
    EXPECT_EQ(one.current, 0u);
}

// Block parameters are indexed under their reference's kind with kParameterUse set, one node each,
// and the node number in a location is the parameter's place in the block.
TEST(UsageIndex, FunctionBlockParameters)
{
    // Loads the fixture's catalogue so that a known function word yields an element text such as
    // F"ADD".
    LoadFunctionCatalogue(IniFile::Parse(test::kEditCatalogue));
    Program p(4);
    const ReferenceRanges ranges = ReferenceRanges::From(NewConfigTable());
    // ADD at network 3, column 4, row 1: #7, 40001, 40010.
    Cell& add = p.networks[3]->cell(4, 1);
    add.kind = ElementKind::FunctionBlock;
    add.functionWord = 0xE000 | (4 << 9) | 2;
    // Parameters are stored as codes built from kind, number and the new project's reference
    // ranges.
    add.params = {ParameterToCode(ReferenceKind::DecimalConstant, 7, ranges),
                  ParameterToCode(ReferenceKind::HoldingRegister, 1, ranges),
                  ParameterToCode(ReferenceKind::HoldingRegister, 10, ranges)};
    // NOP at network 0: its node takes no value and is not indexed.
    Cell& nop = p.networks[0]->cell(0, 0);
    nop.kind = ElementKind::FunctionBlock;
    nop.functionWord = 0xE000 | (2 << 9) | 4;
    nop.params = {kNoValueCode};
    // A block whose code the catalogue does not know: indexed with an empty element text.
    Cell& unknown = p.networks[1]->cell(0, 0);
    unknown.kind = ElementKind::FunctionBlock;
    unknown.functionWord = 0xE000 | (2 << 9) | 99;
    unknown.params = {ParameterToCode(ReferenceKind::HoldingRegister, 10, ranges)};
    p.At(2, 0, 0, ElementKind::OpenContact, Input(3));
    ProjectData& project = p.Done();
    project.referenceComments[u"40010"] = {u"Total", u""};

    UsageIndex index;
    BuildUsageIndex(index, project);
    // Five entries: the input, ADD's two registers, the unknown block's register and the constant;
    // the NOP gives none.
    ASSERT_EQ(index.size(), 5u);
    // Plain references come first; then parameters by kind: constants (5) after registers (4).
    auto it = index.begin();
    EXPECT_EQ(it->first, (UsageKey{3, 2}));
    ++it;
    EXPECT_EQ(it->first, (UsageKey{1, 4 | kParameterUse}));
    ++it;
    EXPECT_EQ(it->first, (UsageKey{10, 4 | kParameterUse}));
    EXPECT_EQ(it->second.elementText, u"");  // the unknown block, scanned first
    ++it;
    // 0x80000004u is the same key as 10 with 4 | kParameterUse, written out in full.
    EXPECT_EQ(it->first, (UsageKey{10, 0x80000004u}));
    EXPECT_EQ(it->second.referenceText, u"40010");
    EXPECT_EQ(it->second.elementText, u"F\"ADD\"");
    // Node 2 is the place of 40010 among ADD's three parameters.
    EXPECT_EQ(it->second.locationText, LocationText(0x3412));
    EXPECT_EQ(ParseLocationText(it->second.locationText), 0x3412u);
    EXPECT_EQ(it->second.comment, u"Total");
    EXPECT_EQ(it->second.coilCount, -1);
    EXPECT_EQ(it->second.latched, -1);
    ++it;
    EXPECT_EQ(it->first, (UsageKey{7, 5 | kParameterUse}));
    EXPECT_EQ(it->second.referenceText, u"#7");

    // The search finds the node with its number in the location.
    SearchRequest r;
    r.findText = u"40010";
    Search(r, project);
    ASSERT_EQ(r.results.size(), 2u);
    // The unknown block's only parameter is node 0 in network 1, which sorts before network 3.
    EXPECT_EQ(r.results[0].location, MakeLocation(1, 0, 0, 0));
    EXPECT_EQ(r.results[1].location, 0x3412u);
    EXPECT_EQ(r.results[1].entry.elementText, u"F\"ADD\"");
    // Parameter uses fall only under the FunctionBlock filter bit, so clearing it removes both.
    r.filter = find::All & ~find::FunctionBlock;
    Search(r, project);
    EXPECT_TRUE(r.results.empty());
    // A constant is found as the same kind only: #7 is not #0007H.
    r.filter = find::All;
    r.findText = u"#7";
    Search(r, project);
    EXPECT_EQ(r.results.size(), 1u);
    r.findText = u"#0007H";
    Search(r, project);
    EXPECT_TRUE(r.results.empty());
}

// The element dialog's proposal: the lowest number of the kind that nothing
// in the program names, contacts, coils and block parameters alike.
TEST(UsageIndex, NextFreeReference)
{
    const ReferenceRanges ranges = ReferenceRanges::From(NewConfigTable());
    struct Case {
        const char* name;
        std::vector<std::pair<ElementKind, BitAddress>> elements;  // placed along row 0
        std::vector<uint32_t> coilParameters;                       // first coils of words named by a block
        ReferenceKind kind;
        std::optional<uint32_t> expected;
    };
    const Case cases[] = {
        {"empty program", {}, {}, ReferenceKind::DiscreteInput, 1u},
        {"empty program, coils", {}, {}, ReferenceKind::Coil, 1u},
        {"inputs 1-3 taken",
         {{ElementKind::OpenContact, Input(1)}, {ElementKind::CloseContact, Input(2)}, {ElementKind::OpenContact, Input(3)}},
         {}, ReferenceKind::DiscreteInput, 4u},
        {"a gap is filled first",
         {{ElementKind::OpenContact, Input(1)}, {ElementKind::OpenContact, Input(3)}}, {}, ReferenceKind::DiscreteInput, 2u},
        {"a coil read by a contact is taken",
         {{ElementKind::OpenContact, Coil(1)}, {ElementKind::Coil, Coil(2)}}, {}, ReferenceKind::Coil, 3u},
        {"inputs do not take coil numbers",
         {{ElementKind::OpenContact, Input(1)}, {ElementKind::OpenContact, Input(2)}}, {}, ReferenceKind::Coil, 1u},
        {"a block's coil word takes its sixteen coils", {{ElementKind::Coil, Coil(17)}}, {1}, ReferenceKind::Coil, 18u},
        {"the word after it is free", {{ElementKind::Coil, Coil(18)}}, {1}, ReferenceKind::Coil, 17u},
        {"holding registers", {}, {}, ReferenceKind::HoldingRegister, 1u},
        {"constants have no numbers to propose", {}, {}, ReferenceKind::DecimalConstant, std::nullopt},
    };
    // Each case builds a fresh two-network program: listed elements go along row 0 of network 1,
    // and any block parameters into one block at column 0, row 1 of network 0.
    for (const Case& c : cases) {
        Program p(2);
        int x = 0;
        for (const auto& [kind, ref] : c.elements)
            p.At(1, x++, 0, kind, ref);
        if (!c.coilParameters.empty()) {
            Cell& block = p.networks[0]->cell(0, 1);
            block.kind = ElementKind::FunctionBlock;
            block.functionWord = 0xE000 | (2 << 9) | 99;
            // Coil parameter 1 names the word holding coils 1 to 16, so with coil 17 placed the
            // next free one is 18, and with 18 placed it is 17.
            for (uint32_t n : c.coilParameters)
                block.params.push_back(ParameterToCode(ReferenceKind::Coil, n, ranges));
        }
        // Only kind and number are checked; constants get no proposal at all.
        const std::optional<Reference> next = NextFreeReference(p.Done(), c.kind);
        ASSERT_EQ(next.has_value(), c.expected.has_value()) << c.name;
        if (next) {
            EXPECT_EQ(next->kind, c.kind) << c.name;
            EXPECT_EQ(next->number, *c.expected) << c.name;
        }
    }

    // Every input taken: nothing to propose.
    Program full(0);
    ProjectData& project = full.Done();
    const uint32_t inputs = ranges.discreteInputs;
    std::vector<std::shared_ptr<Network>> many;
    // Ten contacts per network, with the last one holding fewer when the input count is not a
    // multiple of ten.
    for (uint32_t n = 0; n < inputs; n += 10) {
        auto net = std::make_shared<Network>();
        for (int x = 0; x < 10 && n + static_cast<uint32_t>(x) < inputs; ++x) {
            net->cell(x, 0).kind = ElementKind::OpenContact;
            net->cell(x, 0).ref = Input(n + static_cast<uint32_t>(x) + 1);
        }
        many.push_back(net);
    }
    project.networks.clear();
    for (auto& n : many)
        project.networks.push_back(n);
    EXPECT_FALSE(NextFreeReference(project, ReferenceKind::DiscreteInput).has_value());
    // Taking every input leaves the coils untouched, so coil 1 is still proposed.
    EXPECT_EQ(NextFreeReference(project, ReferenceKind::Coil)->number, 1u);
}
