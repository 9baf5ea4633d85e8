// Reading the project text form back into tables. Lines are read in order;
// an indented line belongs to the map, network or page above it. Networks
// are built once every line has been read, so the configuration words they
// depend on (the reference counts) may stand anywhere.

#include <algorithm>
#include <optional>

#include "core/common/error_text.h"
#include "core/common/text_conv.h"
#include "core/files/project_text.h"
#include "core/files/project_text_cells.h"
#include "core/files/project_text_messages.h"
#include "core/files/project_text_syntax.h"
#include "core/iomap/map_image.h"

namespace korvex {
namespace {

using textform::ParseHex;
using textform::ParseNumberedReference;
using textform::ParseUnsigned;
using textform::Token;

// Widens each byte to one UTF-16 unit, which is right only for ASCII; the word names passed to
// Word here are ASCII.
std::u16string Ascii(std::string_view s) { return std::u16string(s.begin(), s.end()); }

// Carries the line number counted from one, the message for what that line should have held, and
// an optional detail; ProjectFromText turns it into one ErrorText.
struct BadLine {
    size_t line;
    const MessageText* expected;
    std::u16string detail;
};

// Holds one network until BuildNetworks runs. line is the line of its heading and is used for
// errors about the whole network. code holds the words of a code line, and cells holds each cell
// line's tokens with its own line number. NetworkLine allows one or the other, never both.
struct PendingNetwork {
    size_t line = 0;
    std::optional<std::vector<uint16_t>> code;
    std::optional<std::u16string> comment;
    std::vector<std::pair<size_t, std::vector<Token>>> cells;
};

class Reader {
public:
    // Clears the configuration words, the ladder code and the status pages and fills both maps as
    // empty, so whatever the text leaves out reads back as these.
    Reader()
    {
        t_.configTable.fill(0);
        t_.ladderCode.clear();
        FillEmptyMap(t_.systemMap);
        FillEmptyMap(t_.userMap);
        t_.statusPages.clear();
    }

    ProjectTables Read(std::string_view text)
    {
        bool sawFormat = false;
        // An editor may have put a byte order mark in front.
        const size_t first = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
        // The bound is inclusive so a last line without a newline is still read. When the text
        // ends in a newline, the empty line after it tokenizes to nothing and is skipped, and at
        // then passes text.size(), which ends the loop.
        for (size_t at = first; at <= text.size();) {
            size_t end = text.find('\n', at);
            if (end == std::string_view::npos)
                end = text.size();
            // Counted before any check, so each Fail reports this line; the byte order mark adds
            // no line.
            ++line_;
            const std::string_view raw = text.substr(at, end - at);
            at = end + 1;
            // Tokens cost many times the bytes of their line.
            if (raw.size() > kProjectTextLineLimit)
                Fail(msg::TextLineLength);
            if (!textform::Tokenize(raw, tokens_))
                Fail(msg::TextQuoted);
            if (tokens_.empty())
                continue;
            if (!sawFormat) {
                // Tokens are rejoined with single spaces, so extra blanks, or a ; comment after a
                // blank, still let the format line match.
                if (Joined() != kTextFormatLine)
                    Fail(msg::TextFormatLine);
                sawFormat = true;
                continue;
            }
            // tokens_ is non-empty, so raw has a first byte; a leading blank makes the line part
            // of the block above it.
            if (raw[0] == ' ' || raw[0] == '\t')
                Inner();
            else
                Outer();
        }
        if (!sawFormat) {
            line_ = 1;
            Fail(msg::TextFormatLine);
        }
        // Can still throw BadLine, naming the line of the failing cell or network heading.
        BuildNetworks();
        return std::move(t_);
    }

private:
    [[noreturn]] void Fail(const MessageText& m, std::u16string detail = {}) const
    {
        throw BadLine{line_, &m, std::move(detail)};
    }

    std::string Joined() const
    {
        std::string s;
        for (const auto& t : tokens_)
            s += (s.empty() ? "" : " ") + t.text;
        return s;
    }

    // Needs the exact token count, keyword included: too few gives the caller's message and too
    // many gives TextLineEnd. Config checks earlier tokens before calling this, so their errors
    // come first.
    void Count(size_t n, const MessageText& what) const
    {
        if (tokens_.size() < n)
            Fail(what);
        if (tokens_.size() > n)
            Fail(msg::TextLineEnd);
    }

    // Fails on a missing or quoted token, on anything but decimal digits, or on a value outside
    // low..high, and names that range in the detail.
    uint64_t Number(size_t i, uint64_t low, uint64_t high) const
    {
        uint64_t v = 0;
        if (i >= tokens_.size() || tokens_[i].quoted || !ParseUnsigned(tokens_[i].text, high, v) || v < low)
            Fail(msg::TextNumber, DecimalText(low) + Text(msg::TextTo) + DecimalText(high));
        return v;
    }

    const std::u16string& Quoted(size_t i) const
    {
        if (i >= tokens_.size() || !tokens_[i].quoted)
            Fail(msg::TextQuoted);
        return tokens_[i].value;
    }

    void Word(size_t i, const std::string& expected) const
    {
        if (i >= tokens_.size() || tokens_[i].quoted || tokens_[i].text != expected)
            Fail(msg::TextConfigName, Ascii(expected));
    }

    // --- top-level lines ---------------------------------------------------

    void Outer()
    {
        // Any top-level line closes the open block, so an indented line after, say, a config line
        // fails instead of joining an earlier map.
        context_ = Context::None;
        const std::string& k = tokens_[0].quoted ? std::string() : tokens_[0].text;
        if (k == "header")
            Header();
        else if (k == "config")
            Config();
        else if (k == "pulse")
            Pulse();
        else if (k == "latch")
            Latch();
        else if (k == "map")
            Map();
        else if (k == "network")
            NetworkHead();
        else if (k == "network-comment")
            StrayComment();
        else if (k == "comment")
            ReferenceComment();
        else if (k == "page")
            Page();
        else
            Fail(msg::TextKeyword);
    }

    void Header()
    {
        // For header 32 0A0B, bytes 32 and 33 become 0x0A and 0x0B; other bytes keep their values.
        Count(3, msg::TextHexBytes);
        const uint64_t offset = Number(1, 0, kProjectHeaderBytes - 1);
        const std::string& hex = tokens_[2].text;
        // Rejects an odd digit count, bytes past the header's end, and more than 64 digits, which
        // is the 32 bytes a written line holds.
        if (tokens_[2].quoted || hex.size() % 2 != 0 || offset + hex.size() / 2 > kProjectHeaderBytes ||
            hex.size() > 64)
            Fail(msg::TextHexBytes);
        for (size_t i = 0; i < hex.size(); i += 2) {
            uint64_t b = 0;
            if (!ParseHex(std::string_view(hex).substr(i, 2), 0xFF, b))
                Fail(msg::TextHexBytes);
            t_.projectHeader[offset + i / 2] = static_cast<uint8_t>(b);
        }
    }

    void Config()
    {
        // The name must be the one ConfigWordName gives for this index, so a line whose name and
        // number disagree fails before its value is read.
        const auto index = static_cast<int>(Number(1, 0, kConfigTableWords - 1));
        Word(2, textform::ConfigWordName(index));
        Count(4, msg::TextNumber);
        t_.configTable[static_cast<size_t>(index)] = static_cast<uint16_t>(Number(3, 0, 0xFFFF));
    }

    void Pulse()
    {
        Count(2, msg::TextNumber);
        const uint64_t slot = Number(1, 0, kPulseTableWords * 16 - 1);
        // Slot 37 sets bit 5 of word 2; lines only set bits, so a repeated line changes nothing.
        t_.pulseTable[slot >> 4] = static_cast<uint16_t>(t_.pulseTable[slot >> 4] | (1u << (slot & 15)));
    }

    void Latch()
    {
        // Takes one coil or a first-last range, each spelled exactly as NumberedReference writes
        // it with kind digit 0.
        Count(2, msg::TextCoilRange);
        const std::string& text = tokens_[1].text;
        const size_t dash = text.find('-');
        uint32_t first = 0, last = 0;
        const bool ok = !tokens_[1].quoted &&
                        (dash == std::string::npos
                             ? ParseNumberedReference(text, '0', first) && (last = first, true)
                             : ParseNumberedReference(std::string_view(text).substr(0, dash), '0', first) &&
                                   ParseNumberedReference(std::string_view(text).substr(dash + 1), '0', last));
        // Coil n is bit n - 1, so coils run from 1 up to 16 per table word.
        if (!ok || first < 1 || last < first || last > t_.latchCoilTable.size() * 16)
            Fail(msg::TextCoilRange);
        // A word at a time: a text of many wide ranges stays quick.
        for (uint32_t bit = first - 1; bit < last;) {
            // For coils 5 to 20, the first pass sets bits 4 to 15 of word 0 and moves bit to 16.
            // The second pass sets bits 0 to 3 of word 1 and moves bit to 20, which ends the loop.
            const uint32_t word = bit >> 4, from = bit & 15, to = std::min<uint32_t>(16, from + (last - bit));
            const uint32_t mask = (to - from == 16 ? 0xFFFFu : ((1u << (to - from)) - 1u)) << from;
            t_.latchCoilTable[word] = static_cast<uint16_t>(t_.latchCoilTable[word] | mask);
            bit += to - from;
        }
    }

    void Map()
    {
        // The indented lines that follow fill this map; naming the same map again later keeps
        // filling the same table.
        Count(2, msg::TextMapName);
        if (tokens_[1].text == "user" && !tokens_[1].quoted)
            map_ = &t_.userMap;
        else if (tokens_[1].text == "system" && !tokens_[1].quoted)
            map_ = &t_.systemMap;
        else
            Fail(msg::TextMapName);
        context_ = Context::Map;
    }

    void NetworkHead()
    {
        Count(2, msg::TextNetworkNumber);
        uint64_t n = 0;
        // Networks must be numbered 0, 1, 2 and so on in order; the detail gives the number that
        // is due.
        if (tokens_[1].quoted || !ParseUnsigned(tokens_[1].text, 0xFFFFFFFF, n) || n != networks_.size())
            Fail(msg::TextNetworkNumber, DecimalText(networks_.size()));
        networks_.push_back({});
        networks_.back().line = line_;
        context_ = Context::Network;
    }

    void StrayComment()
    {
        Count(3, msg::TextQuoted);
        // BuildNetworks later replaces this entry if the network of that index has its own comment
        // line.
        t_.networkComments[static_cast<uint32_t>(Number(1, 0, 0xFFFF))] = Quoted(2);
    }

    void ReferenceComment()
    {
        Count(4, msg::TextQuoted);
        korvex::ReferenceComment value{Quoted(2), Quoted(3)};
        t_.referenceComments[Quoted(1)] = std::move(value);
    }

    void Page()
    {
        Count(2, msg::TextQuoted);
        // A name seen before reuses its page, so items under repeated heads merge into one page.
        page_ = &t_.statusPages[Quoted(1)];
        context_ = Context::Page;
    }

    // --- indented lines ----------------------------------------------------

    void Inner()
    {
        // An indented line with no block open, either at the start or after another kind of
        // top-level line, is refused.
        switch (context_) {
        case Context::Map: return MapLine();
        case Context::Network: return NetworkLine();
        case Context::Page: return PageLine();
        case Context::None: break;
        }
        Fail(msg::TextKeyword);
    }

    // "d", "d.r" or "d.r.s" as the keyword wants.
    std::vector<int> Place(size_t parts) const
    {
        std::vector<int> out;
        const std::string& text = tokens_[1].text;
        size_t from = 0;
        static constexpr uint64_t kLimits[] = {kDrops - 1, kRacksPerDrop - 1, kSlotsPerRack - 1};
        for (size_t i = 0; i < parts; ++i) {
            size_t dot = text.find('.', from);
            if ((dot == std::string::npos) != (i + 1 == parts))
                Fail(msg::TextMapPlace);
            if (dot == std::string::npos)
                dot = text.size();
            uint64_t v = 0;
            if (!ParseUnsigned(std::string_view(text).substr(from, dot - from), kLimits[i], v))
                Fail(msg::TextMapPlace);
            out.push_back(static_cast<int>(v));
            from = dot + 1;
        }
        return out;
    }

    // The value follows the word name, and Count has already made sure it exists. A - means no
    // reference and reads as 0; anything else must be a reference of the kind digit from 1 to
    // 0xFFFF.
    uint16_t MapValue(size_t i, const char* name, char kindDigit) const
    {
        Word(i, name);
        const std::string& text = tokens_[i + 1].text;
        uint32_t v = 0;
        if (text == "-")
            return 0;
        if (tokens_[i + 1].quoted || !ParseNumberedReference(text, kindDigit, v) || v == 0 || v > 0xFFFF)
            Fail(msg::TextMapValue);
        return static_cast<uint16_t>(v);
    }

    void MapLine()
    {
        std::vector<uint16_t>& map = *map_;
        const std::string& k = tokens_[0].text;
        if (tokens_.size() < 2 || tokens_[1].quoted)
            Fail(msg::TextMapPlace);
        if (k == "drop") {
            const auto p = Place(1);
            Word(2, "racks");
            Count(4, msg::TextNumber);
            map[DropIndex(p[0])] = static_cast<uint16_t>(Number(3, 0, 0xFFFF));
        } else if (k == "rack") {
            const auto p = Place(2);
            Word(2, "slots");
            Count(4, msg::TextNumber);
            map[RackIndex(p[0], p[1])] = static_cast<uint16_t>(Number(3, 0, 0xFFFF));
        } else if (k == "slot") {
            const auto p = Place(3);
            Word(2, "module");
            // The tokens are slot, place, module and its id, then di, do, ai and ao each followed
            // by a value. All are read before any map word is written.
            Count(12, msg::TextMapValue);
            const auto id = static_cast<uint16_t>(Number(3, 0, 0xFFFF));
            const uint16_t di = MapValue(4, "di", '1');
            const uint16_t dout = MapValue(6, "do", '0');
            const uint16_t ai = MapValue(8, "ai", '3');
            const uint16_t ao = MapValue(10, "ao", '4');
            map[SlotIndex(p[0], p[1], p[2], slot::Module)] = id;
            map[SlotIndex(p[0], p[1], p[2], slot::DiscreteInput)] = di;
            map[SlotIndex(p[0], p[1], p[2], slot::DiscreteOutput)] = dout;
            map[SlotIndex(p[0], p[1], p[2], slot::AnalogInput)] = ai;
            map[SlotIndex(p[0], p[1], p[2], slot::AnalogOutput)] = ao;
        } else {
            Fail(msg::TextMapLine);
        }
    }

    void NetworkLine()
    {
        PendingNetwork& n = networks_.back();
        const Token& first = tokens_[0];
        if (!first.quoted && first.text == "comment") {
            Count(2, msg::TextQuoted);
            n.comment = Quoted(1);
        } else if (!first.quoted && first.text == "code") {
            // A code line is refused once the network already has code or cells, and each of its
            // words must be exactly four hex digits.
            if (n.code || !n.cells.empty() || tokens_.size() < 2)
                Fail(msg::TextNetworkLine);
            std::vector<uint16_t> words;
            for (size_t i = 1; i < tokens_.size(); ++i) {
                uint64_t w = 0;
                if (tokens_[i].quoted || tokens_[i].text.size() != 4 || !ParseHex(tokens_[i].text, 0xFFFF, w))
                    Fail(msg::TextCodeWords);
                words.push_back(static_cast<uint16_t>(w));
            }
            n.code = std::move(words);
        } else if (!first.quoted && !first.text.empty() && first.text[0] >= '0' && first.text[0] <= '9') {
            if (n.code)
                Fail(msg::TextNetworkLine);
            n.cells.emplace_back(line_, tokens_);
        } else {
            Fail(msg::TextNetworkLine);
        }
    }

    void PageLine()
    {
        if (tokens_[0].quoted || tokens_[0].text != "item")
            Fail(msg::TextPageLine);
        Count(5, msg::TextPageLine);
        const auto row = static_cast<uint32_t>(Number(1, 0, 0xFFFF));
        const auto group = static_cast<uint32_t>(Number(2, 0, 0xFFFF));
        // Row and group share one key with the row in the high half, so row 2, group 5 gives
        // 0x20005, which the writer splits back apart.
        StatusItem item{Quoted(3), static_cast<uint8_t>(Number(4, 0, 255))};
        (*page_)[(row << 16) | group] = std::move(item);
    }

    void BuildNetworks()
    {
        // Networks enter the ladder code in number order, and each network's own comment overrides
        // a stray comment of the same index.
        for (size_t i = 0; i < networks_.size(); ++i) {
            PendingNetwork& n = networks_[i];
            if (n.comment)
                t_.networkComments[static_cast<uint32_t>(i)] = *n.comment;
            if (n.code) {
                t_.ladderCode.insert(t_.ladderCode.end(), n.code->begin(), n.code->end());
                continue;
            }
            // Uses the final configuration words, whichever line set them.
            textform::CellReader cells(t_.configTable);
            for (auto& [line, tokens] : n.cells) {
                try {
                    cells.Read(tokens);
                } catch (const textform::CellLineError& e) {
                    throw BadLine{line, e.expected, e.detail};
                }
            }
            std::vector<uint16_t> code;
            try {
                // Errors from assembling the whole network are reported at its heading; a
                // translation error gives its text as the detail.
                code = cells.Code();
            } catch (const textform::CellLineError& e) {
                throw BadLine{n.line, e.expected, e.detail};
            } catch (const ErrorText& e) {
                throw BadLine{n.line, &msg::TextNetworkTranslates, e.text()};
            }
            t_.ladderCode.insert(t_.ladderCode.end(), code.begin(), code.end());
        }
    }

    enum class Context { None, Map, Network, Page };

    ProjectTables t_;
    size_t line_ = 0;
    std::vector<Token> tokens_;
    Context context_ = Context::None;
    // Point into t_; each is set whenever the context becomes Map or Page and is used only while
    // the context stays so.
    std::vector<uint16_t>* map_ = nullptr;
    StatusPage* page_ = nullptr;
    std::vector<PendingNetwork> networks_;
};

}  // namespace

ProjectTables ProjectFromText(std::string_view text)
{
    if (text.size() > kProjectTextLimit)
        throw ErrorText(Text(msg::TextTooLarge));
    try {
        Reader reader;
        return reader.Read(text);
    } catch (const BadLine& e) {
        throw ErrorText(Text(msg::TextLine) + DecimalText(e.line) + Text(msg::TextExpected) + Text(*e.expected) +
                        e.detail);
    }
}

}  // namespace korvex
