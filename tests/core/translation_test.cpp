// Translation between the cell grid and the code words, and the strip and
// normalise passes.

#include <gtest/gtest.h>

#include <random>

#include "core/common/error_text.h"
#include "core/common/text_conv.h"
#include "core/ladder/ladder_messages.h"
#include "core/ladder/parameter_code.h"
#include "core/ladder/translation.h"
#include "core/project/project_parameters.h"
#include "ladder_fixtures.h"

using namespace korvex;
using namespace korvex::test;
using Words = std::vector<uint16_t>;

namespace {

// Reference given to plain coils; tests that need more than one coil use small offsets from it,
// such as kInputs + 1 and kInputs + 3.
constexpr uint32_t kInputs = 2048;

class Translation : public ::testing::Test {
protected:
    // Each test loads the fixture catalogue first, because strip and normalise look blocks up by
    // code and throw "Undefined Code." for a code with no entry (see
    // BlocksWithoutCatalogueEntryAreUndefined).
    void SetUp() override { LoadFixtureCatalogue(); }
};

// Converts the UTF-16 error text to UTF-8 so a failing expectation can print it.
std::string Show(const std::u16string& s) { return ToUtf8(s); }

bool AllDefault(const Network& n)
{
    // vlink is checked separately from IsDefault, so a cell counts as default only when both
    // conditions hold.
    for (const Cell& c : n.cells)
        if (!c.IsDefault() || c.vlink)
            return false;
    return true;
}

}  // namespace

// Normalise fills columns 1 to 9 with CoilWire between the contact and the coil, and the coil's
// code word is emitted where that wire begins.
TEST_F(Translation, ContactAndCoilOnOneRowCodeTheCoilWhereItsWireStarts)
{
    Network n;
    PutBit(n, 0, 0, ElementKind::OpenContact, 0);            // 10001
    PutBit(n, 10, 0, ElementKind::Coil, kInputs);            // 00001
    NormaliseNetwork(n);
    EXPECT_EQ(n.code, (Words{0xF000, 0xA001, 0x0000, 0xA001, 0x8800}));
    EXPECT_EQ(n.cell(0, 0).kind, ElementKind::OpenContact);
    for (int x = 1; x <= 9; ++x)
        EXPECT_EQ(n.cell(x, 0).kind, ElementKind::CoilWire) << x;
    EXPECT_EQ(n.cell(10, 0).kind, ElementKind::Coil);
    EXPECT_EQ(n.cell(10, 0).ref, kInputs);
    // usedRows is one more than the number of rows holding elements: one row gives 2 here, three
    // block rows give 4 in FunctionBlockWordsPulseAndParameterOrder, and an empty network gives 1.
    EXPECT_EQ(n.usedRows, 2);

    // And back from the words alone.
    Network d;
    d.code = n.code;
    DecodeNetwork(d);
    EXPECT_EQ(d.cells, n.cells);
}

TEST_F(Translation, HighAddressesTakeAnExtensionWord)
{
    Network n;
    PutBit(n, 10, 0, ElementKind::Coil, 9000);  // 0x2328
    NormaliseNetwork(n);
    // The row holds nothing else, so the wire and the coil's words start in column 0.
    EXPECT_EQ(n.code, (Words{0xF000, 0xA001, 0xD804, 0x8328}));
    EXPECT_EQ(n.cell(10, 0).ref, 9000u);

    // Pulse coils carry 11 address bits, so 2048 already needs the extension.
    Network p;
    PutBit(p, 0, 0, ElementKind::CloseContact, 0x1FFF);
    PutBit(p, 10, 0, ElementKind::UpPulseCoil, 2048);
    PutBit(p, 0, 1, ElementKind::OpenContact, 0);
    // 2047 is the largest value that fits in 11 bits, one below the 2048 used on the row above.
    PutBit(p, 10, 1, ElementKind::DownPulseCoil, 2047);
    NormaliseNetwork(p);
    EXPECT_EQ(p.code, (Words{0xF000, 0xA003, 0x3FFF, 0x0000, 0xA003, 0xD801, 0xC800, 0xD7FF}));
    EXPECT_EQ(p.cell(10, 0).ref, 2048u);
    EXPECT_EQ(p.cell(10, 1).ref, 2047u);
}

// The vertical line on cell (0,0) joins rows 0 and 1; compared with the two-row header 0xA003 in
// the pulse-coil case, the header word here has the extra 0x80 bit.
TEST_F(Translation, VerticalLineSetsItsHeaderBit)
{
    Network n;
    PutBit(n, 0, 0, ElementKind::OpenContact, 0);
    n.cell(0, 0).vlink = 1;
    PutBit(n, 0, 1, ElementKind::OpenContact, 1);
    NormaliseNetwork(n);
    ASSERT_GE(n.code.size(), 2u);
    EXPECT_EQ(n.code[1], 0xA083);
    EXPECT_EQ(n.cell(0, 0).vlink, 1);
}

// Each defect below is a different kind that strip must clear, and the coil in column 10 of row 4
// must survive.
TEST_F(Translation, StripRemovesMisplacedElementsBodiesAndWires)
{
    Network n;
    PutBit(n, 4, 0, ElementKind::SetCoil, kInputs);  // coils belong in column 10
    PutBit(n, 10, 1, ElementKind::OpenContact, 0);   // contacts never do
    // vlink in the coil column is removed, and so is vlink on row 6, which is the bottom row (a
    // two-node block at row 5 just fits with its body in row 6).
    n.cell(10, 2).vlink = 1;
    n.cell(3, 6).vlink = 1;
    // A two-node block at (2,2) covers rows 2 and 3, so (2,3) is its body cell, which strip clears
    // while keeping the block cell.
    PutBlock(n, 2, 2, 2, {ParameterToCode(ReferenceKind::HoldingRegister, 1, {}), ParameterToCode(ReferenceKind::HoldingRegister, 2, {})});
    n.cell(2, 3).kind = ElementKind::FunctionBody1;
    PutBit(n, 0, 4, ElementKind::OpenContact, 5);
    PutBit(n, 10, 4, ElementKind::Coil, kInputs + 1);
    for (int x = 1; x < 10; ++x)
        n.cell(x, 4).kind = ElementKind::CoilWire;
    StripNetwork(n);
    EXPECT_TRUE(n.cell(4, 0).IsDefault());
    EXPECT_TRUE(n.cell(10, 1).IsDefault());
    EXPECT_EQ(n.cell(10, 2).vlink, 0);
    EXPECT_EQ(n.cell(3, 6).vlink, 0);
    EXPECT_EQ(n.cell(2, 2).kind, ElementKind::FunctionBlock);
    EXPECT_TRUE(n.cell(2, 3).IsDefault());
    for (int x = 1; x < 10; ++x)
        EXPECT_TRUE(n.cell(x, 4).IsDefault()) << x;
    EXPECT_EQ(n.cell(10, 4).kind, ElementKind::Coil);

    // After the edit the normalise pass puts bodies and wires back.
    NormaliseNetwork(n);
    EXPECT_EQ(n.cell(2, 3).kind, ElementKind::FunctionBody1);
    EXPECT_EQ(n.cell(1, 4).kind, ElementKind::CoilWire);
}

// The block at row 6 would need row 7 for its second node and is dropped, while the one at row 5
// ends exactly on the bottom row.
TEST_F(Translation, BlockThatWouldRunBelowTheGridIsRemoved)
{
    Network n;
    PutBlock(n, 3, 6, 2, {0, ParameterToCode(ReferenceKind::HoldingRegister, 1, {})});
    PutBlock(n, 4, 5, 2, {0, ParameterToCode(ReferenceKind::HoldingRegister, 1, {})});  // just fits
    NormaliseNetwork(n);
    EXPECT_TRUE(n.cell(3, 6).IsDefault());
    EXPECT_EQ(n.cell(4, 5).kind, ElementKind::FunctionBlock);
    EXPECT_EQ(n.cell(4, 6).kind, ElementKind::FunctionBody1);
}

TEST_F(Translation, CoilWireStopsAtTheLastConductingCell)
{
    Network n;
    PutBit(n, 0, 0, ElementKind::OpenContact, 0);
    n.cell(5, 0).vlink = 1;  // a vertical line at column 5 feeds row 1 there
    PutBit(n, 5, 0, ElementKind::HorizontalLine, 0);
    PutBit(n, 10, 1, ElementKind::Coil, kInputs);
    NormaliseNetwork(n);
    // Current reaches row 1 through the vertical line at column 5, so that cell stays Empty and
    // the wire starts one column to the right.
    EXPECT_EQ(n.cell(5, 1).kind, ElementKind::Empty);
    EXPECT_EQ(n.cell(6, 1).kind, ElementKind::CoilWire);
    // Column 0 has the contact, column 5 the line, column 6 the coil word.
    EXPECT_EQ(n.code, (Words{0xF000, 0xA001, 0x0000, 0xA000, 0xA000, 0xA000, 0xA000, 0xA081, 0xDC00, 0xA002, 0x8800}));
}

// Function code 3 with three nodes and pulse slot 5; the 0xC005 word before the block word comes
// from the pulse slot, and 0x9000 right after the block word is node 2, the kNoValueCode
// parameter.
TEST_F(Translation, FunctionBlockWordsPulseAndParameterOrder)
{
    const ReferenceRanges r;
    Network n;
    const uint32_t a = ParameterToCode(ReferenceKind::HoldingRegister, 1, r);   // 0x4500
    const uint32_t b = ParameterToCode(ReferenceKind::DecimalConstant, 10000, r);
    // 10000 is 0x2710; this pins the two-word form that appears as 0xD801, 0x0710 in the expected
    // code.
    ASSERT_EQ(b, 0xD8010710u);
    PutBlock(n, 1, 0, 3, {a, b, kNoValueCode}, 5);
    NormaliseNetwork(n);
    // Node 2 first, then nodes 0 and 1; the constant occupies two words; the
    // word count is 1 + 1 + 1 + 2 = 5.
    EXPECT_EQ(n.code, (Words{0xF000, 0xA000, 0xA007, 0xC005, 0xEA03, 0x9000, 0x4500, 0xD801, 0x0710}));
    const Cell& top = n.cell(1, 0);
    EXPECT_EQ(top.functionWord, 0xEA03);
    EXPECT_EQ(top.pulseSlot, 5);
    EXPECT_EQ(top.params, (std::vector<uint32_t>{a, b, kNoValueCode}));
    EXPECT_EQ(n.cell(1, 1).kind, ElementKind::FunctionBody1);
    EXPECT_EQ(n.cell(1, 2).kind, ElementKind::FunctionBody2);
    EXPECT_EQ(n.usedRows, 4);
}

// The first parameter uses the same decimal drop, rack and slot digits that randomParameter builds
// for module nodes; only the emitted word 0x0193 is packed.
TEST_F(Translation, ModuleBlockPacksItsDropRackSlot)
{
    Network n;
    // Drop 12, rack 3, slot 4 packs as 12 << 5 | 2 << 3 | 3 = 0x193.
    PutBlock(n, 0, 0, 0x48, {1234, ParameterToCode(ReferenceKind::HoldingRegister, 1, {}), 8});
    NormaliseNetwork(n);
    EXPECT_EQ(n.code, (Words{0xF000, 0xA007, 0xE848, 0x0008, 0x0193, 0x4500}));
    // Normalise leaves the stored parameter in its decimal form.
    EXPECT_EQ(n.cell(0, 0).params[0], 1234u);
}

// A pulse word followed by a contact word, not a block word: decode discards the pulse, so the
// contact gets pulseSlot -1 and takes 5 from the next word as its reference.
TEST_F(Translation, PulseWordBeforeAnythingButABlockIsDropped)
{
    Network n;
    n.code = {0xF000, 0xA001, 0xC003, 0x0005};
    DecodeNetwork(n);
    EXPECT_EQ(n.cell(0, 0).kind, ElementKind::OpenContact);
    EXPECT_EQ(n.cell(0, 0).pulseSlot, -1);
    EXPECT_EQ(n.cell(0, 0).ref, 5u);
}

TEST_F(Translation, DecodeFailuresGiveTheirCodeAndAnEmptyNetwork)
{
    struct Case {
        const char* code;
        Words words;
    };
    // Each entry pairs the two-character code expected in the message with a word sequence that
    // must fail to decode with that code.
    const Case cases[] = {
        {"_0", {}},
        {"_1", {0xA000}},
        {"_1", {0x0000, 0xF000, 0xA000}},
        {"_2", {0xF000, 0x0001}},
        {"_3", {0xF000, 0xA003, 0x0001}},           // header promises two rows
        {"_3", {0xF000, 0xA001, 0xC000}},           // pulse word with nothing after it
        {"_4", {0xF000, 0xA001, 0xD804}},
        {"_5", {0xF000, 0xA001, 0xD804, 0xDC00}},   // extension before a line
        {"_5", {0xF000, 0xA001, 0xD804, 0xE001}},   // or before a block
        {"_6", {0xF000, 0xA001, 0xE0FF}},
        {"_7", {0xF000, 0xA001, 0xE203, 0x0001}},   // block of three nodes, one given
        {"_7", {0xF000, 0xA001, 0xE401, 0xD801}},   // extension as the last word
        {"_8", {0xF000, 0xA001, 0xA000}},
        {"_8", {0xF000, 0xA001, 0xF000}},
        {"_9", Words(13, 0xA000)},                  // a word after column 10
        {"_A", {0xF000, 0xA020, 0xE803, 1, 2, 3}},  // three rows from row 5
        {"_A", {0xF000, 0xA040, 0xE402, 1, 2}},     // two rows from row 6
        {"_B", {0xF000, 0xA001, 0xE004, 0xD801, 0, 0xD801, 0, 0xD801, 0, 0xD801, 0}},
    };
    // Every failing case must also reset the network to the empty one: words {0xF000, 0xA000}, all
    // cells default and usedRows 1.
    for (const Case& c : cases) {
        Network n;
        Words words = c.words;
        // The thirteen-word case is built by count, so its first word is replaced here to give it
        // the same leading 0xF000 as the other cases.
        if (std::string(c.code) == "_9")
            words[0] = 0xF000;
        n.code = words;
        n.cell(2, 2).kind = ElementKind::OpenContact;  // something to be cleared
        try {
            DecodeNetwork(n);
            ADD_FAILURE() << "no failure for " << c.code;
        } catch (const ErrorText& e) {
            // The code strings are two ASCII characters, so widening each char gives the UTF-16
            // suffix of the message.
            const std::u16string code(c.code, c.code + 2);
            EXPECT_EQ(e.text(), u"Translate Error (Code To Edit).\r\n    Error Cdoe : " + code) << Show(e.text());
        }
        EXPECT_EQ(n.code, (Words{0xF000, 0xA000})) << c.code;
        EXPECT_TRUE(AllDefault(n)) << c.code;
        EXPECT_EQ(n.usedRows, 1);
    }
}

TEST_F(Translation, EncodeFailuresGiveTheirCodeAndNoWords)
{
    struct Case {
        const char* code;
        void (*build)(Network&);
    };
    // Codes _0 to _4 are the five coil kinds placed outside the coil column, so each coil kind has
    // its own code.
    const Case cases[] = {
        {"_0", [](Network& n) { PutBit(n, 3, 0, ElementKind::UpPulseCoil, 0); }},
        {"_1", [](Network& n) { PutBit(n, 3, 0, ElementKind::DownPulseCoil, 0); }},
        {"_2", [](Network& n) { PutBit(n, 3, 0, ElementKind::SetCoil, 0); }},
        {"_3", [](Network& n) { PutBit(n, 3, 0, ElementKind::ResetCoil, 0); }},
        {"_4", [](Network& n) { PutBit(n, 3, 0, ElementKind::Coil, 0); }},
        {"_5", [](Network& n) { n.cell(9, 2).kind = ElementKind::CoilWire; }},
        {"_6", [](Network& n) { PutBlock(n, 0, 0, 200, {}); }},
        {"_7", [](Network& n) { n.cell(0, 0).kind = static_cast<ElementKind>(12); }},
        {"_8", [](Network& n) { PutBlock(n, 0, 0, 4, {0xD8010000, 0xD8010000, 0xD8010000, 0xD8010000}); }},
        {"_9", [](Network& n) { PutBlock(n, 0, 0, 2, {0x4500}); }},
    };
    for (const Case& c : cases) {
        Network n;
        // Words are preset so the check below shows that a failed encode clears them rather than
        // leaving old words behind.
        n.code = {0xF000, 0xA000};
        c.build(n);
        try {
            EncodeNetwork(n);
            ADD_FAILURE() << "no failure for " << c.code;
        } catch (const ErrorText& e) {
            const std::u16string code(c.code, c.code + 2);
            EXPECT_EQ(e.text(), u"Translate Error (Edit To Code).\r\n    Error Cdoe : " + code) << Show(e.text());
        }
        // Unlike a decode failure, which leaves the two empty-network words, an encode failure
        // leaves no words at all.
        EXPECT_TRUE(n.code.empty()) << c.code;
    }
}

TEST_F(Translation, BlocksWithoutCatalogueEntryAreUndefined)
{
    Network n;
    PutBlock(n, 0, 0, 99, {});
    // m is copied before strip runs, so normalise is handed the unchanged block with code 99.
    Network m = n;
    try {
        StripNetwork(n);
        ADD_FAILURE();
    } catch (const ErrorText& e) {
        EXPECT_EQ(e.text(), u"Undefined Code.");
    }
    EXPECT_THROW(NormaliseNetwork(m), ErrorText);
}

TEST_F(Translation, TranslationTextsFollowTheLanguage)
{
    // The second argument selects the language: 2 gives the Chinese text, and 1 gives the English
    // prefix exactly as the decode and encode messages above contain it.
    EXPECT_EQ(Text(msg::TranslateCodeToEdit, 2), u"翻译错误 (代码到编辑)。");
    EXPECT_EQ(Text(msg::TranslateErrorCode, 1), u"Error Cdoe : ");
}

// Normalise must be idempotent: a second pass over its own output changes neither cells nor words.
TEST_F(Translation, NormaliseOfADecodedNetworkChangesNothing)
{
    Network n;
    PutBit(n, 0, 0, ElementKind::OpenContact, 0);
    PutBit(n, 10, 0, ElementKind::Coil, kInputs);
    PutBlock(n, 2, 1, 3, {1, 2, kNoValueCode});
    PutBit(n, 10, 1, ElementKind::SetCoil, kInputs + 3);
    n.cell(1, 0).vlink = 1;
    NormaliseNetwork(n);
    Network again = n;
    NormaliseNetwork(again);
    EXPECT_EQ(again.cells, n.cells);
    EXPECT_EQ(again.code, n.code);
}

// Property: every network the normalise pass produces survives encode then
// decode unchanged, cell for cell.
TEST(TranslationProperty, DecodeOfEncodeIsIdentityForNormalisedNetworks)
{
    LoadShippedCatalogue();
    ASSERT_FALSE(FunctionEntries().empty());
    // A fixed seed makes every run build the same 3000 networks, so a failing round number can be
    // reproduced.
    std::mt19937 rng(20240611);
    // Both bounds are inclusive, as with uniform_int_distribution.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const ReferenceRanges ranges;

    // Module nodes get drop 0 to 15, rack 1 to 4 and slot 1 to 8 written as decimal digits; a node
    // that allows nothing gets kNoValueCode; otherwise kinds are drawn again until one is allowed.
    auto randomParameter = [&](uint32_t allowed, bool moduleNode) -> uint32_t {
        if (moduleNode)
            return static_cast<uint32_t>(pick(0, 15) * 100 + pick(1, 4) * 10 + pick(1, 8));
        if (allowed == 0)
            return kNoValueCode;
        for (;;) {
            switch (pick(0, 7)) {
            // Coil and discrete-input addresses have the form 16k + 1: up to 9969 for coils and
            // 2033 for discrete inputs.
            case 0: if (allowed & allow::Coil) return ParameterToCode(ReferenceKind::Coil, 16 * static_cast<uint32_t>(pick(0, 623)) + 1, ranges); break;
            case 1: if (allowed & allow::DiscreteInput) return ParameterToCode(ReferenceKind::DiscreteInput, 16 * static_cast<uint32_t>(pick(0, 127)) + 1, ranges); break;
            case 2: if (allowed & allow::InputRegister) return ParameterToCode(ReferenceKind::InputRegister, static_cast<uint32_t>(pick(1, 512)), ranges); break;
            case 3: if (allowed & allow::HoldingRegister) return ParameterToCode(ReferenceKind::HoldingRegister, static_cast<uint32_t>(pick(1, 9999)), ranges); break;
            case 4: if (allowed & allow::RangeMask) return ParameterToCode(ReferenceKind::DecimalConstant, static_cast<uint32_t>(pick(0, 65535)), ranges); break;
            case 5: if (allowed & allow::RangeMask) return ParameterToCode(ReferenceKind::HexConstant, static_cast<uint32_t>(pick(0, 65535)), ranges); break;
            case 6: if (allowed & allow::PNumber) return ParameterToCode(ReferenceKind::PNumber, static_cast<uint32_t>(pick(0, 15)), ranges); break;
            case 7: if (allowed & allow::LMask) return ParameterToCode(ReferenceKind::LNumber, static_cast<uint32_t>(pick(1, 150)), ranges); break;
            }
        }
    };

    const auto& entries = FunctionEntries();
    int blocks = 0, pulseBlocks = 0, wires = 0, extended = 0;
    for (int round = 0; round < 3000; ++round) {
        Network n;
        // fill is the percentage chance that a cell gets an element, so rounds range from empty to
        // fully packed grids.
        const int fill = pick(0, 100);
        for (int y = 0; y < kRows; ++y) {
            for (int x = 0; x < kCoilColumn; ++x) {
                if (pick(0, 99) >= fill)
                    continue;
                // Values 0 to 3 give contacts (half open, half closed), 4 and 5 give lines, 6
                // gives a block only on a still-empty cell, and 7 to 9 place nothing, though the
                // cell may still get a vertical line.
                const int what = pick(0, 9);
                // One address in four spans the full 16-bit range, and the rest stay within 0 to
                // 12031.
                const auto bit = static_cast<BitAddress>(pick(0, 3) == 0 ? pick(0, 0xFFFF) : pick(0, 12031));
                if (what < 4)
                    PutBit(n, x, y, what < 2 ? ElementKind::OpenContact : ElementKind::CloseContact, bit);
                else if (what < 6)
                    PutBit(n, x, y, ElementKind::HorizontalLine, 0);
                else if (what == 6 && n.cell(x, y).kind == ElementKind::Empty) {
                    const FunctionDefinition& e = entries[static_cast<size_t>(pick(0, static_cast<int>(entries.size()) - 1))];
                    std::vector<uint32_t> params;
                    for (size_t i = 0; i < e.nodes.size(); ++i)
                        params.push_back(randomParameter(e.nodes[i].allowed, i == 0 && (e.code == 0x48 || e.code == 0x49)));
                    // Blocks may overlap later cells or run below the grid; only the normalised
                    // result is checked, and one block in four gets a pulse slot.
                    PutBlock(n, x, y, static_cast<uint32_t>(e.code), params, pick(0, 3) == 0 ? static_cast<int16_t>(pick(0, 2047)) : -1);
                }
                // Vertical lines are never set on the bottom row.
                if (y < kRows - 1 && pick(0, 5) == 0)
                    n.cell(x, y).vlink = 1;
            }
            // About one row in three gets a coil in the coil column, of any of the five coil
            // kinds, with any 16-bit address.
            if (pick(0, 2) == 0) {
                static constexpr ElementKind coils[] = {ElementKind::Coil, ElementKind::SetCoil, ElementKind::ResetCoil,
                                                        ElementKind::UpPulseCoil, ElementKind::DownPulseCoil};
                PutBit(n, kCoilColumn, y, coils[pick(0, 4)], static_cast<BitAddress>(pick(0, 0xFFFF)));
            }
        }
        NormaliseNetwork(n);
        Network copy = n;
        // Encode of the copy must reproduce exactly the words that normalise wrote into n.
        EncodeNetwork(copy);
        ASSERT_EQ(copy.code, n.code) << "round " << round;
        DecodeNetwork(copy);
        ASSERT_EQ(copy.cells, n.cells) << "round " << round;
        ASSERT_EQ(copy.usedRows, n.usedRows);
        // A second normalise changes nothing either.
        NormaliseNetwork(copy);
        ASSERT_EQ(copy.cells, n.cells) << "round " << round;
        ASSERT_EQ(copy.code, n.code);
        for (const Cell& c : n.cells) {
            blocks += c.kind == ElementKind::FunctionBlock;
            pulseBlocks += c.kind == ElementKind::FunctionBlock && c.pulseSlot != -1;
            wires += c.kind == ElementKind::CoilWire;
        }
        // Words whose top six bits match 0xD800 are counted as extension words, the form seen as
        // 0xD804 and 0xD801 in the tests above.
        for (uint16_t w : n.code)
            extended += (w & 0xFC00) == 0xD800;
    }
    // The generator really exercises what it is meant to.
    EXPECT_GT(blocks, 1000);
    EXPECT_GT(pulseBlocks, 200);
    EXPECT_GT(wires, 1000);
    EXPECT_GT(extended, 1000);
}
