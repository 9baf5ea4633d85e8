/*
 * Shared pieces of the text form used by both the reader and the writer. Quote turns UTF-16 text
 * into an escaped, double-quoted UTF-8 token. Tokenize splits a line into tokens and unescapes
 * quoted ones back to UTF-16 through Unescape, NextUtf8 and AppendUtf16. The number parsers accept
 * only plain decimal or hex digits under a caller's limit. ParseNumberedReference accepts only the
 * exact spelling NumberedReference produces, so text that is written reads back the same.
 */
#include "core/files/project_text_syntax.h"

#include <array>
#include <cstdio>

#include "core/plcconfig/config_table.h"

namespace korvex::textform {
namespace {

// Encodes a code point in one to four bytes according to its range: U+00E9 gives 0xC3 0xA9.
void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Code points above 0xFFFF become a surrogate pair: U+1F600 minus 0x10000 is 0xF600, which gives
// 0xD83D and 0xDE00.
void AppendUtf16(std::u16string& out, uint32_t c)
{
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 | (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
    }
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Decodes one UTF-8 sequence at `i`; false on a malformed one.
bool NextUtf8(std::string_view s, size_t& i, uint32_t& c)
{
    // The lead byte's high bits give the number of continuation bytes, from zero to three; any
    // other lead byte is malformed.
    const auto b = static_cast<uint8_t>(s[i]);
    int extra = 0;
    if (b < 0x80) {
        c = b;
    } else if ((b & 0xE0) == 0xC0) {
        c = b & 0x1F;
        extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
        c = b & 0x0F;
        extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
        c = b & 0x07;
        extra = 3;
    } else {
        return false;
    }
    // All continuation bytes must lie inside s, so a sequence cut off at the end fails.
    if (i + static_cast<size_t>(extra) >= s.size() && extra > 0)
        return false;
    for (int k = 1; k <= extra; ++k) {
        const auto t = static_cast<uint8_t>(s[i + static_cast<size_t>(k)]);
        if ((t & 0xC0) != 0x80)
            return false;
        c = (c << 6) | (t & 0x3F);
    }
    static constexpr std::array<uint32_t, 4> kLeast{0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, values past U+10FFFF and surrogates. For example, 0xC0 0x80 decodes
    // to 0, which is below the 0x80 a two-byte form needs.
    if (c < kLeast[static_cast<size_t>(extra)] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
        return false;
    // i moves only on success.
    i += static_cast<size_t>(extra) + 1;
    return true;
}

bool Unescape(std::string_view s, std::u16string& out)
{
    out.clear();
    for (size_t i = 0; i < s.size();) {
        if (s[i] != '\\') {
            uint32_t c = 0;
            if (!NextUtf8(s, i, c))
                return false;
            AppendUtf16(out, c);
            continue;
        }
        // A backslash as the last byte has nothing to escape.
        if (i + 1 >= s.size())
            return false;
        const char e = s[i + 1];
        i += 2;
        switch (e) {
        case '\\': out.push_back(u'\\'); break;
        case '"': out.push_back(u'"'); break;
        case 'r': out.push_back(u'\r'); break;
        case 'n': out.push_back(u'\n'); break;
        case 't': out.push_back(u'\t'); break;
        case 'u': {
            if (i + 4 > s.size())
                return false;
            uint32_t v = 0;
            for (size_t k = 0; k < 4; ++k) {
                const int d = HexDigit(s[i + k]);
                if (d < 0)
                    return false;
                v = (v << 4) | static_cast<uint32_t>(d);
            }
            out.push_back(static_cast<char16_t>(v));
            i += 4;
            break;
        }
        default: return false;
        }
    }
    return true;
}

}  // namespace

std::string Quote(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        switch (c) {
        case u'\\': out += "\\\\"; continue;
        case u'"': out += "\\\""; continue;
        case u'\r': out += "\\r"; continue;
        case u'\n': out += "\\n"; continue;
        case u'\t': out += "\\t"; continue;
        default: break;
        }
        const bool high = c >= 0xD800 && c < 0xDC00;
        const bool low = c >= 0xDC00 && c < 0xE000;
        // A well-formed pair becomes one four-byte UTF-8 sequence: 0xD83D followed by 0xDE00 gives
        // 0x10000 + (0x3D << 10) + 0x200, which is U+1F600.
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            AppendUtf8(out, 0x10000 + ((static_cast<uint32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00u));
            ++i;
        } else if (c < 0x20 || c == 0x7F || high || low) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
            out += buffer;
        } else {
            AppendUtf8(out, c);
        }
    }
    out.push_back('"');
    return out;
}

// Blanks are space, tab and carriage return, so lines ending in CR LF read the same. A ; starting
// a token outside quotes ends the line, while one inside an unquoted token belongs to that token.
bool Tokenize(std::string_view line, std::vector<Token>& out)
{
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == ';')
            return true;
        Token t;
        if (c == '"') {
            size_t end = i + 1;
            // A backslash skips the next byte, so an escaped quote does not close the text; a
            // trailing backslash steps past the end and fails the check below.
            while (end < line.size() && line[end] != '"')
                end += line[end] == '\\' ? 2 : 1;
            if (end >= line.size())
                return false;
            t.quoted = true;
            t.text = std::string(line.substr(i + 1, end - i - 1));
            // text keeps the escaped form and value the unescaped one.
            if (!Unescape(t.text, t.value))
                return false;
            i = end + 1;
            // A quoted text stands alone.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                return false;
        } else {
            size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r')
                ++end;
            t.text = std::string(line.substr(i, end - i));
            i = end;
        }
        out.push_back(std::move(t));
    }
    return true;
}

// Named words come first, then the password and type name ranges, each numbered from zero within
// its range, then Word and the index for any other word.
std::string ConfigWordName(int index)
{
    switch (index) {
    case cfg::TotalLadderMemory: return "TotalLadderMemory";
    case cfg::UsedLadderMemory: return "UsedLadderMemory";
    case cfg::AvailableLadderMemory: return "AvailableLadderMemory";
    case cfg::NetworkCount: return "NetworkCount";
    case cfg::RunState: return "RunState";
    case cfg::MapUnits: return "MapUnits";
    case cfg::Port1Setting: return "Port1Setting";
    case cfg::Port1Extra: return "Port1Extra";
    case cfg::Port2Setting: return "Port2Setting";
    case cfg::Port2Extra: return "Port2Extra";
    case cfg::InputRegisters: return "InputRegisters";
    case cfg::HoldingRegisters: return "HoldingRegisters";
    case cfg::DiscreteInputs: return "DiscreteInputs";
    case cfg::DiscreteOutputs: return "DiscreteOutputs";
    case cfg::InternalCoils: return "InternalCoils";
    case cfg::Coils: return "Coils";
    case cfg::PlcValue35: return "PlcValue35";
    case cfg::PlcValue41: return "PlcValue41";
    default: break;
    }
    if (index >= cfg::Password && index < cfg::Password + cfg::PasswordWords)
        return "Password" + std::to_string(index - cfg::Password);
    if (index >= cfg::TypeName && index < cfg::TypeName + cfg::TypeNameWords)
        return "TypeName" + std::to_string(index - cfg::TypeName);
    return "Word" + std::to_string(index);
}

// Always four uppercase digits: 0x1A gives 001A.
std::string Hex4(uint16_t value)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%04X", static_cast<unsigned>(value));
    return buffer;
}

// Pads to four digits after the kind digit and never truncates: kind 1 with 17 gives 10017, kind 0
// with 12288 gives 012288.
std::string NumberedReference(char kindDigit, uint32_t number)
{
    std::string digits = std::to_string(number);
    if (digits.size() < 4)
        digits.insert(0, 4 - digits.size(), '0');
    return kindDigit + digits;
}

bool ParseUnsigned(std::string_view text, uint64_t max, uint64_t& value)
{
    // Nineteen decimal digits stay below 2^64, so v cannot overflow; signs, blanks and empty text
    // fail.
    if (text.empty() || text.size() > 19)
        return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > max)
        return false;
    value = v;
    return true;
}

bool ParseHex(std::string_view text, uint64_t max, uint64_t& value)
{
    // Fifteen hex digits stay below 2^60, so the shift cannot overflow; digits of either case are
    // accepted.
    if (text.empty() || text.size() > 15)
        return false;
    uint64_t v = 0;
    for (char c : text) {
        const int d = HexDigit(c);
        if (d < 0)
            return false;
        v = (v << 4) | static_cast<uint64_t>(d);
    }
    if (v > max)
        return false;
    value = v;
    return true;
}

bool ParseNumberedReference(std::string_view text, char kindDigit, uint32_t& number)
{
    // Needs at least the kind digit and four digits.
    if (text.size() < 5 || text[0] != kindDigit)
        return false;
    uint64_t v = 0;
    // The digits after the kind digit must fit 32 bits. 100017 parses to 17 here and is then
    // refused below, because 17 is written 10017.
    if (!ParseUnsigned(text.substr(1), 0xFFFFFFFFu, v))
        return false;
    // Only the form the writer gives: at least four digits, no extra leading zeros.
    if (NumberedReference(kindDigit, static_cast<uint32_t>(v)) != text)
        return false;
    number = static_cast<uint32_t>(v);
    return true;
}

}  // namespace korvex::textform
