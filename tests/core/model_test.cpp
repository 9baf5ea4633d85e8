// The ladder model and the configuration table.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/ladder/model.h"
#include "core/plcconfig/config_table.h"
#include "core/project/project_data.h"
#include "core/session/startup.h"
#include "core/settings/link_settings.h"

using namespace korvex;

// Bit addresses put the discrete inputs first, so bit 2047 is input 2048, shown as 12048, and bit
// 2048 is coil 1, shown as 00001. The text depends on the input count passed in: with 16 inputs,
// bit 16 is already coil 1.
TEST(BitAddress, InputsComeFirstThenCoils)
{
    const uint32_t inputs = 2048;
    EXPECT_EQ(BitAddressOf({ReferenceKind::DiscreteInput, 1}, inputs), 0u);
    EXPECT_EQ(BitAddressOf({ReferenceKind::Coil, 1}, inputs), 2048u);
    EXPECT_EQ(BitAddressText(2047, inputs), u"12048");
    EXPECT_EQ(BitAddressText(2048, inputs), u"00001");
    EXPECT_EQ(BitAddressText(2048 + 9983, inputs), u"09984");
    // With another input count the same bit means something else.
    EXPECT_EQ(BitAddressText(16, 16), u"00001");
}

// A reference text is a kind digit (0 coil, 1 input, 3 input register, 4 holding register)
// followed by the number padded to four digits. Coil 12345 needs five digits, giving six
// characters.
TEST(Reference, TextsAndRanges)
{
    const auto ranges = ReferenceRanges::From(NewConfigTable());
    EXPECT_EQ(ReferenceText(ReferenceKind::DiscreteInput, 16), u"10016");
    EXPECT_EQ(ReferenceText(ReferenceKind::InputRegister, 512), u"30512");
    EXPECT_EQ(ReferenceText(ReferenceKind::HoldingRegister, 1), u"40001");
    EXPECT_EQ(ReferenceText(ReferenceKind::Coil, 12345), u"012345");

    struct Case {
        std::u16string text;
        bool valid;
        ReferenceKind kind;
        uint32_t number;
    };
    // Parsing checks the number against the new table's limits, which these cases place at 9984
    // coils, 2048 inputs, 512 input registers and 9999 holding registers. Zero, non-digits and
    // texts of four characters or fewer are refused.
    const Case cases[] = {
        {u"00001", true, ReferenceKind::Coil, 1},        {u"09984", true, ReferenceKind::Coil, 9984},
        {u"09985", false, {}, 0},                        {u"00000", false, {}, 0},
        {u"12048", true, ReferenceKind::DiscreteInput, 2048}, {u"12049", false, {}, 0},
        {u"30512", true, ReferenceKind::InputRegister, 512},  {u"30513", false, {}, 0},
        {u"49999", true, ReferenceKind::HoldingRegister, 9999}, {u"2001", false, {}, 0},
        {u"4000a", false, {}, 0},                        {u"4", false, {}, 0},
    };
    for (const auto& c : cases) {
        auto r = ParseDataReference(c.text, ranges);
        // The narrowing to std::string only labels the failure; these texts are plain ASCII.
        ASSERT_EQ(r.has_value(), c.valid) << std::string(c.text.begin(), c.text.end());
        if (c.valid) {
            EXPECT_EQ(r->kind, c.kind);
            EXPECT_EQ(r->number, c.number);
        }
    }
}

// A default network is an 11-by-7 grid. usedRows is one more than the lowest row holding anything,
// and at least 1, so a contact on row 2 gives 4 and a line on row 6 gives 7.
TEST(Network, DefaultsUsedRowsAndConduction)
{
    Network n;
    EXPECT_EQ(n.cells.size(), 77u);
    EXPECT_EQ(n.columns, 11);
    n.UpdateUsedRows();
    EXPECT_EQ(n.usedRows, 1);

    n.cell(3, 2).kind = ElementKind::OpenContact;
    n.UpdateUsedRows();
    EXPECT_EQ(n.usedRows, 4);
    n.cell(0, 6).kind = ElementKind::HorizontalLine;
    n.UpdateUsedRows();
    EXPECT_EQ(n.usedRows, 7);  // never more than the grid

    Network m;
    // A vertical link on a cell lets power pass right in its own row and the row below, but not
    // further down. A FunctionBody2 cell conducts; the coil here does not.
    m.cell(2, 0).vlink = 1;
    EXPECT_TRUE(m.ConductsRight(2, 0));
    EXPECT_TRUE(m.ConductsRight(2, 1));  // below a vertical line
    EXPECT_FALSE(m.ConductsRight(2, 2));
    m.cell(5, 5).kind = ElementKind::FunctionBody2;
    EXPECT_TRUE(m.ConductsRight(5, 5));
    m.cell(6, 5).kind = ElementKind::Coil;
    EXPECT_FALSE(m.ConductsRight(6, 5));
}

// SameAs looks at comment and code, not at cells, so b's extra contact makes no difference. With
// the two-word empty code and no comment a network is empty, and adding a comment makes it not
// empty. Comment lines are joined and split at CRLF, and an empty text gives no lines.
TEST(Network, EqualityComparesCommentAndCodeOnly)
{
    Network a, b;
    a.code = b.code = {0xF000, 0xA000};
    b.cell(1, 1).kind = ElementKind::OpenContact;  // cells are a function of the code
    EXPECT_TRUE(a.SameAs(b));
    EXPECT_TRUE(a.IsEmptyNetwork());
    b.comment = {u"start"};
    EXPECT_FALSE(a.SameAs(b));
    EXPECT_FALSE(b.IsEmptyNetwork());
    EXPECT_EQ(JoinComment({u"a", u"b"}), u"a\r\nb");
    EXPECT_EQ(SplitComment(u"a\r\nb"), (std::vector<std::u16string>{u"a", u"b"}));
    EXPECT_TRUE(SplitComment(u"").empty());
}

// The generation identifies the content. The changed lambda checks each value against all earlier
// ones: every push, insert, replace, remove and clear gives a value not seen before, while copies
// and assignments carry it along.
TEST(NetworkList, GenerationChangesWithEveryChangeAndNamesTheContent)
{
    NetworkList list;
    std::vector<uint64_t> seen{list.generation()};
    auto changed = [&] {
        const uint64_t g = list.generation();
        const bool fresh = std::find(seen.begin(), seen.end(), g) == seen.end();
        seen.push_back(g);
        return fresh;
    };
    const NetworkPtr a = std::make_shared<const Network>();
    const NetworkPtr b = std::make_shared<const Network>();
    list.push_back(a);
    EXPECT_TRUE(changed());
    list.insert(0, b);
    EXPECT_TRUE(changed());
    list.replace(1, b);
    EXPECT_TRUE(changed());
    list.remove(0);
    EXPECT_TRUE(changed());

    // A copy holds the same networks and so keeps the generation; changing
    // either gives it a new one, and putting the copy back restores it.
    const NetworkList copy = list;
    EXPECT_EQ(copy.generation(), list.generation());
    list.clear();
    EXPECT_TRUE(changed());
    list = copy;
    EXPECT_EQ(list.generation(), copy.generation());
    EXPECT_EQ(list.size(), 1u);

    // Moving leaves an empty list behind, which must not pass for the moved one.
    NetworkList moved = std::move(list);
    EXPECT_EQ(moved.generation(), copy.generation());
    EXPECT_TRUE(list.empty());
    EXPECT_NE(list.generation(), moved.generation());
    NetworkList target;
    target = std::move(moved);
    EXPECT_EQ(target.generation(), copy.generation());
    EXPECT_TRUE(moved.empty());
    EXPECT_NE(moved.generation(), target.generation());
}

// A location packs the network number from bit 12 up, then column, row and node in four bits each:
// 1234 << 12 | 10 << 8 | 6 << 4 | 3.
TEST(Location, PacksNetworkColumnRowNode)
{
    LadderLocation l = MakeLocation(1234, 10, 6, 3);
    EXPECT_EQ(l, (1234u << 12) | (10u << 8) | (6u << 4) | 3u);
    EXPECT_EQ(LocationNetwork(l), 1234u);
    EXPECT_EQ(LocationX(l), 10u);
    EXPECT_EQ(LocationY(l), 6u);
    EXPECT_EQ(LocationNode(l), 3u);
}

// Passwords are set before the table is built because the first one's characters fill words 9 and
// 10, two per word, high byte first. Every word the switch does not list is expected to be zero.
TEST(ConfigTable, NewProjectValues)
{
    SetPlcPasswords("ABCD", "factoryx");
    ConfigTable t = NewConfigTable();
    for (int w = 0; w < kConfigTableWords; ++w) {
        uint16_t expected = 0;
        switch (w) {
        case 0: case 2: expected = 49084; break;
        case 20: case 25: case 27: expected = 1; break;
        case 29: expected = 512; break;
        case 30: expected = 9999; break;
        case 31: case 32: expected = 2048; break;
        case 33: expected = 7936; break;
        case 34: expected = 9984; break;
        case 35: expected = 10511; break;
        case 41: expected = 16949; break;
        case 9: expected = 0x4142; break;   // "AB"
        case 10: expected = 0x4344; break;  // "CD"
        case 11: case 12: expected = 0xFFFF; break;
        }
        EXPECT_EQ(t[w], expected) << "word " << w;
    }
}

// The baud code sits in the low bits and the parity in bits 13 and 14. 0x4002 is code 2 (9600)
// with parity 2; 0x6001 has parity 3, which reads as 2; and {5, 1} encodes as 1 << 13 | 5 =
// 0x2005. Code 6 has no baud rate and gives 0.
TEST(ConfigTable, PortSettingWord)
{
    auto s = DecodePortSetting(0x4002);
    EXPECT_EQ(BaudRateOfCode(s.baudCode), 9600);
    EXPECT_EQ(s.parity, 2);  // none
    s = DecodePortSetting(0x0000);
    EXPECT_EQ(BaudRateOfCode(s.baudCode), 38400);
    EXPECT_EQ(s.parity, 0);  // even
    EXPECT_EQ(DecodePortSetting(0x6001).parity, 2);  // 3 reads as none
    EXPECT_EQ(EncodePortSetting({5, 1}), 0x2005);
    EXPECT_EQ(BaudRateOfCode(6), 0);
}

// Password bytes are upper-cased, cut at eight and padded with 0xFF. Words take two bytes each,
// high byte first, so the fifth character shares word 2 with a padding byte.
TEST(ConfigTable, PasswordEncodingAndTypeName)
{
    EXPECT_EQ(EncodePasswordBytes("abc"), std::string("ABC\xFF\xFF\xFF\xFF\xFF", 8));
    EXPECT_EQ(EncodePasswordBytes("abcdefghij"), "ABCDEFGH");
    // The empty password is all padding, as the PLC stores it.
    EXPECT_EQ(EncodePasswordBytes(""), std::string(8, '\xFF'));
    EXPECT_EQ(PasswordWordsFromBytes(EncodePasswordBytes("")), (std::array<uint16_t, 4>{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}));
    auto words = PasswordWordsFromBytes(EncodePasswordBytes("pass1"));
    EXPECT_EQ(words[0], 0x5041);
    EXPECT_EQ(words[2], 0x31FF);
    EXPECT_EQ(words[3], 0xFFFF);

    // The type name fills words 48 to 63, two characters per word. A 32-character name uses all 16
    // words with no terminator, while a shorter one ends at a zero byte, as 'C' followed by zero
    // in word 49 shows.
    ConfigTable t{};
    const std::string full = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";  // 32 characters
    SetTypeName(t, full);
    EXPECT_EQ(t[48], 0x4142);
    EXPECT_EQ(t[63], 0x3435);  // no room for, and no, terminating zero
    EXPECT_EQ(TypeNameOf(t), full);
    // The shorter name reads back alone, so nothing of the longer one survives after it.
    SetTypeName(t, "K5");
    EXPECT_EQ(TypeNameOf(t), "K5");
    SetTypeName(t, "ABC");
    EXPECT_EQ(t[49], 0x4300);
    EXPECT_EQ(TypeNameOf(t), "ABC");
}

// Resetting clears the modified flag, the path and the reference comments, and sets the ladder
// code to one empty network with room reserved for 0xC000 words.
TEST(ProjectData, NewStateTables)
{
    ProjectTables t;
    t.modified = true;
    t.filePath = u"/x.fpp";
    t.referenceComments[u"00001"] = {u"c", u"d"};
    NewProjectTables(t);
    EXPECT_FALSE(t.modified);
    EXPECT_TRUE(t.filePath.empty());
    EXPECT_EQ(t.ladderCode, (std::vector<uint16_t>{0xF000, 0xA000}));
    EXPECT_GE(t.ladderCode.capacity(), 0xC000u);
    EXPECT_EQ(t.latchCoilTable.size(), 768u);
    EXPECT_EQ(t.pulseTable.size(), 128u);
    EXPECT_EQ(t.userMap.size(), 2640u);
    EXPECT_EQ(t.coilCounts.size(), 12288u);
    EXPECT_TRUE(t.referenceComments.empty());
    ASSERT_EQ(t.statusPages.size(), 1u);
    // A new project has one status page, named Status Page 1 and empty.
    EXPECT_EQ(t.statusPages.begin()->first, u"Status Page 1");
    EXPECT_TRUE(t.statusPages.begin()->second.empty());
}

// Insert and remove renumber the networks after the position; removing past the end throws
// std::out_of_range.
TEST(NetworkList, InsertRemoveRenumbers)
{
    NetworkList list;
    for (int i = 0; i < 4; ++i) {
        auto n = std::make_shared<Network>();
        n->comment = {std::u16string(1, static_cast<char16_t>(u'a' + i))};
        list.push_back(n);
    }
    list.insert(3, std::make_shared<Network>());
    EXPECT_EQ(list.at(4).comment[0], u"d");  // old network 3 is now 4
    list.remove(0);
    EXPECT_EQ(list.at(0).comment[0], u"b");
    EXPECT_THROW(list.remove(9), std::out_of_range);
}
