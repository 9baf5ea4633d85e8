/*
 * Turns PLC register words into the texts of the display formats, and typed texts back into words.
 * A format decides how many registers it reads. It also decides whether two registers combine with
 * the high word first or, in the Swap formats, with the low word first. Last, it decides how the
 * 32-bit value reads: unsigned, signed, hex, IEEE float or the PLC float layout. Ascii and Pointer
 * have their own show and parse functions, and Pointer goes through the parameter codes of
 * ParameterFromCode and ParameterToCode. StaleBar draws a moving marker from a millisecond clock.
 */
#include "core/link/display_format.h"

#include <bit>
#include <cstdio>
#include <sstream>

#include "core/common/text_conv.h"
#include "core/ladder/parameter_code.h"
#include "core/project/project_parameters.h"

namespace korvex {
namespace {

// Position i is the name that DisplayFormatName returns for format number i.
constexpr std::u16string_view kNames[kDisplayFormatCount] = {
    u"Dec",
    u"Hex",
    u"Signed Dec",
    u"Signed Hex",
    u"Long Dec",
    u"Long Hex",
    u"Long Signed Dec",
    u"Long Signed Hex",
    u"Long Dec(Swap)",
    u"Long Hex(Swap)",
    u"Long Signed Dec(Swap)",
    u"Long Signed Hex(Swap)",
    u"Float(IEEE)",
    u"Float(IEEE,Swap)",
    u"Float",
    u"Float(Swap)",
    u"Bin",
    u"Ascii",
    u"Pointer",
};

// Each char becomes one char16_t unchanged, which suits the ASCII digits that the formatting calls
// here produce.
std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::u16string Hex(uint32_t v, int digits)
{
    char buf[16];
    // Zero-padded upper-case hex of at least `digits` digits: Hex(0x1F, 4) gives "001F".
    std::snprintf(buf, sizeof buf, "%0*X", digits, v);
    return Widen(buf);
}

std::u16string FloatText(float f)
{
    std::ostringstream out;
    // Default stream formatting gives six significant digits, so 1234567.0f shows as 1.23457e+06.
    out << f;
    return Widen(out.str());
}

bool IsSwap(DisplayFormat f)
{
    switch (f) {
    case DisplayFormat::LongDecSwap:
    case DisplayFormat::LongHexSwap:
    case DisplayFormat::LongSignedDecSwap:
    case DisplayFormat::LongSignedHexSwap:
    case DisplayFormat::FloatIeeeSwap:
    case DisplayFormat::FloatSwap: return true;
    default: return false;
    }
}

// The 32-bit value of registers n, n + 1 in the format's word order.
uint32_t Combine(DisplayFormat f, uint16_t n, uint16_t n1)
{
    // Registers 0x1234, 0x5678 give 0x12345678, or 0x56781234 in a Swap format.
    return IsSwap(f) ? (static_cast<uint32_t>(n1) << 16) | n : (static_cast<uint32_t>(n) << 16) | n1;
}

std::vector<uint16_t> Split(DisplayFormat f, uint32_t v)
{
    auto hi = static_cast<uint16_t>(v >> 16), lo = static_cast<uint16_t>(v & 0xFFFF);
    // Reverses Combine, so the first word returned goes to register n.
    return IsSwap(f) ? std::vector<uint16_t>{lo, hi} : std::vector<uint16_t>{hi, lo};
}

// A plain number in base 10, 16 or 2, with an optional sign when allowed.
// Blanks around the number are ignored; anything else refuses the text.
std::optional<int64_t> ParseNumber(std::u16string_view text, int base, bool allowSign)
{
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t'))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
        if (!allowSign)
            return std::nullopt;
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    // A sign with no digits after it leaves an empty text and is refused, and the 40-character cap
    // bounds the loop.
    if (text.empty() || text.size() > 40)
        return std::nullopt;
    int64_t v = 0;
    for (char16_t c : text) {
        int d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            return std::nullopt;
        // Letters are read as digits first and then checked against the base, so "2" in base 2 or
        // "A" in base 10 refuses the text, and no prefix such as 0x is accepted.
        if (d >= base)
            return std::nullopt;
        v = v * base + d;
        // This check runs after every digit, so the int64 never overflows, and callers narrow the
        // result further to their format's range.
        if (v > 0xFFFFFFFFLL)
            return std::nullopt;
    }
    return negative ? -v : v;
}

}  // namespace

std::u16string_view DisplayFormatName(int format)
{
    return format >= 0 && format < kDisplayFormatCount ? kNames[format] : std::u16string_view{};
}

int DisplayFormatRegisters(DisplayFormat f)
{
    switch (f) {
    case DisplayFormat::Dec:
    case DisplayFormat::Hex:
    case DisplayFormat::SignedDec:
    case DisplayFormat::SignedHex:
    case DisplayFormat::Bin:
    case DisplayFormat::Pointer: return 1;
    // Ascii reads a variable number of words, so it has no fixed count, and ShowRegisterValue
    // refuses it.
    case DisplayFormat::Ascii: return 0;
    default: return 2;
    }
}

float PlcFloatToFloat(uint32_t bits)
{
    // The PLC float keeps the 24-bit mantissa with its leading one in bits 31 .. 8, the sign in
    // bit 7, and a 7-bit exponent in bits 6 .. 0 that is 62 below the IEEE one. 1.0f, with IEEE
    // exponent 127, is 0x80000041: mantissa 0x800000 shifted up 8, exponent 65.
    uint32_t sign = (bits >> 7) & 1;
    uint32_t exponent = ((bits & 0x7F) + 62) & 0xFF;
    uint32_t fraction = (bits >> 8) & 0x7FFFFF;  // bits 30..8: the mantissa without its leading one
    return std::bit_cast<float>((sign << 31) | (exponent << 23) | fraction);
}

std::optional<uint32_t> FloatToPlcFloat(float value)
{
    uint32_t ieee = std::bit_cast<uint32_t>(value);
    uint32_t sign = ieee >> 31;
    uint32_t exponent = (ieee >> 23) & 0xFF;
    uint32_t mantissa = (ieee & 0x7FFFFF) | 0x800000;
    // 189 is 62 + 127, the largest exponent that 7 bits can hold.
    if (exponent > 189)
        return std::nullopt;  // beyond the 7-bit exponent (and NaN, infinity)
    // An IEEE exponent below 62 is written as 0.
    uint32_t e = exponent < 62 ? 0 : exponent - 62;
    return (mantissa << 8) | (sign << 7) | e;
}

std::optional<std::u16string> ShowRegisterValue(DisplayFormat f, std::span<const uint16_t> r)
{
    int need = DisplayFormatRegisters(f);
    // Pointer is shown by ShowPointerValue and Ascii by ShowAsciiValue, and a span shorter than
    // the format needs gives nullopt rather than a read past its end.
    if (need == 0 || f == DisplayFormat::Pointer || static_cast<int>(r.size()) < need)
        return std::nullopt;
    switch (f) {
    case DisplayFormat::Dec: return Widen(std::to_string(r[0]));
    case DisplayFormat::Hex:
    // SignedHex shows the same four unsigned digits as Hex, and the sign is only taken on input.
    case DisplayFormat::SignedHex: return Hex(r[0], 4);
    case DisplayFormat::SignedDec: return Widen(std::to_string(static_cast<int16_t>(r[0])));
    case DisplayFormat::Bin: {
        std::u16string s;
        for (int b = 15; b >= 0; --b)
            s.push_back((r[0] >> b) & 1 ? u'1' : u'0');
        return s;
    }
    default: break;
    }
    // Only two-register formats reach this point, and the size check above guarantees that r[1]
    // exists.
    uint32_t v = Combine(f, r[0], r[1]);
    switch (f) {
    case DisplayFormat::LongDec:
    case DisplayFormat::LongDecSwap: return Widen(std::to_string(v));
    case DisplayFormat::LongSignedDec:
    case DisplayFormat::LongSignedDecSwap: return Widen(std::to_string(static_cast<int32_t>(v)));
    case DisplayFormat::LongHex:
    case DisplayFormat::LongHexSwap:
    case DisplayFormat::LongSignedHex:
    case DisplayFormat::LongSignedHexSwap: return Hex(v, 8);
    case DisplayFormat::FloatIeee:
    case DisplayFormat::FloatIeeeSwap: return FloatText(std::bit_cast<float>(v));
    case DisplayFormat::Float:
    case DisplayFormat::FloatSwap: return FloatText(PlcFloatToFloat(v));
    default: return std::nullopt;
    }
}

std::optional<std::u16string> ShowAsciiValue(std::span<const uint16_t> fresh)
{
    if (fresh.empty())
        return std::nullopt;
    std::string bytes;
    bool ended = false;
    for (uint16_t w : fresh) {
        // Each word holds two characters, low byte first, and the first zero byte ends the text.
        char lo = static_cast<char>(w & 0xFF), hi = static_cast<char>(w >> 8);
        if (lo == 0) {
            ended = true;
            break;
        }
        bytes.push_back(lo);
        if (hi == 0) {
            ended = true;
            break;
        }
        bytes.push_back(hi);
    }
    std::u16string text;
    // Bytes that are not valid CP936 give nullopt.
    if (!TryFromCp936(bytes, text))
        return std::nullopt;
    // With no zero byte in the span, the text may go on past the words read, which "..." marks.
    if (!ended)
        text += u"...";
    return text;
}

std::optional<std::vector<uint16_t>> ParseWrittenValue(DisplayFormat f, std::u16string_view text)
{
    switch (f) {
    case DisplayFormat::Dec: {
        auto v = ParseNumber(text, 10, false);
        if (!v || *v > 0xFFFF)
            return std::nullopt;
        return std::vector<uint16_t>{static_cast<uint16_t>(*v)};
    }
    case DisplayFormat::Hex: {
        auto v = ParseNumber(text, 16, false);
        if (!v || *v > 0xFFFF)
            return std::nullopt;
        return std::vector<uint16_t>{static_cast<uint16_t>(*v)};
    }
    case DisplayFormat::SignedDec: {
        auto v = ParseNumber(text, 10, true);
        if (!v || *v < -32768 || *v > 32767)
            return std::nullopt;
        return std::vector<uint16_t>{static_cast<uint16_t>(*v)};
    }
    case DisplayFormat::SignedHex: {
        // What is shown (four hex digits) can be typed back, and so can a negative value.
        auto v = ParseNumber(text, 16, true);
        // "FFFF" and "-1" both store 0xFFFF, because conversion to uint16_t is modulo 2^16.
        if (!v || *v < -0x8000 || *v > 0xFFFF)
            return std::nullopt;
        return std::vector<uint16_t>{static_cast<uint16_t>(*v)};
    }
    case DisplayFormat::Bin: {
        auto v = ParseNumber(text, 2, false);
        if (!v || *v > 0xFFFF)
            return std::nullopt;
        return std::vector<uint16_t>{static_cast<uint16_t>(*v)};
    }
    case DisplayFormat::LongDec:
    case DisplayFormat::LongDecSwap: {
        auto v = ParseNumber(text, 10, false);
        if (!v || *v > 0xFFFFFFFFLL)
            return std::nullopt;
        return Split(f, static_cast<uint32_t>(*v));
    }
    case DisplayFormat::LongHex:
    case DisplayFormat::LongHexSwap: {
        auto v = ParseNumber(text, 16, false);
        if (!v || *v > 0xFFFFFFFFLL)
            return std::nullopt;
        return Split(f, static_cast<uint32_t>(*v));
    }
    case DisplayFormat::LongSignedDec:
    case DisplayFormat::LongSignedDecSwap: {
        auto v = ParseNumber(text, 10, true);
        if (!v || *v < INT32_MIN || *v > INT32_MAX)
            return std::nullopt;
        return Split(f, static_cast<uint32_t>(*v));
    }
    case DisplayFormat::LongSignedHex:
    case DisplayFormat::LongSignedHexSwap: {
        auto v = ParseNumber(text, 16, true);
        // As for SignedHex, "FFFFFFFF" and "-1" both give 0xFFFFFFFF before Split.
        if (!v || *v < -0x80000000LL || *v > 0xFFFFFFFFLL)
            return std::nullopt;
        return Split(f, static_cast<uint32_t>(*v));
    }
    case DisplayFormat::FloatIeee:
    case DisplayFormat::FloatIeeeSwap:
    case DisplayFormat::Float:
    case DisplayFormat::FloatSwap: {
        std::string narrow;
        for (char16_t c : text) {
            // Characters outside ASCII are refused before the narrow stream parses the text.
            if (c > 0x7F)
                return std::nullopt;
            narrow.push_back(static_cast<char>(c));
        }
        std::istringstream in(narrow);
        float value = 0;
        // operator>> skips leading blanks, and after the number only trailing white space may
        // remain, so "1.5x" is refused.
        if (!(in >> value))
            return std::nullopt;
        in >> std::ws;
        if (!in.eof())
            return std::nullopt;
        // The IEEE formats store the float's bits unchanged, while the PLC formats convert and
        // refuse a value whose exponent does not fit.
        if (f == DisplayFormat::FloatIeee || f == DisplayFormat::FloatIeeeSwap)
            return Split(f, std::bit_cast<uint32_t>(value));
        auto plc = FloatToPlcFloat(value);
        if (!plc)
            return std::nullopt;
        return Split(f, *plc);
    }
    case DisplayFormat::Ascii: {
        std::string bytes;
        if (!TryToCp936(text, bytes))
            return std::nullopt;
        // The terminating zero is part of the written words: "AB" plus the zero is three bytes,
        // which gives two words, the second with a zero high byte.
        bytes.push_back('\0');
        std::vector<uint16_t> words;
        for (size_t i = 0; i < bytes.size(); i += 2) {
            auto lo = static_cast<uint8_t>(bytes[i]);
            uint8_t hi = i + 1 < bytes.size() ? static_cast<uint8_t>(bytes[i + 1]) : 0;
            words.push_back(static_cast<uint16_t>((hi << 8) | lo));
        }
        return words;
    }
    // Pointer values are parsed by ParsePointerValue instead.
    case DisplayFormat::Pointer: return std::nullopt;
    }
    return std::nullopt;
}

namespace {
// The data references a pointer may name.
constexpr uint32_t kPointerKinds = allow::Coil | allow::DiscreteInput | allow::InputRegister | allow::HoldingRegister;
}  // namespace

std::optional<std::u16string> ShowPointerValue(uint16_t word, const ReferenceRanges& ranges)
{
    const auto p = ParameterFromCode(word, ranges);
    // A word that decodes to a kind other than coil, discrete input, input register or holding
    // register is not shown as a pointer.
    if (!p || !CheckParameter(kPointerKinds, p->kind, p->value))
        return std::nullopt;
    std::u16string text = ParameterText(p->kind, p->value, ranges);
    if (text.empty())
        return std::nullopt;
    return text;
}

std::optional<uint16_t> ParsePointerValue(std::u16string_view text, const ReferenceRanges& ranges)
{
    const auto p = ParseParameter(text, ranges);
    if (!p || !CheckParameter(kPointerKinds, p->kind, p->value))
        return std::nullopt;
    const ParameterCode code = ParameterToCode(p->kind, p->value, ranges);
    // A pointer fills one register, so a parameter code above 0xFFFF cannot be written.
    if (code > 0xFFFF)
        return std::nullopt;
    return static_cast<uint16_t>(code);
}

std::u16string StaleBar(uint64_t nowMs)
{
    std::u16string bar(8, u'-');
    // The '+' moves one place every 200 ms and repeats every 1600 ms: at 1000 ms it stands at
    // index 5, giving "-----+--".
    bar[(nowMs / 200) % 8] = u'+';
    return bar;
}

}  // namespace korvex
