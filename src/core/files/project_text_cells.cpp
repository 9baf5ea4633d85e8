/*
 * Turns a network's code words into cell lines and reads such lines back into code words. On
 * writing, CellLines decodes the code, clears the cells that normalising regenerates, and shows
 * the cells only when normalising gives back exactly the same words. Every token is chosen so that
 * CellReader parses it back to the same value, with a hex or "=code" form as the fallback. On
 * reading, CellReader::Read fills one Network cell per line and tracks in given_ which cells were
 * set, so it can reject duplicates and blocks that overlap. Code() then checks the overlaps that
 * later lines created and normalises the network into its words.
 */
#include "core/files/project_text_cells.h"

#include <cstdio>

#include "core/common/error_text.h"
#include "core/common/text_conv.h"
#include "core/files/project_text_messages.h"
#include "core/ladder/function_catalogue.h"
#include "core/ladder/parameter_code.h"
#include "core/ladder/translation.h"
#include "core/project/project_parameters.h"

namespace korvex::textform {
namespace {

// Node 0 of the module blocks holds a drop-rack-slot number, written in decimal.
bool IsModuleBlock(uint32_t code) { return code == 0x48 || code == 0x49; }

// The reader stores a block as 0xE000 | code (see Read), so masking the low byte gives the code
// back, for example 0xE048 → 0x48.
uint32_t FunctionCode(const Cell& c) { return c.functionWord & 0xFF; }

// The codes of the catalogue entries of a name.
std::vector<uint32_t> CodesNamed(std::u16string_view name)
{
    // This is a linear scan of the whole catalogue. A name shared by several entries yields
    // several codes, and both the writer and the reader then refuse that name.
    std::vector<uint32_t> codes;
    for (const FunctionDefinition& f : FunctionEntries())
        if (f.name == name)
            codes.push_back(static_cast<uint32_t>(f.code));
    return codes;
}

// The name is written only when the reader would take it back as this same code. It must have no
// space or control character, quote, semicolon or DEL, and must not start with '=' or '@', which
// the reader takes as a code or a pulse slot. It must also name exactly one catalogue entry.
// Otherwise the decimal form is written, for example "=200".
std::string FunctionToken(uint32_t code)
{
    const FunctionDefinition* f = FindFunction(code);
    if (f && !f->name.empty()) {
        bool plain = true;
        for (char16_t c : f->name)
            plain = plain && c > u' ' && c != u'"' && c != u';' && c != 0x7F;
        plain = plain && f->name[0] != u'=' && f->name[0] != u'@';
        const auto codes = CodesNamed(f->name);
        if (plain && codes.size() == 1 && codes[0] == code)
            return ToUtf8(f->name);
    }
    return "=" + std::to_string(code);
}

// Bits below `inputs` are discrete inputs and the rest are coils, each numbered from 1. With 64
// inputs, bit 3 becomes input number 4 and bit 70 becomes coil number 7. Read reverses this
// arithmetic.
std::string BitText(ElementKind kind, BitAddress bit, uint32_t inputs)
{
    // A coil on an input's address has no reference text of its own.
    if (bit < inputs && IsCoil(kind))
        return "$" + std::to_string(bit);
    // A coil on an input bit gets "$bit" instead, because Read refuses input references on coils.
    if (bit < inputs)
        return NumberedReference('1', bit + 1);
    return NumberedReference('0', bit - inputs + 1);
}

std::string HexCode(uint32_t code)
{
    char buffer[16];
    // Uppercase hex without leading zeros, for example 0x1A2B gives "$1A2B". Sixteen bytes hold
    // "$", eight hex digits and the terminator.
    std::snprintf(buffer, sizeof buffer, "$%X", code);
    return buffer;
}

// A parameter's text when it reads back as the same code, else its code.
std::string ParameterToken(uint32_t function, size_t node, uint32_t code, const ReferenceRanges& ranges)
{
    // Read parses this node in decimal before any other parameter form, so the number is written
    // as it stands.
    if (node == 0 && IsModuleBlock(function))
        return std::to_string(code);
    if (code == kNoValueCode)
        return "-";
    // A parameter's text is kept only if parsing it gives the identical code. Any other code is
    // written in hex, which Read takes through ParseHex.
    if (auto p = ParameterFromCode(code, ranges)) {
        const std::u16string text = ParameterText(p->kind, p->value, ranges);
        if (!text.empty()) {
            auto back = ParseParameter(text, ranges);
            if (back && ParameterToCode(back->kind, back->value, ranges) == code)
                return ToUtf8(text);
        }
    }
    return HexCode(code);
}

// The line is "x,y" followed by the element letter and its operands, then " V" when a vertical
// line leaves the cell. A cell with only a vertical line becomes "x,y V".
std::string CellLine(const Network& n, int x, int y, uint32_t inputs, const ReferenceRanges& ranges)
{
    const Cell& c = n.cell(x, y);
    std::string line = std::to_string(x) + "," + std::to_string(y);
    const char letter = ElementLetter(c.kind);
    if (letter) {
        line.push_back(' ');
        line.push_back(letter);
    }
    if (IsContact(c.kind) || IsCoil(c.kind)) {
        line += " " + BitText(c.kind, c.ref, inputs);
    } else if (c.kind == ElementKind::FunctionBlock) {
        const uint32_t code = FunctionCode(c);
        line += " " + FunctionToken(code);
        // A pulse slot of -1 means the block has none, and no "@" token is written.
        if (c.pulseSlot != -1)
            line += " @" + std::to_string(c.pulseSlot);
        for (size_t k = 0; k < c.params.size(); ++k)
            line += " " + ParameterToken(code, k, c.params[k], ranges);
    }
    if (c.vlink)
        line += " V";
    return line;
}

// The cells the text shows: generated wires and bodies cleared, vertical lines kept.
void KeepVisible(Network& n)
{
    // Clearing these cells leaves the same cells that Read can produce. NormaliseNetwork
    // regenerates them both in CellLines' check and in CellReader::Code.
    for (Cell& c : n.cells)
        if (c.kind == ElementKind::CoilWire || c.kind == ElementKind::FunctionBody1 ||
            c.kind == ElementKind::FunctionBody2)
            c.Reset();
}

// The error holds a pointer to the message, which stays valid because the messages are inline
// constexpr objects.
[[noreturn]] void Expected(const MessageText& m, std::u16string detail = {}) { throw CellLineError{&m, std::move(detail)}; }

// Both numbers are bounded by the grid, so the index y * kColumns + x computed in Read stays
// inside the grid.
bool ParsePosition(const std::string& text, int& x, int& y)
{
    const size_t comma = text.find(',');
    uint64_t a = 0, b = 0;
    if (comma == std::string::npos || !ParseUnsigned(std::string_view(text).substr(0, comma), kColumns - 1, a) ||
        !ParseUnsigned(std::string_view(text).substr(comma + 1), kRows - 1, b))
        return false;
    x = static_cast<int>(a);
    y = static_cast<int>(b);
    return true;
}

}  // namespace

bool CellLines(const std::vector<uint16_t>& code, const ConfigTable& config, std::vector<std::string>& lines)
{
    // The lines are cleared first, so a false result always leaves `lines` empty.
    lines.clear();
    Network n;
    n.code = code;
    try {
        // Only ErrorText is caught, which turns an undecodable network into false. Any other
        // exception reaches the caller.
        DecodeNetwork(n);
        KeepVisible(n);
        Network rebuilt = n;
        NormaliseNetwork(rebuilt);
        // If normalising the visible cells changes even one word, the cells cannot express this
        // code, and the caller writes the words instead.
        if (rebuilt.code != code)
            return false;
    } catch (const ErrorText&) {
        return false;
    }
    // Read uses the same discrete-input count, so a text reads back to the same bits only under
    // the same configuration.
    const uint32_t inputs = config[cfg::DiscreteInputs];
    const ReferenceRanges ranges = ReferenceRanges::From(config);
    // Lines come out row by row. Read accepts any order, because Code() repeats the overlap check
    // once all lines are in.
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x) {
            const Cell& c = n.cell(x, y);
            if (ElementLetter(c.kind) || c.vlink)
                lines.push_back(CellLine(n, x, y, inputs, ranges));
        }
    return true;
}

// The ranges and the input count are taken from the configuration once, for every line of this
// network.
CellReader::CellReader(const ConfigTable& config)
    : ranges_(ReferenceRanges::From(config)), inputs_(config[cfg::DiscreteInputs])
{
}

void CellReader::Read(const std::vector<Token>& t)
{
    int x = 0, y = 0;
    // This needs at least one token. A quoted or malformed position is refused.
    if (t[0].quoted || !ParsePosition(t[0].text, x, y))
        Expected(msg::TextCellPosition);
    const size_t index = static_cast<size_t>(y * kColumns + x);
    if (given_[index])
        Expected(msg::TextCellGivenTwice);
    given_[index] = true;
    size_t end = t.size();
    Cell& c = network_.cell(x, y);
    // A trailing unquoted V is taken off before the element is read, so "x,y V" alone is a valid
    // line.
    if (end > 1 && !t[end - 1].quoted && t[end - 1].text == "V") {
        c.vlink = 1;
        --end;
    }
    if (end == 1) {
        if (!c.vlink)
            Expected(msg::TextElement);
        return;
    }
    const std::string& letter = t[1].text;
    auto kind = letter.size() == 1 && !t[1].quoted ? ElementFromLetter(letter[0]) : std::nullopt;
    if (!kind)
        Expected(msg::TextElement);
    // Coils belong only in the coil column, and every other element only outside it.
    if (IsCoil(*kind) != (x == kCoilColumn))
        Expected(msg::TextElementColumn);
    // Nothing may stand in the rows a block above takes.
    for (int up = 1; up <= 2 && y - up >= 0; ++up) {
        const Cell& above = network_.cell(x, y - up);
        const FunctionDefinition* f =
            above.kind == ElementKind::FunctionBlock ? FindFunction(FunctionCode(above)) : nullptr;
        if (f && f->height > up)
            Expected(msg::TextBlockFits);
    }
    c.kind = *kind;
    if (IsContact(*kind) || IsCoil(*kind)) {
        if (end != 3)
            Expected(end < 3 ? msg::TextBitReference : msg::TextLineEnd);
        const std::string& ref = t[2].text;
        uint32_t number = 0;
        uint64_t raw = 0;
        // A contact may name an input from 1 to `inputs`, which maps to bit number - 1. A coil
        // number maps to inputs + number - 1 and must stay within 0xFFFF. "$bit" gives the bit
        // directly. With 64 inputs, coil 7 reads back as bit 70.
        if (!t[2].quoted && ParseNumberedReference(ref, '1', number) && !IsCoil(*kind) && number >= 1 &&
            number <= inputs_)
            c.ref = number - 1;
        else if (!t[2].quoted && ParseNumberedReference(ref, '0', number) && number >= 1 &&
                 inputs_ + number - 1 <= 0xFFFF)
            c.ref = inputs_ + number - 1;
        else if (!t[2].quoted && ref.size() > 1 && ref[0] == '$' &&
                 ParseUnsigned(std::string_view(ref).substr(1), 0xFFFF, raw))
            c.ref = static_cast<BitAddress>(raw);
        else
            Expected(msg::TextBitReference);
        return;
    }
    if (*kind == ElementKind::HorizontalLine) {
        if (end != 2)
            Expected(msg::TextLineEnd);
        return;
    }
    // A function block.
    if (end < 3 || t[2].quoted)
        Expected(msg::TextFunctionName);
    uint32_t code = 0;
    uint64_t raw = 0;
    // "=code" is limited to 255 because only the low byte of the function word holds the code.
    if (t[2].text[0] == '=') {
        if (!ParseUnsigned(std::string_view(t[2].text).substr(1), 255, raw))
            Expected(msg::TextFunctionName);
        code = static_cast<uint32_t>(raw);
    } else {
        const auto codes = CodesNamed(FromUtf8(t[2].text));
        if (codes.size() != 1)
            Expected(msg::TextFunctionName);
        code = codes[0];
    }
    const FunctionDefinition* f = FindFunction(code);
    if (!f)
        Expected(msg::TextFunctionName);
    if (y + f->height > kRows)
        Expected(msg::TextBlockFits);
    // This covers only rows already given. Lines that come later are checked in Code().
    for (int k = 1; k < f->height; ++k) {
        const size_t below = static_cast<size_t>((y + k) * kColumns + x);
        if (given_[below] && ElementLetter(network_.cells[below].kind))
            Expected(msg::TextBlockFits);
    }
    c.functionWord = static_cast<uint16_t>(0xE000 | code);
    size_t at = 3;
    // The pulse slot, if present, must come directly after the name and be between 0 and 0x7FF.
    if (at < end && !t[at].quoted && t[at].text.size() > 1 && t[at].text[0] == '@') {
        if (!ParseUnsigned(std::string_view(t[at].text).substr(1), 0x7FF, raw))
            Expected(msg::TextParameter);
        c.pulseSlot = static_cast<int16_t>(raw);
        ++at;
    }
    const size_t nodes = f->nodes.size();
    // The token count must equal the block's node count exactly, and the count becomes the detail,
    // as in "parameters: 3".
    if (end - at != nodes) {
        const std::string count = std::to_string(nodes);
        Expected(msg::TextParameterCount, std::u16string(count.begin(), count.end()));
    }
    for (size_t k = 0; k < nodes; ++k, ++at) {
        const Token& p = t[at];
        if (p.quoted)
            Expected(msg::TextParameter);
        if (k == 0 && IsModuleBlock(code)) {
            if (!ParseUnsigned(p.text, 0xFFFFFFFFu, raw))
                Expected(msg::TextParameter);
            c.params.push_back(static_cast<uint32_t>(raw));
        } else if (p.text == "-") {
            c.params.push_back(kNoValueCode);
        } else if (p.text.size() > 1 && p.text[0] == '$') {
            if (!ParseHex(std::string_view(p.text).substr(1), 0xFFFFFFFFu, raw))
                Expected(msg::TextParameter);
            c.params.push_back(static_cast<uint32_t>(raw));
        } else {
            auto value = ParseParameter(FromUtf8(p.text), ranges_);
            if (!value)
                Expected(msg::TextParameter);
            c.params.push_back(ParameterToCode(value->kind, value->value, ranges_));
        }
    }
}

// Normalising works on a copy, so network_ stays as read and a second call gives the same result.
// NormaliseNetwork may throw ErrorText.
std::vector<uint16_t> CellReader::Code()
{
    // A cell given under a block that a later line placed makes the block not fit.
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x) {
            const Cell& c = network_.cell(x, y);
            if (c.kind != ElementKind::FunctionBlock)
                continue;
            const FunctionDefinition* f = FindFunction(FunctionCode(c));
            for (int k = 1; f && k < f->height; ++k)
                if (ElementLetter(network_.cell(x, y + k).kind))
                    Expected(msg::TextBlockFits);
        }
    Network n = network_;
    NormaliseNetwork(n);
    return n.code;
}

}  // namespace korvex::textform
