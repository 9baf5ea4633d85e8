// Function-block parameters: flags, texts, parsing, checking and codes.

#include <gtest/gtest.h>

#include "core/common/text_conv.h"
#include "core/ladder/parameter_code.h"
#include "core/project/project_parameters.h"

using namespace korvex;

namespace {
// Checks function-block parameters end to end. AllowedFlagsFromLetters turns a node's letter
// string into flags, and AllowedValuesText describes those flags. ParseParameter reads operand
// text into a kind and a value within the given ReferenceRanges, and CheckParameter applies the
// node's flags to the result. ParameterToCode and ParameterFromCode convert between parameters and
// codes, and ParameterText prints the text form. Every call uses the same kNew ranges, because
// BitWordsBase shows that where registers start in the code space depends on how many bit
// references there are.
const ReferenceRanges kNew;  // 9984 coils, 2048 inputs, 512 input and 9999 holding registers
}

TEST(ParameterCode, FlagsFromLettersAndTheirText)
{
    struct Case {
        std::u16string letters;
        uint32_t flags;
        std::u16string text;
    };
    // Letters 0, 1, 3 and 4 each set one bit (0x1, 0x2, 0x4, 0x8). A, D, E, J and K choose a
    // constant range held in bits 4–7 (1, 4, 5, 10, 11). P sets 0x100, and L, M and N choose an L
    // limit in bits 12–13 (1, 2, 3). Trace for "04A": 0x1 | 0x8 | 0x10 = 0x19. The text lists
    // references first, then the range in decimal and in hex, then the P and L limits.
    const Case cases[] = {
        {u"04A", 0x0019, u"0xxxx,4xxxx,#0-3,#0-0003H"},
        {u"", 0, u""},
        {u"4D", 0x0048, u"4xxxx,#0-9999,#0-270FH"},
        {u"0134", 0x000F, u"0xxxx,1xxxx,3xxxx,4xxxx"},
        {u"J", 0x00A0, u"#1-4080,#1-0FF0H"},
        {u"K", 0x00B0, u"#Drop.Rack.Slot"},
        {u"P", 0x0100, u"P0-P15"},
        {u"L", 0x1000, u"L1-L32"},
        {u"M", 0x2000, u"L1-L64"},
        {u"4N", 0x3008, u"4xxxx,L1-L150"},
        {u"2Oa4", 0x0008, u"4xxxx"},  // unknown characters are skipped
        {u"E3P", 0x0154, u"3xxxx,#0-65535,#0-FFFFH,P0-P15"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AllowedFlagsFromLetters(c.letters), c.flags) << ToUtf8(c.letters);
        EXPECT_EQ(AllowedValuesText(c.flags), c.text) << ToUtf8(c.letters);
    }
}

TEST(ParameterCode, ParseAcceptsAndRefuses)
{
    struct Case {
        std::u16string text;
        bool ok;
        ReferenceKind kind;
        uint32_t value;
    };
    // A five-digit reference is a kind digit followed by a number checked against kNew: coils up
    // to 9984, input registers up to 512 and holding registers 1..9999, so 40000 (number 0) fails.
    // Decimal constants must not exceed 65535, hex constants need the trailing H, P runs 0..15 and
    // L runs 1..150.
    const Case cases[] = {
        {u"00017", true, ReferenceKind::Coil, 17},
        {u"00002", true, ReferenceKind::Coil, 2},  // parses; the node check refuses it
        {u"09984", true, ReferenceKind::Coil, 9984},
        {u"09985", false, {}, 0},
        {u"10001", true, ReferenceKind::DiscreteInput, 1},
        {u"30512", true, ReferenceKind::InputRegister, 512},
        {u"30513", false, {}, 0},
        {u"49999", true, ReferenceKind::HoldingRegister, 9999},
        {u"40000", false, {}, 0},
        {u"4", false, {}, 0},
        {u"#100", true, ReferenceKind::DecimalConstant, 100},
        {u"#12abc", true, ReferenceKind::DecimalConstant, 12},  // reading stops at the first non-digit
        {u"#65535", true, ReferenceKind::DecimalConstant, 65535},
        {u"#65536", false, {}, 0},
        {u"#0FFFH", true, ReferenceKind::HexConstant, 4095},
        {u"#ffH", true, ReferenceKind::HexConstant, 255},
        {u"#10000H", false, {}, 0},
        {u"#1B", false, {}, 0},  // binary is refused
        {u"#", false, {}, 0},
        {u"#H", false, {}, 0},
        {u"P15", true, ReferenceKind::PNumber, 15},
        {u"P16", false, {}, 0},
        {u"L150", true, ReferenceKind::LNumber, 150},
        {u"L0", false, {}, 0},
        {u"L151", false, {}, 0},
        {u"", false, {}, 0},
        {u"X1", false, {}, 0},
        {u"2001", false, {}, 0},
    };
    for (const Case& c : cases) {
        auto p = ParseParameter(c.text, kNew);
        ASSERT_EQ(p.has_value(), c.ok) << ToUtf8(c.text);
        if (c.ok) {
            EXPECT_EQ(*p, (Parameter{c.kind, c.value})) << ToUtf8(c.text);
        }
    }
}

TEST(ParameterCode, NodeChecks)
{
    // A text passes only if it parses and its kind and value then pass the flags built from the
    // node's letters.
    auto accepts = [](std::u16string_view letters, std::u16string_view text) {
        auto p = ParseParameter(text, kNew);
        return p && CheckParameter(AllowedFlagsFromLetters(letters), p->kind, p->value);
    };
    EXPECT_FALSE(accepts(u"0", u"00002"));  // a bit operand names a whole word of bits
    EXPECT_TRUE(accepts(u"0", u"00017"));
    // Bit references must start a 16-bit word (1, 17, 33, ...), and 10033 is 1 + 2 × 16.
    EXPECT_TRUE(accepts(u"1", u"10033"));
    EXPECT_FALSE(accepts(u"0", u"10001"));
    EXPECT_FALSE(accepts(u"4", u"30001"));
    EXPECT_TRUE(accepts(u"3", u"30001"));
    EXPECT_FALSE(accepts(u"J", u"#0FFFH"));  // 4095 is beyond 1..4080
    EXPECT_TRUE(accepts(u"J", u"#0FF0H"));
    EXPECT_TRUE(accepts(u"J", u"#4080"));
    EXPECT_FALSE(accepts(u"J", u"#0"));
    // Range A is 0..3 according to its text, so #4 is refused.
    EXPECT_TRUE(accepts(u"A", u"#3"));
    EXPECT_FALSE(accepts(u"A", u"#4"));
    // #1548 is the highest drop/rack/slot number the K range takes: drop 15, rack 4, slot 8.
    EXPECT_TRUE(accepts(u"K", u"#1548"));
    EXPECT_FALSE(accepts(u"4", u"#1"));  // no range kind: no constants
    EXPECT_TRUE(accepts(u"P", u"P0"));
    EXPECT_FALSE(accepts(u"4", u"P0"));
    EXPECT_FALSE(accepts(u"P", u"P16"));
    EXPECT_FALSE(accepts(u"L", u"L150"));  // L150 needs letter N
    EXPECT_FALSE(accepts(u"M", u"L65"));
    // The texts above give M a limit of L1..L64; only N reaches L150.
    EXPECT_TRUE(accepts(u"M", u"L64"));
    EXPECT_TRUE(accepts(u"N", u"L150"));
    EXPECT_FALSE(accepts(u"", u"40001"));  // a node without letters takes nothing
}

// Worked codes under kNew, counted from 0x4000. Discrete inputs fill words 0..127 (2048 / 16), so
// coil 1 is word 128 (0x4080) and coil 17 is word 129 (0x4081). Input register 1 sits at the
// register base 768 (0x4300). Holding register 1 comes after 512 input registers, at word 1280
// (0x4500). Holding register 9999 is at 1280 + 9998 = 11278 (0x2C0E), giving 0x6C0E. Decimal
// constants below 8192 are the value itself, and hex constants add 0x2000.
TEST(ParameterCode, CodesOfEveryKind)
{
    struct Case {
        ReferenceKind kind;
        uint32_t value;
        ParameterCode code;
    };
    // I + C = 12032 > 8192, so registers start at word 768.
    const Case cases[] = {
        {ReferenceKind::Coil, 1, 0x4080},
        {ReferenceKind::Coil, 17, 0x4081},
        {ReferenceKind::DiscreteInput, 1, 0x4000},
        {ReferenceKind::DiscreteInput, 2033, 0x407F},
        {ReferenceKind::InputRegister, 1, 0x4300},
        {ReferenceKind::InputRegister, 512, 0x44FF},
        {ReferenceKind::HoldingRegister, 1, 0x4500},
        {ReferenceKind::HoldingRegister, 9999, 0x6C0E},
        {ReferenceKind::DecimalConstant, 0, 0x0000},
        {ReferenceKind::DecimalConstant, 8191, 0x1FFF},
        {ReferenceKind::DecimalConstant, 8192, 0xD8010000},
        {ReferenceKind::DecimalConstant, 10000, 0xD8010710},
        {ReferenceKind::DecimalConstant, 65535, 0xD8071FFF},
        {ReferenceKind::HexConstant, 255, 0x20FF},
        {ReferenceKind::HexConstant, 10000, 0xD8012710},
        {ReferenceKind::PNumber, 3, 0x8003},
        {ReferenceKind::LNumber, 12, 0xF10C},
        {ReferenceKind::None, 0, 0x9000},
    };
    // From 8192 upward the expected codes split the value by 8192: 10000 = 1 × 8192 + 1808 (0x710)
    // gives 0xD8010710, and 65535 = 7 × 8192 + 8191 gives 0xD8071FFF. The hex form sets 0x2000 in
    // the low part. Every kind except None must decode back to the same parameter.
    for (const Case& c : cases) {
        EXPECT_EQ(ParameterToCode(c.kind, c.value, kNew), c.code) << static_cast<int>(c.kind) << " " << c.value;
        if (c.kind != ReferenceKind::None) {
            auto back = ParameterFromCode(c.code, kNew);
            ASSERT_TRUE(back.has_value());
            EXPECT_EQ(*back, (Parameter{c.kind, c.value}));
        }
    }
    // Codes that name no parameter.
    EXPECT_FALSE(ParameterFromCode(kNoValueCode, kNew));
    // These codes match none of the forms above, so no parameter is returned.
    EXPECT_FALSE(ParameterFromCode(0xA000, kNew));
    EXPECT_FALSE(ParameterFromCode(0xC123, kNew));

    // Small configurations keep the bits in 512 words.
    ReferenceRanges small;
    // 4096 + 2048 = 6144 bits fit in 8192, so the bit area stays at 512 words and input register 1
    // encodes as 0x4000 + 512 = 0x4200.
    small.coils = 4096;
    small.discreteInputs = 2048;
    EXPECT_EQ(BitWordsBase(small), 512u);
    EXPECT_EQ(BitWordsBase(kNew), 768u);
    EXPECT_EQ(ParameterToCode(ReferenceKind::InputRegister, 1, small), 0x4200u);
}

TEST(ParameterCode, EveryValidParameterSurvivesItsCode)
{
    // Bit references are tried only at word starts, in steps of 16; registers and every constant
    // from 0 to 65535 are tried one by one.
    for (uint32_t v = 1; v <= 9984; v += 16)
        EXPECT_EQ(ParameterFromCode(ParameterToCode(ReferenceKind::Coil, v, kNew), kNew),
                  (Parameter{ReferenceKind::Coil, v}));
    for (uint32_t v = 1; v <= 2048; v += 16)
        EXPECT_EQ(ParameterFromCode(ParameterToCode(ReferenceKind::DiscreteInput, v, kNew), kNew),
                  (Parameter{ReferenceKind::DiscreteInput, v}));
    for (uint32_t v = 1; v <= 512; ++v)
        EXPECT_EQ(ParameterFromCode(ParameterToCode(ReferenceKind::InputRegister, v, kNew), kNew),
                  (Parameter{ReferenceKind::InputRegister, v}));
    for (uint32_t v = 1; v <= 9999; ++v)
        EXPECT_EQ(ParameterFromCode(ParameterToCode(ReferenceKind::HoldingRegister, v, kNew), kNew),
                  (Parameter{ReferenceKind::HoldingRegister, v}));
    // ASSERT stops at the first failing constant instead of reporting up to 131072 failures from
    // this loop.
    for (uint32_t v = 0; v <= 65535; ++v) {
        ASSERT_EQ(ParameterFromCode(ParameterToCode(ReferenceKind::DecimalConstant, v, kNew), kNew),
                  (Parameter{ReferenceKind::DecimalConstant, v}));
        ASSERT_EQ(ParameterFromCode(ParameterToCode(ReferenceKind::HexConstant, v, kNew), kNew),
                  (Parameter{ReferenceKind::HexConstant, v}));
    }
}

TEST(ParameterCode, TextForms)
{
    // References print as five digits; constants print with #, and hex ones are padded to four
    // digits and end in H; P and L numbers are padded to four digits.
    EXPECT_EQ(ParameterText(ReferenceKind::Coil, 17, kNew), u"00017");
    EXPECT_EQ(ParameterText(ReferenceKind::DiscreteInput, 1, kNew), u"10001");
    EXPECT_EQ(ParameterText(ReferenceKind::HoldingRegister, 9999, kNew), u"49999");
    EXPECT_EQ(ParameterText(ReferenceKind::DecimalConstant, 10000, kNew), u"#10000");
    EXPECT_EQ(ParameterText(ReferenceKind::HexConstant, 255, kNew), u"#00FFH");
    EXPECT_EQ(ParameterText(ReferenceKind::HexConstant, 0xABCD, kNew), u"#ABCDH");
    EXPECT_EQ(ParameterText(ReferenceKind::PNumber, 3, kNew), u"P0003");
    EXPECT_EQ(ParameterText(ReferenceKind::LNumber, 12, kNew), u"L0012");
    // Only values that pass the configuration check get a text.
    EXPECT_EQ(ParameterText(ReferenceKind::Coil, 9985, kNew), u"");
    EXPECT_EQ(ParameterText(ReferenceKind::PNumber, 16, kNew), u"");
    EXPECT_EQ(ParameterText(ReferenceKind::LNumber, 0, kNew), u"");
    // The texts parse back to the same parameter.
    for (auto p : {Parameter{ReferenceKind::HexConstant, 255}, Parameter{ReferenceKind::PNumber, 3},
                   Parameter{ReferenceKind::LNumber, 150}, Parameter{ReferenceKind::InputRegister, 7}})
        EXPECT_EQ(ParseParameter(ParameterText(p.kind, p.value, kNew), kNew), p);
}

TEST(ParameterCode, DropRackSlotPacking)
{
    // The expected values follow drop × 32 + (rack − 1) × 8 + (slot − 1). For 1234 that is drop
    // 12, rack 3, slot 4: 384 + 16 + 3 = 403 = 0x193. 1548 gives the top value 0x1FF, so every
    // packed value fits in nine bits.
    EXPECT_EQ(PackDropRackSlot(11), 0x0000);  // drop 0, rack 1, slot 1
    EXPECT_EQ(PackDropRackSlot(111), 0x0020);
    EXPECT_EQ(PackDropRackSlot(1234), 0x0193);
    EXPECT_EQ(PackDropRackSlot(1548), 0x01FF);
    EXPECT_EQ(UnpackDropRackSlot(0x0193), 1234u);
    // Every drop 0..15, rack 1..4 and slot 1..8 must unpack to its own number.
    for (uint32_t drop = 0; drop <= 15; ++drop)
        for (uint32_t rack = 1; rack <= 4; ++rack)
            for (uint32_t slot = 1; slot <= 8; ++slot) {
                const uint32_t drs = drop * 100 + rack * 10 + slot;
                EXPECT_EQ(UnpackDropRackSlot(PackDropRackSlot(drs)), drs);
            }
    // Digits outside the fields stay inside their bits, never reaching the operand marks.
    EXPECT_LT(PackDropRackSlot(0), 0x200);
    EXPECT_LT(PackDropRackSlot(65535), 0x200);
}
