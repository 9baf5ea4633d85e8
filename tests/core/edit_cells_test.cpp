// The editor's cell and network operations: their rules, refusals and
// confirmations, the selection widening and the queries of the dialogs.

#include <functional>

#include "core/common/link_state.h"
#include "core/ladder/parameter_code.h"
#include "core/project/project_parameters.h"
#include "edit_fixture.h"

using namespace korvex;
using namespace korvex::test;

namespace {

using Words = std::vector<uint16_t>;

struct CommandActiveScope {
    CommandActiveScope()
    {
        std::lock_guard lock(StateLock());
        Link().commandActive = true;
    }
    ~CommandActiveScope()
    {
        std::lock_guard lock(StateLock());
        Link().commandActive = false;
    }
};

}  // namespace

TEST_F(EditTest, ContactAndCoilGiveTheWrittenCode)
{
    Contact(0, 0, 0, u"10001");
    EXPECT_EQ(Net(0).code, (Words{0xF000, 0xA001, 0x0000}));
    // The edited network was the last one: a fresh empty network follows it.
    ASSERT_EQ(Count(), 2u);
    EXPECT_TRUE(Net(1).IsEmptyNetwork());

    // A coil placed with the cursor in column 3 stands in column 10, its wire
    // running from the column after the contact.
    Select(0, 3, 0);
    PlaceElement(ElementKind::Coil, u"00001");
    EXPECT_EQ(Net(0).code, (Words{0xF000, 0xA001, 0x0000, 0xA001, 0x8800}));
    EXPECT_EQ(At(0, 10, 0).kind, ElementKind::Coil);
    EXPECT_EQ(At(0, 10, 0).ref, CoilBit(1));
    for (int x = 1; x < 10; ++x)
        EXPECT_EQ(At(0, x, 0).kind, ElementKind::CoilWire) << x;
    const CellSelection& s = P().selection;
    EXPECT_EQ(std::vector<int32_t>({s.first, s.end, s.x, s.y, s.x1, s.y1, s.x2, s.y2}),
              std::vector<int32_t>({0, 0, 10, 0, 10, 0, 11, 1}));
    EXPECT_EQ(P().history.changes.size(), 2u);
    EXPECT_EQ(P().ladderCode, (Words{0xF000, 0xA001, 0x0000, 0xA001, 0x8800, 0xF000, 0xA000}));
    EXPECT_EQ(P().coilCounts[0], 1);

    // A coil on a high address takes an extension word.
    CoilAt(0, 1, u"06953");  // bit 2048 + 6952 = 9000
    EXPECT_EQ(At(0, 10, 1).ref, 9000u);
    const Words extended{0xD804, 0x8328};
    EXPECT_NE(std::search(Net(0).code.begin(), Net(0).code.end(), extended.begin(), extended.end()),
              Net(0).code.end());

    // The other coil kinds and a close contact on a coil.
    struct Case {
        ElementKind kind;
        const char16_t* ref;
        int y;
    };
    const Case cases[] = {{ElementKind::SetCoil, u"00002", 2},
                          {ElementKind::ResetCoil, u"00003", 3},
                          {ElementKind::UpPulseCoil, u"00004", 4},
                          {ElementKind::DownPulseCoil, u"00005", 5}};
    for (const auto& c : cases) {
        CoilAt(0, c.y, c.ref, c.kind);
        EXPECT_EQ(At(0, 10, c.y).kind, c.kind);
        // No cell conducts in the row: the wire runs from column 0.
        EXPECT_EQ(At(0, 0, c.y).kind, ElementKind::CoilWire);
    }
    Select(0, 4, 6);
    PlaceElement(ElementKind::CloseContact, u"00002");
    EXPECT_EQ(At(0, 4, 6).kind, ElementKind::CloseContact);
    EXPECT_EQ(At(0, 4, 6).ref, CoilBit(2));
}

TEST_F(EditTest, ElementRefusals)
{
    Contact(0, 0, 0, u"10001");
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"contact in column 10", [] { Contact(0, 10, 1); }},
        {"coil on an input", [] { CoilAt(0, 1, u"10001"); }},
        {"contact on a register", [] { Contact(0, 1, 0, u"30001"); }},
        {"contact on a constant", [] { Contact(0, 1, 0, u"#5"); }},
        {"text that is no reference", [] { Contact(0, 1, 0, u"abc"); }},
        {"empty text", [] { Contact(0, 1, 0, u""); }},
        {"coil beyond the configured coils", [] { CoilAt(0, 1, u"09985"); }},
        {"input beyond the configured inputs", [] { Contact(0, 1, 0, u"12049"); }},
        {"same contact again", [] { Contact(0, 0, 0, u"10001"); }},
        {"not an element kind", [] {
             Select(0, 1, 0);
             PlaceElement(ElementKind::HorizontalLine, u"00001");
         }},
        {"no selection", [] {
             P().selection.Clear();
             PlaceElement(ElementKind::OpenContact, u"00001");
         }},
        {"network mode", [] {
             SelectNetworks(0, 1);
             PlaceElement(ElementKind::OpenContact, u"00001");
         }},
        {"network past the end", [] { Contact(5, 0, 0); }},
        {"area beyond the grid", [] {
             SelectArea(0, 0, 0, 12, 1);
             PlaceElement(ElementKind::OpenContact, u"00001");
         }},
        {"cursor outside the grid", [] {
             SelectArea(0, 0, 0, 1, 1);
             P().selection.x = 11;
             PlaceElement(ElementKind::OpenContact, u"00001");
         }},
        {"while a PLC operation runs", [] {
             CommandActiveScope busy;
             Contact(0, 1, 0);
         }},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(RefusedSilently(c.run)) << c.what;
    // A coil refused for its text has still moved the cursor to column 10, as the command does.
    EXPECT_TRUE(RefusedSilently([] { CoilAt(0, 1, u"10001"); }));
    EXPECT_EQ(P().selection.x, 10);
    EXPECT_EQ(P().selection.x1, 10);
    EXPECT_EQ(P().selection.y1, 1);
}

TEST_F(EditTest, FunctionBlocks)
{
    // TMR at (2, 1): preset #100, accumulator 40001, base #1.
    Select(0, 2, 1);
    PlaceFunctionBlock(1, false, {u"#100", u"40001", u"#1"});
    const Cell& top = At(0, 2, 1);
    EXPECT_EQ(top.kind, ElementKind::FunctionBlock);
    EXPECT_EQ(top.functionWord, 0xE801);  // 4 words, code 1
    EXPECT_EQ(top.pulseSlot, -1);
    EXPECT_EQ(top.params, (std::vector<uint32_t>{100, ParameterToCode(ReferenceKind::HoldingRegister, 1), 1}));
    EXPECT_EQ(At(0, 2, 2).kind, ElementKind::FunctionBody1);
    EXPECT_EQ(At(0, 2, 3).kind, ElementKind::FunctionBody2);
    // The selection now covers the whole block.
    EXPECT_EQ(P().selection.y1, 1);
    EXPECT_EQ(P().selection.y2, 4);

    // Pulse blocks get slots 0 and 1 in the order they are registered.
    Select(0, 4, 0);
    PlaceFunctionBlock(4, true, {u"ignored"});
    EXPECT_EQ(At(0, 4, 0).params, std::vector<uint32_t>{kNoValueCode});
    EXPECT_EQ(At(0, 4, 0).pulseSlot, 0);
    Select(0, 5, 0);
    PlaceFunctionBlock(4, true, {u""});
    EXPECT_EQ(At(0, 5, 0).pulseSlot, 1);
    const Words& code = Net(0).code;
    EXPECT_NE(std::find(code.begin(), code.end(), 0xC001), code.end());

    // Six one-word constants make exactly 7 words.
    Select(1, 0, 0);
    PlaceFunctionBlock(3, false, {u"#1", u"#2", u"#3", u"#4", u"#5", u"#00FFH"});
    EXPECT_EQ(At(1, 0, 0).functionWord, 0xE000 | (7 << 9) | 3);

    struct Case {
        const char* what;
        int x, y;
        uint32_t code;
        std::vector<std::u16string> texts;
    };
    const Case cases[] = {
        {"column 10", 10, 5, 4, {u""}},
        {"code not in the catalogue", 0, 5, 99, {u""}},
        {"code beyond a byte", 0, 5, 0x104, {u""}},
        {"too few texts", 0, 5, 1, {u"#1", u"40001"}},
        {"too many texts", 0, 5, 4, {u"", u""}},
        {"preset above its range", 0, 4, 1, {u"#10000", u"40001", u"#1"}},
        {"coil where registers are wanted", 0, 4, 2, {u"00001", u"#1", u"40001"}},
        {"register beyond the configured ones", 0, 4, 2, {u"#1", u"#1", u"410000"}},
        {"text that does not parse", 0, 4, 2, {u"#1", u"#1", u"x"}},
        {"eight words", 6, 5, 3, {u"#9000", u"#1", u"#2", u"#3", u"#4", u"#5"}},
        {"bit word not on a word boundary", 0, 5, 5, {u"00002"}},
        {"block reaching below row 6", 0, 5, 1, {u"#1", u"40001", u"#1"}},
    };
    for (const auto& c : cases) {
        Select(2, c.x, c.y);
        EXPECT_TRUE(RefusedSilently([&] { PlaceFunctionBlock(c.code, false, c.texts); })) << c.what;
    }
    Select(2, 0, 5);
    PlaceFunctionBlock(5, false, {u"00017"});
    EXPECT_EQ(At(2, 0, 5).kind, ElementKind::FunctionBlock);
}

TEST_F(EditTest, HorizontalAndVerticalLines)
{
    Select(0, 0, 0);
    ToggleHorizontalLine();
    EXPECT_EQ(Net(0).code, (Words{0xF000, 0xA001, 0xDC00}));
    ToggleHorizontalLine();
    EXPECT_TRUE(Net(0).IsEmptyNetwork());
    // On a contact, only the kind changes: the line replaces it.
    Contact(0, 1, 0);
    Select(0, 1, 0);
    ToggleHorizontalLine();
    EXPECT_EQ(At(0, 1, 0).kind, ElementKind::HorizontalLine);
    EXPECT_EQ(At(0, 1, 0).ref, 0u);

    // A vertical line toggled twice gives back the first network, as two changes.
    const auto before = Program();
    const size_t changes = P().history.changes.size();
    Contact(0, 0, 0);
    Contact(0, 0, 1);
    const auto withContacts = Program();
    Select(0, 0, 0);
    ToggleVerticalLine();
    EXPECT_EQ(Net(0).code[1], 0xA083);
    Select(0, 0, 0);
    ToggleVerticalLine();
    EXPECT_EQ(Program(), withContacts);
    EXPECT_EQ(P().history.changes.size(), changes + 4);
    EXPECT_NE(Program(), before);

    EXPECT_TRUE(RefusedSilently([] {
        Select(0, 10, 0);
        ToggleHorizontalLine();
    }));
    EXPECT_TRUE(RefusedSilently([] {
        Select(0, 10, 0);
        ToggleVerticalLine();
    }));
    EXPECT_TRUE(RefusedSilently([] {
        Select(0, 3, 6);
        ToggleVerticalLine();
    }));
}

TEST_F(EditTest, DeleteKeepsTheVerticalLineOfOneCellOnly)
{
    Contact(0, 0, 0);
    Contact(0, 0, 1);
    Select(0, 0, 0);
    ToggleVerticalLine();
    Select(0, 0, 0);
    DeleteCells();
    EXPECT_EQ(At(0, 0, 0).kind, ElementKind::Empty);
    EXPECT_EQ(At(0, 0, 0).vlink, 1);
    EXPECT_EQ(Net(0).code, (Words{0xF000, 0xA082, 0x0000}));

    Contact(0, 0, 0);
    SelectArea(0, 0, 0, 2, 2);
    DeleteCells();
    EXPECT_TRUE(Net(0).IsEmptyNetwork());
    EXPECT_TRUE(RefusedSilently([] {
        SelectArea(0, 0, 0, 11, 7);
        DeleteCells();
    }));
}

TEST_F(EditTest, RowsMoveWholeCells)
{
    // Row 0: contact 10001 and coil 00001; row 1: contact 10002 and coil 00002.
    Contact(0, 0, 0, u"10001");
    CoilAt(0, 0, u"00001");
    Contact(0, 0, 1, u"10002");
    CoilAt(0, 1, u"00002");
    Select(0, 0, 0);
    DeleteRow();
    EXPECT_EQ(At(0, 0, 0).ref, InputBit(2));
    EXPECT_EQ(At(0, 10, 0).ref, CoilBit(2));
    EXPECT_EQ(At(0, 0, 1).kind, ElementKind::Empty);
    EXPECT_EQ(P().coilCounts[0], 0);
    EXPECT_EQ(P().coilCounts[1], 1);

    // Row 6 empty: no question.
    Select(0, 0, 0);
    InsertRow();
    EXPECT_TRUE(services->boxes.empty());
    EXPECT_EQ(At(0, 0, 1).ref, InputBit(2));
    EXPECT_EQ(At(0, 10, 1).kind, ElementKind::Coil);
    EXPECT_EQ(At(0, 0, 0).kind, ElementKind::Empty);

    // Deleting the last row clears it only.
    Contact(0, 3, 6);
    Select(0, 0, 6);
    DeleteRow();
    EXPECT_EQ(At(0, 3, 6).kind, ElementKind::Empty);
}

TEST_F(EditTest, InsertRowAsksWhenRowSixIsInUse)
{
    struct Case {
        const char* what;
        std::function<void()> fill;
    };
    const Case cases[] = {
        {"contact in row 6", [] { Contact(0, 2, 6); }},
        {"vertical line into row 6",
         [] {
             Contact(0, 2, 5);
             Select(0, 2, 5);
             ToggleVerticalLine();
         }},
        {"block reaching row 6",
         [] {
             Select(0, 1, 4);
             PlaceFunctionBlock(1, false, {u"#1", u"40001", u"#1"});
         }},
        {"coil in row 6", [] { CoilAt(0, 6); }},
    };
    for (const auto& c : cases) {
        NewProgram();
        c.fill();
        services->boxes.clear();
        services->answers = {mb::IdNo};
        EXPECT_TRUE(RefusedSilently([] {
            Select(0, 0, 0);
            InsertRow();
        })) << c.what;
        ASSERT_EQ(services->boxes.size(), 1u) << c.what;
        EXPECT_EQ(services->boxes[0].text, u"This Action Will Delete Some Component At Last Row, Continue?");
        EXPECT_EQ(services->boxes[0].style, mb::YesNo | mb::IconQuestion);
        // The buttons say what they do.
        EXPECT_EQ(services->boxes[0].words.yes, u"Insert Row") << c.what;
        EXPECT_EQ(services->boxes[0].words.no, u"Cancel") << c.what;

        // Yes: the rows move down and row 6's content is lost.
        services->answers = {mb::IdYes};
        const size_t changes = P().history.changes.size();
        Select(0, 0, 0);
        InsertRow();
        EXPECT_EQ(services->boxes.size(), 2u) << c.what;
        EXPECT_EQ(P().history.changes.size(), changes + 1) << c.what;
    }
    // Row 5 in use and row 6 empty: no question, and row 5 moves down into row 6.
    NewProgram();
    CoilAt(0, 5);
    services->boxes.clear();
    Select(0, 0, 0);
    InsertRow();
    EXPECT_EQ(services->boxes.size(), 0u);
    EXPECT_EQ(At(0, 10, 6).kind, ElementKind::Coil);
}

TEST_F(EditTest, ColumnsMoveAndColumnTenStays)
{
    // Contacts in columns 0 and 1 and a coil: the wire starts in column 2.
    Contact(0, 0, 0, u"10001");
    Contact(0, 1, 0, u"10002");
    CoilAt(0, 0);
    Select(0, 0, 0);
    DeleteColumn();
    EXPECT_EQ(At(0, 0, 0).ref, InputBit(2));
    EXPECT_EQ(At(0, 1, 0).kind, ElementKind::CoilWire);
    EXPECT_EQ(At(0, 10, 0).kind, ElementKind::Coil);

    Select(0, 0, 0);
    InsertColumn();
    EXPECT_TRUE(services->boxes.empty());
    EXPECT_EQ(At(0, 0, 0).kind, ElementKind::Empty);
    EXPECT_EQ(At(0, 1, 0).ref, InputBit(2));
    // Column 0 no longer conducts: the wire runs from column 2 (after the contact).
    EXPECT_EQ(At(0, 2, 0).kind, ElementKind::CoilWire);

    EXPECT_TRUE(RefusedSilently([] {
        Select(0, 10, 0);
        DeleteColumn();
    }));
    EXPECT_TRUE(RefusedSilently([] {
        Select(0, 10, 0);
        InsertColumn();
    }));

    // Something in column 9: a question; No keeps everything.
    Contact(0, 9, 3);
    services->answers = {mb::IdNo};
    EXPECT_TRUE(RefusedSilently([] {
        Select(0, 0, 3);
        InsertColumn();
    }));
    ASSERT_EQ(services->boxes.size(), 1u);
    EXPECT_EQ(services->boxes[0].text, u"This Action Will Delete Some Component At Last Column, Continue?");
    Select(0, 0, 3);
    InsertColumn();
    EXPECT_EQ(At(0, 9, 3).kind, ElementKind::Empty);

    // A vertical line in column 9 counts too; a wire does not.
    NewProgram();
    services->boxes.clear();
    CoilAt(0, 0);
    // Nothing but the wire in column 9: no question, and nothing changes.
    EXPECT_TRUE(RefusedSilently([] {
        Select(0, 0, 0);
        InsertColumn();
    }));
    EXPECT_TRUE(services->boxes.empty());
    // A vertical line alone in column 9 is a use of it.
    Select(0, 9, 1);
    ToggleVerticalLine();
    services->answers = {mb::IdNo};
    EXPECT_TRUE(RefusedSilently([] {
        Select(0, 0, 1);
        InsertColumn();
    }));
    EXPECT_EQ(services->boxes.size(), 1u);
}

TEST_F(EditTest, ChangeReference)
{
    Contact(0, 3, 0, u"00005");
    CoilAt(0, 0, u"00005");
    Select(1, 4, 1);
    PlaceFunctionBlock(2, false, {u"#1", u"40010", u"40010"});
    const LadderLocation contact = MakeLocation(0, 3, 0);
    const LadderLocation coil = MakeLocation(0, 10, 0);
    const LadderLocation node2 = MakeLocation(1, 4, 1, 2);

    ChangeReference(contact, u"00005", u"10007");
    EXPECT_EQ(At(0, 3, 0).ref, InputBit(7));
    // The expected text may name the same reference another way.
    ChangeReference(contact, u"107", u"00006");
    EXPECT_EQ(At(0, 3, 0).ref, CoilBit(6));
    ChangeReference(coil, u"00005", u"00009");
    EXPECT_EQ(At(0, 10, 0).ref, CoilBit(9));
    EXPECT_EQ(P().coilCounts[4], 0);
    EXPECT_EQ(P().coilCounts[8], 1);
    ChangeReference(node2, u"40010", u"40020");
    EXPECT_EQ(At(1, 4, 1).params[2], ParameterToCode(ReferenceKind::HoldingRegister, 20));
    EXPECT_EQ(At(1, 4, 1).params[1], ParameterToCode(ReferenceKind::HoldingRegister, 10));
    // A constant needing an extension word makes the block one word longer.
    ChangeReference(MakeLocation(1, 4, 1, 0), u"#1", u"#10000");
    EXPECT_EQ(At(1, 4, 1).functionWord, 0xE000 | (5 << 9) | 2);
    EXPECT_EQ(At(1, 4, 1).params[0], 0xD8010710u);

    struct Case {
        const char* what;
        LadderLocation location;
        std::u16string current, replacement;
    };
    const Case cases[] = {
        {"contact no longer shows the text", contact, u"00005", u"00007"},
        {"coil given an input", coil, u"00009", u"10001"},
        {"contact given a register", contact, u"00006", u"40001"},
        {"new text does not parse", contact, u"00006", u"0x"},
        {"same reference", contact, u"00006", u"00006"},
        {"empty cell", MakeLocation(0, 5, 5), u"00001", u"00002"},
        {"wire cell", MakeLocation(0, 5, 0), u"00009", u"00002"},
        {"network past the end", MakeLocation(9, 0, 0), u"00001", u"00002"},
        {"node not allowed a coil", node2, u"40020", u"00001"},
        {"node beyond the block", MakeLocation(1, 4, 1, 3), u"40010", u"40011"},
        {"block node shows another value", node2, u"40010", u"40011"},
        {"block body cell", MakeLocation(1, 4, 2), u"40010", u"40011"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(RefusedSilently([&] { ChangeReference(c.location, c.current, c.replacement); })) << c.what;

    // SIX full at 7 words: one more extension is refused.
    Select(2, 0, 0);
    PlaceFunctionBlock(3, false, {u"#1", u"#2", u"#3", u"#4", u"#5", u"#6"});
    EXPECT_TRUE(RefusedSilently([] { ChangeReference(MakeLocation(2, 0, 0, 5), u"#6", u"#9000"); }));
    ChangeReference(MakeLocation(2, 0, 0, 5), u"#6", u"#0010H");
    EXPECT_EQ(At(2, 0, 0).params[5], 0x2010u);
}

TEST_F(EditTest, NetworkComment)
{
    Contact(0, 0, 0);
    SelectNetworks(0, 1);
    EditNetworkComment(u"Start pump\r\nsecond line");
    EXPECT_EQ(Net(0).comment, (std::vector<std::u16string>{u"Start pump", u"second line"}));
    EXPECT_EQ(P().networkComments.at(0), u"Start pump\r\nsecond line");
    EXPECT_TRUE(RefusedSilently([] { EditNetworkComment(u"Start pump\r\nsecond line"); }));

    // A comment on the last empty network makes it a network of its own.
    SelectNetworks(1, 2);
    EditNetworkComment(u"Spare");
    ASSERT_EQ(Count(), 3u);
    EXPECT_TRUE(Net(2).IsEmptyNetwork());
    EXPECT_EQ(P().networkComments.at(1), u"Spare");

    SelectNetworks(0, 1);
    EditNetworkComment(u"");
    EXPECT_TRUE(Net(0).comment.empty());
    EXPECT_EQ(P().networkComments.count(0), 0u);

    EXPECT_TRUE(RefusedSilently([] {
        SelectNetworks(0, 2);
        EditNetworkComment(u"two");
    }));
    EXPECT_TRUE(RefusedSilently([] {
        Select(0, 0, 0);
        EditNetworkComment(u"cell mode");
    }));
    EXPECT_TRUE(RefusedSilently([] {
        SelectNetworks(7, 8);
        EditNetworkComment(u"missing");
    }));
}

TEST_F(EditTest, NetworkOperations)
{
    Contact(0, 0, 0, u"10001");
    Contact(1, 0, 0, u"10002");
    Contact(2, 0, 0, u"10003");
    ASSERT_EQ(Count(), 4u);

    // Insert before the cursor's network.
    Select(1, 0, 0);
    InsertNetwork();
    ASSERT_EQ(Count(), 5u);
    EXPECT_TRUE(Net(1).IsEmptyNetwork());
    EXPECT_EQ(At(2, 0, 0).ref, InputBit(2));
    // Past the end: at the end; the program still ends with an empty network.
    SelectNetworks(9, 10);
    InsertNetwork();
    ASSERT_EQ(Count(), 6u);
    EXPECT_TRUE(Net(5).IsEmptyNetwork());
    EXPECT_TRUE(Net(4).IsEmptyNetwork());
    EXPECT_EQ(P().configTable[cfg::NetworkCount], 6);

    // Delete in network mode, then the cursor's network.
    SelectNetworks(0, 2);
    DeleteNetwork();
    ASSERT_EQ(Count(), 4u);
    EXPECT_EQ(At(0, 0, 0).ref, InputBit(2));
    Select(0, 0, 0);
    DeleteNetwork();
    EXPECT_EQ(At(0, 0, 0).ref, InputBit(3));

    // Deleting the last networks with something in them leaves one empty network.
    SelectNetworks(0, static_cast<int>(Count()));
    DeleteNetwork();
    ASSERT_EQ(Count(), 1u);
    EXPECT_TRUE(Net(0).IsEmptyNetwork());
    EXPECT_EQ(P().ladderCode, (Words{0xF000, 0xA000}));
    EXPECT_EQ(P().configTable[cfg::UsedLadderMemory], 2);

    // Deleting that last empty network would only put it back.
    EXPECT_TRUE(RefusedSilently([] {
        Select(0, 0, 0);
        DeleteNetwork();
    }));
    EXPECT_TRUE(RefusedSilently([] {
        SelectNetworks(0, 3);
        DeleteNetwork();
    }));
    EXPECT_TRUE(RefusedSilently([] {
        P().selection.Clear();
        DeleteNetwork();
    }));
    EXPECT_TRUE(RefusedSilently([] {
        P().selection.Clear();
        InsertNetwork();
    }));

    // Two empty networks at the end: the last one can go.
    Select(0, 0, 0);
    InsertNetwork();
    ASSERT_EQ(Count(), 2u);
    Select(1, 0, 0);
    DeleteNetwork();
    EXPECT_EQ(Count(), 1u);
}

TEST_F(EditTest, WideningCoversWholeBlocks)
{
    Select(0, 3, 2);
    PlaceFunctionBlock(1, false, {u"#1", u"40001", u"#1"});  // rows 2..4
    Select(0, 0, 1);
    PlaceFunctionBlock(2, false, {u"#1", u"#1", u"40001"});  // rows 1..2

    // A body cell alone widens to its block.
    SelectArea(0, 3, 4, 4, 5);
    WidenSelection(P());
    EXPECT_EQ(P().selection.y1, 2);
    EXPECT_EQ(P().selection.y2, 5);
    // Widening over one block reaches the body of another, and so on.
    SelectArea(0, 0, 2, 4, 3);
    WidenSelection(P());
    EXPECT_EQ(P().selection.y1, 1);
    EXPECT_EQ(P().selection.y2, 5);
    EXPECT_EQ(P().selection.x1, 0);
    EXPECT_EQ(P().selection.x2, 4);
    // Nothing to widen in network mode or without cells.
    SelectNetworks(0, 1);
    WidenSelection(P());
    EXPECT_EQ(P().selection.y1, -1);
}

TEST_F(EditTest, QueriesForDialogsAndCursor)
{
    Contact(0, 2, 1, u"10016");
    CoilAt(0, 1, u"00017");
    Select(1, 3, 0);
    PlaceFunctionBlock(1, true, {u"#250", u"40002", u"#3"});
    Select(1, 6, 0);
    PlaceFunctionBlock(4, false, {u""});

    auto contact = QueryElement(MakeLocation(0, 2, 1));
    ASSERT_TRUE(contact);
    EXPECT_EQ(contact->kind, ElementKind::OpenContact);
    EXPECT_EQ(contact->referenceText, u"10016");
    auto coil = QueryElement(MakeLocation(0, 10, 1));
    ASSERT_TRUE(coil);
    EXPECT_EQ(coil->kind, ElementKind::Coil);
    EXPECT_EQ(coil->referenceText, u"00017");
    EXPECT_FALSE(QueryElement(MakeLocation(0, 5, 1)));  // wire
    EXPECT_FALSE(QueryElement(MakeLocation(1, 3, 0)));  // block
    EXPECT_FALSE(QueryElement(MakeLocation(7, 0, 0)));

    auto block = QueryFunction(MakeLocation(1, 3, 0));
    ASSERT_TRUE(block);
    EXPECT_EQ(block->code, 1u);
    EXPECT_TRUE(block->pulse);
    EXPECT_EQ(block->parameterTexts, (std::vector<std::u16string>{u"#250", u"40002", u"#3"}));
    auto nop = QueryFunction(MakeLocation(1, 6, 0));
    ASSERT_TRUE(nop);
    EXPECT_FALSE(nop->pulse);
    EXPECT_EQ(nop->parameterTexts, std::vector<std::u16string>{u""});
    EXPECT_FALSE(QueryFunction(MakeLocation(1, 3, 1)));  // body
    EXPECT_FALSE(QueryFunction(MakeLocation(0, 2, 1)));

    Select(1, 4, 2);
    EXPECT_EQ(CursorNetwork(), 1);
    EXPECT_EQ(CursorX(), 4);
    EXPECT_EQ(CursorY(), 2);
    EXPECT_EQ(CursorCodeLength(), static_cast<int32_t>(Net(1).code.size()));
    EXPECT_EQ(CursorLocation(), MakeLocation(1, 4, 2));
    for (auto setup : std::vector<std::function<void()>>{[] { SelectNetworks(0, 1); }, [] { P().selection.Clear(); },
                                                         [] { Select(9, 0, 0); }}) {
        setup();
        EXPECT_EQ(CursorNetwork(), -1);
        EXPECT_EQ(CursorX(), -1);
        EXPECT_EQ(CursorY(), -1);
        EXPECT_EQ(CursorCodeLength(), -1);
        EXPECT_FALSE(CursorLocation());
    }
}
