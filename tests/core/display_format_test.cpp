// Status-page display formats: shown texts, written words and the PLC float.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/link/display_format.h"

using namespace korvex;

// Each case pairs the registers as read with the text shown. For the long formats the first
// register is the high word unless the format is a Swap one: {0x0001, 0x0002} reads 0x00010002 =
// 65538, swapped 0x00020001 = 131073.
TEST(DisplayFormat, ShownValues)
{
    struct Case {
        DisplayFormat format;
        std::vector<uint16_t> regs;
        std::u16string shown;
    };
    const Case cases[] = {
        {DisplayFormat::Dec, {65535}, u"65535"},
        {DisplayFormat::Hex, {0x00AB}, u"00AB"},
        {DisplayFormat::SignedDec, {0xFFFF}, u"-1"},
        {DisplayFormat::SignedHex, {0xFFFE}, u"FFFE"},
        {DisplayFormat::LongDec, {0x0001, 0x0002}, u"65538"},
        {DisplayFormat::LongDecSwap, {0x0001, 0x0002}, u"131073"},
        {DisplayFormat::LongHex, {0x0001, 0x00FF}, u"000100FF"},
        {DisplayFormat::LongHexSwap, {0x0001, 0x00FF}, u"00FF0001"},
        {DisplayFormat::LongSignedDec, {0xFFFF, 0xFFFE}, u"-2"},
        {DisplayFormat::LongSignedDecSwap, {0xFFFE, 0xFFFF}, u"-2"},
        {DisplayFormat::LongSignedHex, {0xFFFF, 0xFFFE}, u"FFFFFFFE"},
        {DisplayFormat::FloatIeee, {0x3FC0, 0x0000}, u"1.5"},
        {DisplayFormat::FloatIeeeSwap, {0x0000, 0x3FC0}, u"1.5"},
        {DisplayFormat::FloatIeee, {0x4B18, 0x9680}, u"1e+07"},
        {DisplayFormat::Float, {0xC000, 0x0041}, u"1.5"},  // mantissa 0xC00000, e = 127 - 62
        {DisplayFormat::FloatSwap, {0x0041, 0xC000}, u"1.5"},
        {DisplayFormat::Bin, {0x8001}, u"1000000000000001"},
    };
    for (const auto& c : cases) {
        auto shown = ShowRegisterValue(c.format, c.regs);
        // ASSERT_TRUE ends the whole test at the first format with no value, before *shown is
        // read.
        ASSERT_TRUE(shown.has_value()) << DisplayFormatName(static_cast<int>(c.format)).size();
        EXPECT_EQ(*shown, c.shown) << "format " << static_cast<int>(c.format);
    }
    // Too few registers: nothing to show.
    EXPECT_FALSE(ShowRegisterValue(DisplayFormat::LongDec, std::vector<uint16_t>{1}).has_value());
    // Even a one-word format shows nothing from an empty register list.
    EXPECT_FALSE(ShowRegisterValue(DisplayFormat::Dec, std::vector<uint16_t>{}).has_value());
}

// ParseWrittenValue gives the words to write, or nullopt when the text is refused. Dec takes only
// 0..65535, so 65536 and -1 fail. SignedDec takes -32768..32767, with -32768 written as 0x8000.
TEST(DisplayFormat, WrittenWords)
{
    struct Case {
        DisplayFormat format;
        std::u16string text;
        std::optional<std::vector<uint16_t>> words;
    };
    using W = std::vector<uint16_t>;
    // Ascii packs two bytes per word, low byte first: "AB" gives 0x4241 plus a zero word to end
    // it. "ABC" ends in 0x0043, whose zero high byte ends the text.
    const Case cases[] = {
        {DisplayFormat::Dec, u"65535", W{0xFFFF}},
        {DisplayFormat::Dec, u"65536", std::nullopt},
        {DisplayFormat::Dec, u"-1", std::nullopt},
        {DisplayFormat::Dec, u"12x", std::nullopt},
        {DisplayFormat::Dec, u"", std::nullopt},
        {DisplayFormat::Hex, u"beEF", W{0xBEEF}},
        {DisplayFormat::SignedDec, u"-32768", W{0x8000}},
        {DisplayFormat::SignedDec, u"32768", std::nullopt},
        {DisplayFormat::SignedHex, u"-1", W{0xFFFF}},
        {DisplayFormat::SignedHex, u"FFFE", W{0xFFFE}},
        {DisplayFormat::Bin, u"101", W{5}},
        {DisplayFormat::Bin, u"102", std::nullopt},
        {DisplayFormat::LongDec, u"65538", W{0x0001, 0x0002}},
        {DisplayFormat::LongDecSwap, u"131073", W{0x0001, 0x0002}},
        {DisplayFormat::LongSignedDec, u"-2", W{0xFFFF, 0xFFFE}},
        {DisplayFormat::LongSignedHexSwap, u"-2", W{0xFFFE, 0xFFFF}},
        {DisplayFormat::LongHex, u"100000000", std::nullopt},
        {DisplayFormat::FloatIeee, u"1.5", W{0x3FC0, 0x0000}},
        {DisplayFormat::FloatIeeeSwap, u"1.5", W{0x0000, 0x3FC0}},
        {DisplayFormat::Float, u"0", W{0x8000, 0x0000}},  // no exact zero
        {DisplayFormat::Float, u"1.5", W{0xC000, 0x0041}},
        {DisplayFormat::Float, u"1e30", std::nullopt},     // exponent beyond the PLC float
        {DisplayFormat::FloatIeee, u"1.5abc", std::nullopt},
        {DisplayFormat::Ascii, u"AB", W{0x4241, 0x0000}},
        {DisplayFormat::Ascii, u"ABC", W{0x4241, 0x0043}},
        {DisplayFormat::Ascii, u"", W{0x0000}},
        {DisplayFormat::Ascii, u"\U0001F600", std::nullopt},  // not in code page 936
    };
    // Comparing the optionals also checks that a refusal gives nullopt, not an empty vector.
    for (const auto& c : cases)
        EXPECT_EQ(ParseWrittenValue(c.format, c.text), c.words)
            << "format " << static_cast<int>(c.format) << " text of " << c.text.size() << " chars";
}

// ShowAsciiValue stops at the first zero byte. When the words run out with no zero, it adds "..."
// to what it has.
TEST(DisplayFormat, AsciiShowsUntilZeroOrStale)
{
    EXPECT_EQ(ShowAsciiValue(std::vector<uint16_t>{0x4241, 0x0043}), u"ABC");
    EXPECT_EQ(ShowAsciiValue(std::vector<uint16_t>{0x4241, 0x4443}), u"ABCD...");  // fresh data ran out
    EXPECT_EQ(ShowAsciiValue(std::vector<uint16_t>{0x0000}), u"");
    EXPECT_FALSE(ShowAsciiValue(std::vector<uint16_t>{}).has_value());
    // Chinese text in code page 936: 中 = D6 D0, packed low byte first.
    EXPECT_EQ(ShowAsciiValue(std::vector<uint16_t>{0xD0D6, 0x0000}), u"中");
    // A lone lead byte of code page 936 cannot be shown, so there is no value at all rather than a
    // partial text.
    EXPECT_FALSE(ShowAsciiValue(std::vector<uint16_t>{0x00D6}).has_value());  // cut character
}

// The PLC float holds the mantissa with its leading bit in the upper 24 bits and the exponent in
// the low byte, whose top bit is the sign. So 1.5 is 0xC00000 with 0x41, and -1.5 sets 0x80 to
// give 0xC1.
TEST(PlcFloat, ConversionsBothWays)
{
    // IEEE 1.5: exponent 127, fraction 0x400000. PLC: mantissa 0xC00000, e = 65.
    EXPECT_EQ(FloatToPlcFloat(1.5f), 0xC0000041u);
    EXPECT_FLOAT_EQ(PlcFloatToFloat(0xC0000041u), 1.5f);
    EXPECT_EQ(FloatToPlcFloat(-1.5f), 0xC00000C1u);
    EXPECT_FLOAT_EQ(PlcFloatToFloat(0xC00000C1u), -1.5f);
    // Zero has no exact form and becomes the smallest value, mantissa 0x800000 with exponent 0.
    EXPECT_EQ(FloatToPlcFloat(0.0f), 0x80000000u);
    EXPECT_FALSE(FloatToPlcFloat(std::nanf("")).has_value());
    EXPECT_FALSE(FloatToPlcFloat(INFINITY).has_value());
    // EXPECT_FLOAT_EQ allows a few units of rounding, so each value must round-trip closely, not
    // bit for bit.
    for (float v : {1.0f, 3.14159f, -250.75f, 1e-5f, 1e18f}) {
        auto bits = FloatToPlcFloat(v);
        ASSERT_TRUE(bits.has_value()) << v;
        EXPECT_FLOAT_EQ(PlcFloatToFloat(*bits), v);
    }
}

// Names are indexed 0..18, and 19 gives an empty name. The stale bar's marker moves one place each
// 200 units over eight places and wraps: 399 is place 1, 1400 is place 7, and 1600 is back at
// place 0.
TEST(DisplayFormat, NamesAndStaleBar)
{
    EXPECT_EQ(DisplayFormatName(0), u"Dec");
    EXPECT_EQ(DisplayFormatName(13), u"Float(IEEE,Swap)");
    EXPECT_EQ(DisplayFormatName(18), u"Pointer");
    EXPECT_TRUE(DisplayFormatName(19).empty());
    EXPECT_EQ(StaleBar(0), u"+-------");
    EXPECT_EQ(StaleBar(399), u"-+------");
    EXPECT_EQ(StaleBar(1400), u"-------+");
    EXPECT_EQ(StaleBar(1600), u"+-------");
}
