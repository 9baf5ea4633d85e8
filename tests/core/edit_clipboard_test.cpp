// Cut, copy and paste through clipboard blocks: cells and networks, the
// placement rules of a cell paste, and blocks that did not come from us.

#include "core/edit/edit_clipboard.h"
#include "core/ladder/ladder_clipboard.h"
#include "core/ladder/ladder_stream.h"
#include "core/ladder/parameter_code.h"
#include "core/plcconfig/config_table.h"
#include "core/project/project_parameters.h"
#include "edit_fixture.h"

using namespace korvex;
using namespace korvex::test;

namespace {

using Words = std::vector<uint16_t>;

// Row 0 of network 0: contacts 10001 and 10002, coil 00001.
void RowOfThree()
{
    EditTest::Select(0, 0, 0);
    PlaceElement(ElementKind::OpenContact, u"10001");
    EditTest::Select(0, 1, 0);
    PlaceElement(ElementKind::CloseContact, u"10002");
    EditTest::Select(0, 0, 0);
    PlaceElement(ElementKind::Coil, u"00001");
}

std::vector<uint8_t> CellBlock(int x1, int y1, int x2, int y2, const std::vector<std::pair<int, Cell>>& cells)
{
    ClipboardData d;
    d.selection = {-1, -1, x1, y1, x1, y1, x2, y2};
    d.grid.assign(kCells, Cell{});
    for (const auto& [index, cell] : cells)
        d.grid[static_cast<size_t>(index)] = cell;
    return PutLadderClipboard(d);
}

Cell Make(ElementKind kind, BitAddress ref = 0)
{
    Cell c;
    c.kind = kind;
    c.ref = ref;
    return c;
}

}  // namespace

TEST_F(EditTest, CopyOneContact)
{
    Contact(0, 2, 1, u"10001");
    Select(0, 2, 1);
    const auto block = CopySelection();
    const ClipboardData d = GetLadderClipboard(block);
    const CellSelection& s = d.selection;
    EXPECT_EQ(std::vector<int32_t>({s.x, s.y, s.x1, s.y1, s.x2, s.y2}), std::vector<int32_t>({2, 1, 2, 1, 3, 2}));
    ASSERT_EQ(d.grid.size(), 77u);
    for (size_t i = 0; i < d.grid.size(); ++i)
        EXPECT_EQ(d.grid[i].IsDefault(), i != 13) << i;
    EXPECT_EQ(d.grid[13].kind, ElementKind::OpenContact);
    EXPECT_TRUE(d.networks.empty());
    // Copying changes nothing.
    EXPECT_EQ(P().history.changes.size(), 1u);

    EXPECT_TRUE(RefusedSilently([] {
        P().selection.Clear();
        CopySelection();
    }));
    EXPECT_TRUE(RefusedSilently([] {
        SelectNetworks(0, 5);
        CopySelection();
    }));
}

TEST_F(EditTest, PasteCellsByTheirRules)
{
    RowOfThree();
    const Network row = Net(0);
    SelectArea(0, 0, 0, 11, 1);
    const auto wholeRow = CopySelection();

    // Same columns, another network and row: the row comes out the same.
    Select(1, 0, 2);
    Paste(wholeRow);
    for (int x = 0; x < kColumns; ++x) {
        EXPECT_EQ(At(1, x, 2).kind, row.cell(x, 0).kind) << x;
        EXPECT_EQ(At(1, x, 2).ref, row.cell(x, 0).ref) << x;
    }
    EXPECT_EQ(P().coilCounts[0], 2);

    // Shifted right by 3: the contacts land in columns 3 and 4, the coil
    // (which would land beyond the grid) and the wires are not copied.
    Select(2, 3, 0);
    Paste(wholeRow);
    EXPECT_EQ(At(2, 3, 0).kind, ElementKind::OpenContact);
    EXPECT_EQ(At(2, 4, 0).kind, ElementKind::CloseContact);
    EXPECT_EQ(At(2, 10, 0).kind, ElementKind::Empty);
    EXPECT_EQ(At(2, 5, 0).kind, ElementKind::Empty);

    // A coil goes only to column 10, a contact never.
    SelectArea(0, 10, 0, 11, 1);
    const auto coil = CopySelection();
    EXPECT_TRUE(RefusedSilently([&] {
        Select(2, 5, 3);
        Paste(coil);
    }));
    Select(2, 10, 3);
    Paste(coil);
    EXPECT_EQ(At(2, 10, 3).kind, ElementKind::Coil);
    EXPECT_EQ(At(2, 0, 3).kind, ElementKind::CoilWire);
    SelectArea(0, 0, 0, 1, 1);
    const auto contact = CopySelection();
    EXPECT_TRUE(RefusedSilently([&] {
        Select(2, 10, 4);
        Paste(contact);
    }));

    // Empty source cells are copied: an empty area pasted over the contacts clears them.
    SelectArea(0, 0, 5, 2, 6);
    const auto empty = CopySelection();
    Select(2, 3, 0);
    Paste(empty);
    EXPECT_EQ(At(2, 3, 0).kind, ElementKind::Empty);
    EXPECT_EQ(At(2, 4, 0).kind, ElementKind::Empty);

    // Pasting needs a cursor.
    EXPECT_TRUE(RefusedSilently([&] {
        SelectNetworks(0, 1);
        Paste(contact);
    }));
}

TEST_F(EditTest, CutCellsAndBlocks)
{
    Contact(0, 0, 0);
    Contact(0, 0, 1);
    Select(0, 0, 0);
    ToggleVerticalLine();
    Select(0, 3, 1);
    PlaceFunctionBlock(1, true, {u"#10", u"40001", u"#2"});

    // A cut of one cell clears its vertical line too, unlike Delete.
    std::vector<uint8_t> block;
    Select(0, 0, 0);
    CutSelection(block);
    EXPECT_EQ(At(0, 0, 0).kind, ElementKind::Empty);
    EXPECT_EQ(At(0, 0, 0).vlink, 0);
    EXPECT_EQ(GetLadderClipboard(block).grid[0].vlink, 1);
    // Paste it back: contact and line return.
    Select(0, 0, 0);
    Paste(block);
    EXPECT_EQ(At(0, 0, 0).kind, ElementKind::OpenContact);
    EXPECT_EQ(At(0, 0, 0).vlink, 1);

    // A block cut from its body cell: the selection widens to the whole block first.
    Select(0, 3, 2);
    WidenSelection(P());
    CutSelection(block);
    EXPECT_EQ(At(0, 3, 1).kind, ElementKind::Empty);
    EXPECT_EQ(P().pulseTable[0], 0);
    const ClipboardData d = GetLadderClipboard(block);
    EXPECT_EQ(d.grid[1 * 11 + 3].kind, ElementKind::FunctionBlock);
    // Pasted at another place: the block with its parameters, a fresh pulse slot and its bodies.
    Select(1, 6, 2);
    Paste(block);
    const Cell& pasted = At(1, 6, 2);
    EXPECT_EQ(pasted.kind, ElementKind::FunctionBlock);
    EXPECT_EQ(pasted.functionWord, 0xE801);
    EXPECT_EQ(pasted.pulseSlot, 0);
    EXPECT_EQ(At(1, 6, 3).kind, ElementKind::FunctionBody1);
    EXPECT_EQ(At(1, 6, 4).kind, ElementKind::FunctionBody2);

    // Cutting nothing leaves the block filled and refuses the removal.
    Select(0, 8, 6);
    EXPECT_TRUE(RefusedSilently([&] { CutSelection(block); }));
    EXPECT_TRUE(GetLadderClipboard(block).IsCellData());
}

TEST_F(EditTest, NetworksCutCopiedAndPasted)
{
    Contact(0, 0, 0, u"10001");
    Contact(1, 0, 0, u"10002");
    SelectNetworks(0, 1);
    EditNetworkComment(u"first");
    ASSERT_EQ(Count(), 3u);

    SelectNetworks(0, 2);
    const auto two = CopySelection();
    const ClipboardData d = GetLadderClipboard(two);
    EXPECT_TRUE(d.selection.NoCells());
    EXPECT_TRUE(d.grid.empty());
    ASSERT_EQ(d.networks.size(), 2u);

    // Pasted before network 1: inserted and selected.
    SelectNetworks(1, 2);
    Paste(two);
    ASSERT_EQ(Count(), 5u);
    EXPECT_EQ(Net(1).comment, std::vector<std::u16string>{u"first"});
    EXPECT_EQ(At(2, 0, 0).ref, InputBit(2));
    EXPECT_EQ(P().networkComments.at(0), u"first");
    EXPECT_EQ(P().networkComments.at(1), u"first");
    const CellSelection& s = P().selection;
    EXPECT_EQ(std::vector<int32_t>({s.first, s.end, s.x, s.y1}), std::vector<int32_t>({1, 3, -1, -1}));

    // Without a selection: at the end, after the empty network, and a new empty one follows.
    P().selection.Clear();
    Paste(two);
    ASSERT_EQ(Count(), 8u);
    EXPECT_TRUE(Net(4).IsEmptyNetwork());
    EXPECT_EQ(Net(5).comment, std::vector<std::u16string>{u"first"});
    EXPECT_TRUE(Net(7).IsEmptyNetwork());

    // Cut removes them and clears the selection.
    std::vector<uint8_t> block;
    SelectNetworks(5, 7);
    CutSelection(block);
    EXPECT_EQ(Count(), 6u);
    EXPECT_TRUE(P().selection.NoCells());
    EXPECT_EQ(P().selection.first, -1);
    EXPECT_EQ(GetLadderClipboard(block).networks.size(), 2u);

    // Undo puts the cut networks back.
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Count(), 8u);
}

TEST_F(EditTest, GridCutShortPastesEmptyCells)
{
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 10; ++x)
            Contact(0, x, y);
    // A whole-grid copy of horizontal lines, cut short after ten cells.
    std::vector<std::pair<int, Cell>> cells;
    for (int i = 0; i < kCells; ++i)
        if (i % 11 < 10)
            cells.emplace_back(i, Make(ElementKind::HorizontalLine));
    auto block = CellBlock(0, 0, 11, 7, cells);
    const size_t keep = 4 + 24 + 4 + 10 * 17 + 3;
    block.resize(keep);
    const uint32_t length = static_cast<uint32_t>(keep - 4);
    for (int i = 0; i < 4; ++i)
        block[static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));

    Select(0, 0, 0);
    Paste(block);
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(At(0, x, 0).kind, ElementKind::HorizontalLine) << x;
        EXPECT_EQ(At(0, x, 1).kind, ElementKind::Empty) << x;
    }
}

// Every clipboard cell is either pasted or reported in the output pane with
// its position and the reason; only the drawn parts of coils and blocks
// (wires, block bodies), which are made again from them, go without a word.
TEST_F(EditTest, CellsThatCannotBePastedAreReported)
{
    Cell bigRef = Make(ElementKind::OpenContact, 2048 + 9984);  // beyond the last configured coil
    Cell coilOnInput = Make(ElementKind::Coil, InputBit(1));
    Cell unknownKind = Make(static_cast<ElementKind>(77));
    Cell wire = Make(ElementKind::CoilWire);
    Cell body = Make(ElementKind::FunctionBody1);
    Cell unknownCode = Make(ElementKind::FunctionBlock);
    unknownCode.functionWord = 0xE463;
    unknownCode.params = {kNoValueCode};
    Cell shortBlock = Make(ElementKind::FunctionBlock);  // TMR with one parameter of three
    shortBlock.functionWord = 0xE401;
    shortBlock.params = {5};
    Cell badParam = Make(ElementKind::FunctionBlock);  // NOP whose node holds a value
    badParam.functionWord = 0xE404;
    badParam.params = {5};
    Cell overRange = Make(ElementKind::FunctionBlock);  // TMR base 9 (allowed 0..3)
    overRange.functionWord = 0xE801;
    overRange.params = {5, ParameterToCode(ReferenceKind::HoldingRegister, 1), 9};
    Cell good = Make(ElementKind::FunctionBlock);  // NOP with a wrong word count: remade
    good.functionWord = 0xEE04;
    good.params = {kNoValueCode};
    good.pulseSlot = 1234;

    const std::u16string badParameters = u"The Parameters Do Not Fit The Function Block.";
    struct Case {
        const char* what;
        Cell cell;
        int column;
        ElementKind pasted;      // Empty: not pasted
        std::u16string reason;   // empty: no report
    };
    const Case cases[] = {
        {"contact beyond the configured coils", bigRef, 0, ElementKind::OpenContact, u""},
        {"coil on an input", coilOnInput, 10, ElementKind::Empty, u"The Coil Does Not Exist In This Configuration."},
        {"contact in column 10", Make(ElementKind::OpenContact, 3), 10, ElementKind::Empty,
         u"Only Coils Can Stand In Column 10."},
        {"coil in column 4", Make(ElementKind::Coil, CoilBit(1)), 4, ElementKind::Empty,
         u"A Coil Can Only Stand In Column 10."},
        {"unknown kind", unknownKind, 0, ElementKind::Empty, u"Unknown Element."},
        {"wire", wire, 0, ElementKind::Empty, u""},
        {"block body", body, 0, ElementKind::Empty, u""},
        {"unknown function code", unknownCode, 0, ElementKind::Empty, u"The Function Block Is Not In The Catalogue."},
        {"parameters missing", shortBlock, 0, ElementKind::Empty, badParameters},
        {"value on a node without", badParam, 0, ElementKind::Empty, badParameters},
        {"value the node does not allow", overRange, 0, ElementKind::Empty, badParameters},
        {"sound block", good, 2, ElementKind::FunctionBlock, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewProgram();
        Contact(0, c.column == 10 ? 0 : c.column, 1);  // something to see the paste against
        notes.seen.clear();
        const auto block = CellBlock(c.column, 0, c.column + 1, 1, {{c.column, c.cell}});
        Select(0, c.column, 0);
        if (c.pasted == ElementKind::Empty) {
            EXPECT_TRUE(RefusedSilently([&] { Paste(block); }));
        } else {
            Paste(block);
            EXPECT_EQ(At(0, c.column, 0).kind, c.pasted);
            EXPECT_EQ(At(0, c.column, 0).ref, c.cell.ref);
        }
        const auto lines = notes.OutputLines();
        if (c.reason.empty()) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            const std::u16string column = c.column == 10 ? u"10" : std::u16string(1, char16_t(u'0' + c.column));
            EXPECT_EQ(lines[0], u"Paste : Cell Not Pasted At NETWORK 0  X " + column + u"  Y 0 - " + c.reason);
        }
    }
    // The block pasted above is the catalogue's, with a fresh word count and pulse option.
    EXPECT_EQ(At(0, 2, 0).functionWord, 0xE404);
    EXPECT_EQ(At(0, 2, 0).pulseSlot, 0);
}

// Cells copied in a project configured otherwise: what encodes and registers
// here is pasted as it was copied; what cannot be is named, never lost quietly.
TEST_F(EditTest, PasteAcrossConfigurationsKeepsOrReportsEveryCell)
{
    Contact(0, 0, 0, u"00100");
    Contact(0, 1, 0, u"10002");
    CoilAt(0, 0, u"00200");
    SelectArea(0, 0, 0, 11, 1);
    const auto row = CopySelection();
    const Network copied = Net(0);

    // Here twice as many discrete inputs: the copied coil's bit is an input.
    P().configTable[cfg::DiscreteInputs] = 4096;
    notes.seen.clear();
    Select(1, 0, 0);
    Paste(row);
    EXPECT_EQ(At(1, 0, 0).kind, ElementKind::OpenContact);
    EXPECT_EQ(At(1, 0, 0).ref, copied.cell(0, 0).ref);
    EXPECT_EQ(At(1, 1, 0).kind, ElementKind::OpenContact);
    EXPECT_EQ(At(1, 1, 0).ref, copied.cell(1, 0).ref);
    EXPECT_EQ(At(1, 10, 0).kind, ElementKind::Empty);
    EXPECT_EQ(notes.OutputLines(),
              std::vector<std::u16string>{
                  u"Paste : Cell Not Pasted At NETWORK 1  X 10  Y 0 - The Coil Does Not Exist In This Configuration."});

    // Shifted right: the coil would fall outside the network, and says so.
    notes.seen.clear();
    P().configTable[cfg::DiscreteInputs] = 2048;
    Select(2, 2, 0);
    Paste(row);
    EXPECT_EQ(At(2, 2, 0).kind, ElementKind::OpenContact);
    EXPECT_EQ(At(2, 3, 0).kind, ElementKind::OpenContact);
    EXPECT_EQ(notes.OutputLines(),
              std::vector<std::u16string>{u"Paste : Cell Not Pasted At NETWORK 2  X 12  Y 0 - Outside The Network."});
}

TEST_F(EditTest, NetworksFromElsewhereAreDecodedAfresh)
{
    auto pasteNetworks = [](std::vector<Network> networks) {
        ClipboardData d;
        d.networks = std::move(networks);
        Paste(PutLadderClipboard(d));
    };
    // Cells that do not match the code: the code wins.
    Network a;
    a.code = {0xF000, 0xA001, 0x0000, 0xA001, 0x8800};
    a.cell(5, 5).kind = ElementKind::HorizontalLine;
    a.comment = {u"two\r\nlines"};
    P().selection.Clear();
    pasteNetworks({a});
    ASSERT_EQ(Count(), 3u);
    EXPECT_EQ(Net(1).code, a.code);
    EXPECT_EQ(At(1, 5, 5).kind, ElementKind::Empty);
    EXPECT_EQ(At(1, 10, 0).kind, ElementKind::Coil);
    EXPECT_EQ(Net(1).comment, (std::vector<std::u16string>{u"two", u"lines"}));

    // Code that does not decode: its translation error, nothing changed.
    Network bad;
    bad.code = {0x1234};
    const EditState before = EditState::Capture();
    try {
        pasteNetworks({bad});
        FAIL();
    } catch (const ErrorText& e) {
        EXPECT_NE(e.text().find(u"Translate Error (Code To Edit)."), std::u16string::npos);
    }
    EXPECT_EQ(EditState::Capture(), before);

    // A network longer than a page: the commit is canceled.
    Network big;
    big.code = {0xF000};
    for (int x = 0; x < 10; ++x) {
        big.code.push_back(0xA07F);
        for (int y = 0; y < 7; ++y) {
            big.code.push_back(0xD804);
            big.code.push_back(static_cast<uint16_t>(0x0328 + x * 7 + y));
        }
    }
    EXPECT_THROW(pasteNetworks({big}), ErrorText);
    EXPECT_EQ(EditState::Capture(), before);
    EXPECT_NE(services->boxes.back().text.find(u"Lack Space Of Page Memory"), std::u16string::npos);

    // Blocks holding nothing to paste.
    for (const auto& block : {std::vector<uint8_t>{}, std::vector<uint8_t>{0, 0, 0, 0},
                              PutLadderClipboard(ClipboardData{}), std::vector<uint8_t>{9, 0, 0, 0, 1}})
        EXPECT_TRUE(RefusedSilently([&] { Paste(block); }));
    // A saved area outside the grid is refused rather than walked.
    EXPECT_TRUE(RefusedSilently([] {
        Select(0, 0, 0);
        Paste(CellBlock(-5, 0, 1000000, 3, {}));
    }));
}
