/*
 * Converts function-block parameters between typed text, a Parameter (kind and value) and the
 * ParameterCode carried in code words, and tests them against a node's allowed-value flags and the
 * configured reference counts. A typed entry goes through ParseParameter, which already applies
 * PassesConfiguration, then CheckParameter against the node's flags, then ParameterToCode. Reading
 * back goes through ParameterFromCode and then ParameterText. The data-reference codes depend on
 * BitWordsBase and on the input and register counts, so both directions must be given the same
 * ReferenceRanges. Drop-rack-slot numbers of module blocks have their own one-word packing.
 */
#include "core/ladder/parameter_code.h"

#include <array>


namespace korvex {
namespace {

struct ConstantRange {
    // The inclusive bounds a constant must lie within for one range kind, together with the texts
    // that AllowedValuesText lists for it.
    uint32_t low;
    uint32_t high;
    std::u16string_view decimalText;
    std::u16string_view hexText;  // empty: one text item only
};

// Range kinds 1..11 (letters A..K); index 0 unused.
constexpr std::array<ConstantRange, 12> kRanges{{
    {0, 0, u"", u""},
    {0, 3, u"#0-3", u"#0-0003H"},
    {0, 15, u"#0-15", u"#0-000FH"},
    {0, 63, u"#0-63", u"#0-003FH"},
    {0, 9999, u"#0-9999", u"#0-270FH"},
    {0, 65535, u"#0-65535", u"#0-FFFFH"},
    {1, 2, u"#1-2", u"#1-0002H"},
    {1, 4, u"#1-4", u"#1-0004H"},
    {1, 64, u"#1-64", u"#1-0040H"},
    {1, 255, u"#1-255", u"#1-00FFH"},
    {1, 4080, u"#1-4080", u"#1-0FF0H"},
    {0, 0xFFFFFFFFu, u"#Drop.Rack.Slot", u""},  // any value
}};

// L kinds 1..3 (letters L, M, N): the highest L number accepted.
constexpr std::array<uint32_t, 4> kLLimits{0, 32, 64, 150};
// Indexed by the same L kind as kLLimits. Entry 0 is never shown, because AllowedValuesText reads
// only kinds 1 to 3.
constexpr std::array<std::u16string_view, 4> kLTexts{u"", u"L1-L32", u"L1-L64", u"L1-L150"};

int DigitValue(char16_t c)
{
    // Hex letters are accepted in either case. In base 10 a letter gives 10 or more and so ends
    // the number.
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    // 99 is at least every base in use, so ReadNumber treats this character as the end of the
    // number.
    return 99;
}

// Reads an unsigned 16-bit number from the start of `digits`, stopping at the
// first character that is not a digit of the base.
std::optional<uint32_t> ReadNumber(std::u16string_view digits, int base)
{
    // Characters after the leading digits are ignored. Examples: "12AB" in base 10 gives 12; ""
    // gives nullopt; "70000" gives nullopt as soon as the fifth digit pushes the value past
    // 0xFFFF.
    uint32_t value = 0;
    size_t count = 0;
    for (char16_t c : digits) {
        int d = DigitValue(c);
        if (d >= base)
            break;
        value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
        // Checking after every digit keeps the value below 0x10000 times the base, so the uint32_t
        // never wraps.
        if (value > 0xFFFF)
            return std::nullopt;
        ++count;
    }
    if (count == 0)
        return std::nullopt;
    return value;
}

std::u16string Padded(uint32_t value, int base, size_t width)
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string s;
    // The do-while writes at least one digit, so 0 gives "0". Padding adds leading zeros but never
    // cuts. Example: Padded(255, 16, 4) gives "00FF".
    do {
        s.insert(s.begin(), kDigits[value % static_cast<uint32_t>(base)]);
        value /= static_cast<uint32_t>(base);
    } while (value > 0);
    while (s.size() < width)
        s.insert(s.begin(), u'0');
    return s;
}

}  // namespace

uint32_t AllowedFlagsFromLetters(std::u16string_view letters)
{
    uint32_t flags = 0;
    for (char16_t c : letters) {
        if (c == u'0')
            flags |= allow::Coil;
        else if (c == u'1')
            flags |= allow::DiscreteInput;
        else if (c == u'3')
            flags |= allow::InputRegister;
        else if (c == u'4')
            flags |= allow::HoldingRegister;
        else if (c >= u'A' && c <= u'K')
            flags |= static_cast<uint32_t>(c - u'A' + 1) << allow::RangeShift;
        else if (c == u'P')
            flags |= allow::PNumber;
        else if (c == u'L')
            flags |= 0x1000;
        else if (c == u'M')
            flags |= 0x2000;
        else if (c == u'N')
            flags |= 0x3000;
    }
    return flags;
}

std::u16string AllowedValuesText(uint32_t allowed)
{
    // The parts always come in this fixed order, each followed by a comma. Range kind 11 has no
    // hex text, so only its decimal form is listed. Example: 0x0101 gives "0xxxx,P0-P15".
    std::u16string text;
    if (allowed & allow::Coil)
        text += u"0xxxx,";
    if (allowed & allow::DiscreteInput)
        text += u"1xxxx,";
    if (allowed & allow::InputRegister)
        text += u"3xxxx,";
    if (allowed & allow::HoldingRegister)
        text += u"4xxxx,";
    uint32_t range = (allowed & allow::RangeMask) >> allow::RangeShift;
    if (range >= 1 && range <= 11) {
        text += kRanges[range].decimalText;
        text += u',';
        if (!kRanges[range].hexText.empty()) {
            text += kRanges[range].hexText;
            text += u',';
        }
    }
    if (allowed & allow::PNumber)
        text += u"P0-P15,";
    uint32_t l = (allowed & allow::LMask) >> allow::LShift;
    if (l >= 1 && l <= 3) {
        text += kLTexts[l];
        text += u',';
    }
    // Removes the trailing comma. Flags of 0 give empty text.
    if (!text.empty())
        text.pop_back();
    return text;
}

uint32_t BitWordsBase(const ReferenceRanges& r)
{
    // The sum is taken in 64 bits so that huge counts cannot wrap. 8192 bits fill 512 words of 16
    // bits. With the defaults, 2048 + 9984 = 12032 is more than 8192, so the base is 768.
    return static_cast<uint64_t>(r.discreteInputs) + r.coils <= 8192 ? 512 : 768;
}

ParameterCode ParameterToCode(ReferenceKind kind, uint32_t v, const ReferenceRanges& r)
{
    const uint32_t base = BitWordsBase(r);
    switch (kind) {
    // A bit reference is coded as the 16-bit word that holds it, counted in the inputs-then-coils
    // bit space; registers follow from base. With the defaults (base 768, 2048 inputs, 512 input
    // registers): coil 17 gives 0x4000 + (2064 >> 4) = 0x4081, input register 1 gives 0x4300 and
    // holding register 1 gives 0x4500.
    case ReferenceKind::Coil: return 0x4000 + ((r.discreteInputs + v - 1) >> 4);
    case ReferenceKind::DiscreteInput: return 0x4000 + ((v - 1) >> 4);
    case ReferenceKind::InputRegister: return 0x4000 + base + v - 1;
    case ReferenceKind::HoldingRegister: return 0x4000 + base + r.inputRegisters + v - 1;
    case ReferenceKind::DecimalConstant:
        // Values below 8192 fit in the 13 low bits of one word. The hex form adds bit 13 (0x2000)
        // so that reading back can tell the two forms apart.
        if (v < 8192)
            return v;
        // Larger values take two words: an extension word 0xD8xx carrying bits 13 and up, then the
        // 13 low bits. Example: decimal 10000 gives 0xD8000000 | (1 << 16) | 0x710 = 0xD8010710.
        return 0xD8000000u | ((v >> 13) << 16) | (v & 0x1FFF);
    case ReferenceKind::HexConstant:
        if (v < 8192)
            return v + 0x2000;
        return 0xD8002000u | ((v >> 13) << 16) | (v & 0x1FFF);
    case ReferenceKind::PNumber: return 0x8000 + v;
    case ReferenceKind::LNumber: return 0xF100 + v;
    default: return kNoValueCode;
    }
}

std::optional<Parameter> ParameterFromCode(ParameterCode code, const ReferenceRanges& r)
{
    const uint32_t low = code & 0xFFFF;
    const uint32_t high = code >> 16;
    // Dispatches on the top two bits of the low word: 1 is a data-reference word, 2 and 3 are P or
    // L markers, and 0 is a constant.
    switch (low >> 14) {
    case 2:
    case 3:
        if ((low & 0xF000) == 0x8000)
            return Parameter{ReferenceKind::PNumber, low & 0xFF};
        if ((low & 0xF000) == 0xF000)
            return Parameter{ReferenceKind::LNumber, low & 0xFF};
        // Any other marker gives nullopt, including kNoValueCode (0x9000), whose top nibble is
        // neither 0x8 nor 0xF.
        return std::nullopt;
    case 1: {
        const int64_t w = low & 0x3FFF;
        const int64_t base = BitWordsBase(r);
        const int64_t inputs = r.discreteInputs;
        int64_t number = 0;
        ReferenceKind kind;
        // A bit word reads back as the first bit of its word. With the defaults, 0x4081 gives w =
        // 129, which is at least 2048 / 16 = 128, so the result is coil 129 * 16 - 2048 + 1 = 17.
        // Coil 18 would code to the same word and also read back as 17.
        if (w < base) {
            if (w < inputs / 16) {
                kind = ReferenceKind::DiscreteInput;
                number = w * 16 + 1;
            } else {
                kind = ReferenceKind::Coil;
                number = w * 16 - inputs + 1;
            }
        } else {
            // Input registers come first after base, then holding registers. With the defaults,
            // 0x4500 gives d = 512, which is holding register 1. Signed 64-bit arithmetic lets the
            // number fall below 1 without wrapping.
            const int64_t d = w - base;
            if (d < r.inputRegisters) {
                kind = ReferenceKind::InputRegister;
                number = d + 1;
            } else {
                kind = ReferenceKind::HoldingRegister;
                number = d - r.inputRegisters + 1;
            }
        }
        // A configuration whose input count is not a multiple of 16 can
        // leave a word that names no reference at all.
        if (number < 1)
            return std::nullopt;
        return Parameter{kind, static_cast<uint32_t>(number)};
    }
    default: {
        // Bit 13 picks hex over decimal, and the high word's low three bits restore bits 13 to 15.
        // Example: 0xD8010710 gives 0x710 | (1 << 13) = 10000, decimal.
        uint32_t value = low & 0x1FFF;
        if (high != 0)
            value |= (high & 7) << 13;
        return Parameter{(low & 0x2000) ? ReferenceKind::HexConstant : ReferenceKind::DecimalConstant, value};
    }
    }
}

bool PassesConfiguration(const Parameter& p, const ReferenceRanges& r)
{
    switch (p.kind) {
    case ReferenceKind::Coil:
    case ReferenceKind::DiscreteInput:
    case ReferenceKind::InputRegister:
    case ReferenceKind::HoldingRegister: return p.value >= 1 && p.value <= r.Limit(p.kind);
    case ReferenceKind::DecimalConstant:
    // Constants pass here; their bounds come from the node's range kind in CheckParameter.
    case ReferenceKind::HexConstant: return true;
    case ReferenceKind::PNumber: return p.value <= 15;
    case ReferenceKind::LNumber: return p.value >= 1 && p.value <= 150;
    default: return false;
    }
}

std::optional<Parameter> ParseParameter(std::u16string_view text, const ReferenceRanges& r)
{
    // The first character picks the kind, and the digits after it are read. Examples: "40001"
    // gives holding register 1, "#100" gives decimal 100, "#00FFH" gives hex 255 and "P3" gives P
    // number 3. ReadNumber rejects anything above 0xFFFF, so constants parsed here never need the
    // two-word form.
    if (text.empty())
        return std::nullopt;
    std::u16string_view rest = text.substr(1);
    Parameter p;
    std::optional<uint32_t> number;
    switch (text[0]) {
    case u'0': p.kind = ReferenceKind::Coil; break;
    case u'1': p.kind = ReferenceKind::DiscreteInput; break;
    case u'3': p.kind = ReferenceKind::InputRegister; break;
    case u'4': p.kind = ReferenceKind::HoldingRegister; break;
    case u'#':
        if (!rest.empty() && rest.back() == u'H') {
            p.kind = ReferenceKind::HexConstant;
            // The trailing 'H' is removed before the hex digits are read.
            number = ReadNumber(rest.substr(0, rest.size() - 1), 16);
        } else if (!rest.empty() && rest.back() == u'B') {
            return std::nullopt;  // binary constants are not offered
        } else {
            p.kind = ReferenceKind::DecimalConstant;
        }
        break;
    case u'P': p.kind = ReferenceKind::PNumber; break;
    case u'L': p.kind = ReferenceKind::LNumber; break;
    default: return std::nullopt;
    }
    // A hex number was already read in its own branch; every other kind is read as decimal from
    // the rest of the text.
    if (p.kind != ReferenceKind::HexConstant)
        number = ReadNumber(rest, 10);
    if (!number)
        return std::nullopt;
    p.value = *number;
    if (!PassesConfiguration(p, r))
        return std::nullopt;
    return p;
}

bool CheckParameter(uint32_t allowed, ReferenceKind kind, uint32_t value)
{
    // Registers and P numbers need only their flag. Constants need a range kind of 1 to 11 and a
    // value within its inclusive bounds, so for example decimal 65535 passes kind 5 and any
    // constant fails when no range letter was given. L numbers must be no higher than the limit of
    // their L kind.
    switch (kind) {
    case ReferenceKind::Coil:
    case ReferenceKind::DiscreteInput: {
        uint32_t flag = kind == ReferenceKind::Coil ? allow::Coil : allow::DiscreteInput;
        // A bit operand addresses a whole 16-bit word of bits: 1, 17, 33, ...
        return (allowed & flag) && value >= 1 && (value - 1) % 16 == 0;
    }
    case ReferenceKind::InputRegister: return (allowed & allow::InputRegister) != 0;
    case ReferenceKind::HoldingRegister: return (allowed & allow::HoldingRegister) != 0;
    case ReferenceKind::DecimalConstant:
    case ReferenceKind::HexConstant: {
        uint32_t range = (allowed & allow::RangeMask) >> allow::RangeShift;
        return range >= 1 && range <= 11 && value >= kRanges[range].low && value <= kRanges[range].high;
    }
    case ReferenceKind::PNumber: return (allowed & allow::PNumber) != 0;
    case ReferenceKind::LNumber: {
        uint32_t l = (allowed & allow::LMask) >> allow::LShift;
        return l >= 1 && l <= 3 && value >= 1 && value <= kLLimits[l];
    }
    default: return false;
    }
}

std::u16string ParameterText(ReferenceKind kind, uint32_t value, const ReferenceRanges& r)
{
    // A value that fails the configuration check shows as empty text.
    if (!PassesConfiguration({kind, value}, r))
        return {};
    switch (kind) {
    case ReferenceKind::Coil:
    case ReferenceKind::DiscreteInput:
    case ReferenceKind::InputRegister:
    case ReferenceKind::HoldingRegister: return ReferenceText(kind, value);
    // Examples: decimal 5 gives "#5", hex 255 gives "#00FFH", P 3 gives "P0003" and L 12 gives
    // "L0012".
    case ReferenceKind::DecimalConstant: return u"#" + Padded(value, 10, 1);
    case ReferenceKind::HexConstant: return u"#" + Padded(value, 16, 4) + u"H";
    case ReferenceKind::PNumber: return u"P" + Padded(value, 10, 4);
    case ReferenceKind::LNumber: return u"L" + Padded(value, 10, 4);
    default: return {};
    }
}

uint16_t PackDropRackSlot(uint32_t drs)
{
    // Out-of-range digits are masked into their fields so that the word can
    // never take the shape of an extension or another operand.
    const uint32_t drop = drs / 100;
    const uint32_t rack = drs / 10 % 10;
    const uint32_t slot = drs % 10;
    // Adding 3 modulo 4 subtracts 1 from the rack, and adding 7 modulo 8 subtracts 1 from the
    // slot. Example: 213 gives (2 << 5) | 0 | 2 = 66. The result uses bits 0 to 8 only.
    return static_cast<uint16_t>(((drop & 0xF) << 5) | (((rack + 3) & 3) << 3) | ((slot + 7) & 7));
}

uint32_t UnpackDropRackSlot(uint16_t w)
{
    // Example: 66 gives slot 2 + 1 = 3, rack 0 + 1 = 1 and drop 2, so 213 again.
    const uint32_t slot = (w & 7u) + 1;
    const uint32_t rack = ((w >> 3) & 3u) + 1;
    const uint32_t drop = (w >> 5) & 0xFu;
    return drop * 100 + rack * 10 + slot;
}

}  // namespace korvex
