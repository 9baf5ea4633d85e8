// Writing the project text form: each table as keyed lines, then the text.

#include <algorithm>

#include "core/common/error_text.h"
#include "core/files/project_text.h"
#include "core/files/project_text_cells.h"
#include "core/files/project_text_syntax.h"
#include "core/iomap/map_image.h"
#include "core/ladder/function_catalogue.h"
#include "core/ladder/parameter_code.h"
#include "core/ladder/translation.h"
#include "core/latch/latch_table.h"

namespace korvex {
namespace {

using textform::Hex4;
using textform::NumberedReference;
using textform::Quote;

std::string Num(uint64_t v) { return std::to_string(v); }

// The fallback form of a network: code, then each word as four hex digits, which is what
// NetworkLine reads back; reserve allows five bytes per word.
std::string CodeLine(const std::vector<uint16_t>& code)
{
    std::string line = "code";
    line.reserve(5 + code.size() * 5);
    for (uint16_t w : code) {
        line.push_back(' ');
        line += Hex4(w);
    }
    return line;
}

// Writes the header as 32-byte lines of 64 hex digits, the most Header accepts, and skips chunks
// that are all zero. It reads 32 bytes at each multiple of 32, so kProjectHeaderBytes must be a
// multiple of 32.
void HeaderLines(const ProjectTables& t, std::vector<TextLine>& out)
{
    static const char* kDigits = "0123456789ABCDEF";
    for (size_t at = 0; at < kProjectHeaderBytes; at += 32) {
        const auto begin = t.projectHeader.begin() + static_cast<long>(at);
        if (std::all_of(begin, begin + 32, [](uint8_t b) { return b == 0; }))
            continue;
        std::string line = "header " + Num(at) + " ";
        for (size_t i = 0; i < 32; ++i) {
            line.push_back(kDigits[t.projectHeader[at + i] >> 4]);
            line.push_back(kDigits[t.projectHeader[at + i] & 15]);
        }
        // The first part is the key, which is the line without its data, such as header 32.
        out.push_back({"header " + Num(at), std::move(line)});
    }
}

// Every word is written, zero or not, with the name the reader checks it against.
void ConfigLines(const ProjectTables& t, std::vector<TextLine>& out)
{
    for (int i = 0; i < kConfigTableWords; ++i) {
        std::string key = "config " + Num(static_cast<uint64_t>(i));
        out.push_back({key, key + " " + textform::ConfigWordName(i) + " " + Num(t.configTable[static_cast<size_t>(i)])});
    }
}

// Writes one line per set bit, numbered word * 16 + bit, the inverse of Pulse: bit 5 of word 2
// gives pulse 37.
void PulseLines(const ProjectTables& t, std::vector<TextLine>& out)
{
    for (size_t w = 0; w < t.pulseTable.size(); ++w)
        for (int b = 0; b < 16; ++b)
            if (t.pulseTable[w] & (1u << b)) {
                std::string line = "pulse " + Num(w * 16 + static_cast<size_t>(b));
                out.push_back({line, line});
            }
}

void LatchLines(const ProjectTables& t, std::vector<TextLine>& out)
{
    for (const LatchSection& s : LatchSections(t.latchCoilTable)) {
        // Section starts count from zero and coil numbers from one, so start + 1 is the first coil
        // and end, used as it stands, is the last; a one-coil section is written without a range.
        std::string line = "latch " + NumberedReference('0', s.start + 1);
        if (s.count() > 1)
            line += "-" + NumberedReference('0', s.end);
        out.push_back({line, line});
    }
}

// 0 is written as -, which the reader turns back into 0.
std::string MapValue(char kindDigit, uint16_t v) { return v == 0 ? std::string("-") : NumberedReference(kindDigit, v); }

void MapLines(const std::vector<uint16_t>& map, std::vector<TextLine>& out)
{
    // A map of the wrong size writes no lines, though RenderProjectText still writes its heading.
    if (map.size() != kMapWords)
        return;
    for (int d = 0; d < kDrops; ++d) {
        const std::string drop = Num(static_cast<uint64_t>(d));
        if (map[DropIndex(d)] != 0)
            out.push_back({"drop " + drop, "drop " + drop + " racks " + Num(map[DropIndex(d)])});
        for (int r = 0; r < kRacksPerDrop; ++r) {
            const std::string rack = drop + "." + Num(static_cast<uint64_t>(r));
            if (map[RackIndex(d, r)] != 0)
                out.push_back({"rack " + rack, "rack " + rack + " slots " + Num(map[RackIndex(d, r)])});
            for (int s = 0; s < kSlotsPerRack; ++s) {
                auto word = [&](int w) { return map[SlotIndex(d, r, s, w)]; };
                // A slot is skipped only when its module is the empty id and its four other words,
                // 1 to 4, are all zero.
                if (word(slot::Module) == kEmptyModuleId && word(1) == 0 && word(2) == 0 && word(3) == 0 &&
                    word(4) == 0)
                    continue;
                const std::string place = rack + "." + Num(static_cast<uint64_t>(s));
                out.push_back({"slot " + place, "slot " + place + " module " + Num(word(slot::Module)) + " di " +
                                                    MapValue('1', word(slot::DiscreteInput)) + " do " +
                                                    MapValue('0', word(slot::DiscreteOutput)) + " ai " +
                                                    MapValue('3', word(slot::AnalogInput)) + " ao " +
                                                    MapValue('4', word(slot::AnalogOutput))});
            }
        }
    }
}

// Splits the ladder code at kNetworkMark words: each network runs up to the next mark, and the
// first one starts at index 0 whatever its first word is. Words M a M b give the networks M a and
// M b.
void NetworkSection(const ProjectTables& t, bool lines, ProjectText& out)
{
    const std::vector<uint16_t>& words = t.ladderCode;
    size_t count = 0;
    for (size_t i = 0; i < words.size();) {
        size_t end = i + 1;
        while (end < words.size() && words[end] != kNetworkMark)
            ++end;
        NetworkText n;
        n.code.assign(words.begin() + static_cast<long>(i), words.begin() + static_cast<long>(end));
        if (auto it = t.networkComments.find(static_cast<uint32_t>(count)); it != t.networkComments.end())
            n.comment = "comment " + Quote(it->second);
        // Without lines, the network's text lines stay empty.
        if (lines)
            n.lines = NetworkLines(n.code, t.configTable);
        out.networks.push_back(std::move(n));
        ++count;
        i = end;
    }
    // Comments whose index has no network are written as stray lines, from index count upward.
    for (auto it = t.networkComments.lower_bound(static_cast<uint32_t>(count)); it != t.networkComments.end(); ++it) {
        const std::string key = "network-comment " + Num(it->first);
        out.strayNetworkComments.push_back({key, key + " " + Quote(it->second)});
    }
}

void CommentLines(const ProjectTables& t, std::vector<TextLine>& out)
{
    for (const auto& [reference, value] : t.referenceComments) {
        std::string key = "comment " + Quote(reference);
        std::string line = key + " " + Quote(value.comment) + " " + Quote(value.description);
        out.push_back({std::move(key), std::move(line)});
    }
}

void PageLines(const ProjectTables& t, std::vector<StatusPageText>& out)
{
    for (const auto& [name, page] : t.statusPages) {
        StatusPageText p;
        p.head = "page " + Quote(name);
        for (const auto& [key, item] : page) {
            // The key holds the row in its high half and the group in its low half, as PageLine
            // builds it.
            std::string itemKey = "item " + Num(key >> 16) + " " + Num(key & 0xFFFF);
            p.items.push_back({itemKey, itemKey + " " + Quote(item.reference) + " " + Num(item.format)});
        }
        out.push_back(std::move(p));
    }
}

void Append(std::string& out, std::string_view line, bool indent = false)
{
    if (indent)
        out += "  ";
    out += line;
    out.push_back('\n');
}

}  // namespace

// Gives the cell form when CellLines can produce it, otherwise one raw code line, which the reader
// also accepts.
std::vector<std::string> NetworkLines(const std::vector<uint16_t>& code, const ConfigTable& config)
{
    std::vector<std::string> lines;
    if (textform::CellLines(code, config, lines))
        return lines;
    return {CodeLine(code)};
}

ProjectText BuildProjectText(const ProjectTables& t, bool networkLines)
{
    ProjectText out;
    HeaderLines(t, out.header);
    ConfigLines(t, out.config);
    PulseLines(t, out.pulse);
    LatchLines(t, out.latch);
    MapLines(t.userMap, out.userMap);
    MapLines(t.systemMap, out.systemMap);
    NetworkSection(t, networkLines, out);
    CommentLines(t, out.referenceComments);
    PageLines(t, out.statusPages);
    return out;
}

// The estimate allows four bytes per line for the indent and newline, one per section break, and
// fixed amounts per network and page head; it only sizes the reserve.
std::string RenderProjectText(const ProjectText& p)
{
    // The size first, so the text is built in one piece of memory.
    size_t size = kTextFormatLine.size() + 64;
    auto count = [&size](const std::vector<TextLine>& lines) {
        for (const auto& l : lines)
            size += l.line.size() + 4;
        size += 1;
    };
    for (const auto* lines : {&p.header, &p.config, &p.pulse, &p.latch, &p.userMap, &p.systemMap,
                              &p.strayNetworkComments, &p.referenceComments})
        count(*lines);
    for (const auto& n : p.networks) {
        size += 20 + n.comment.size() + 3;
        for (const auto& l : n.lines)
            size += l.size() + 3;
    }
    for (const auto& page : p.statusPages) {
        size += page.head.size() + 2;
        count(page.items);
    }
    std::string out;
    out.reserve(size);
    Append(out, kTextFormatLine);
    // A plain section is left out when empty; otherwise it follows a blank line.
    auto section = [&](const std::vector<TextLine>& lines) {
        if (lines.empty())
            return;
        out.push_back('\n');
        for (const auto& l : lines)
            Append(out, l.line);
    };
    section(p.header);
    section(p.config);
    section(p.pulse);
    section(p.latch);
    // Map headings are always written, even with no lines under them, and their lines are indented
    // so the reader files them under that map.
    auto map = [&](const char* head, const std::vector<TextLine>& lines) {
        out.push_back('\n');
        Append(out, head);
        for (const auto& l : lines)
            Append(out, l.line, true);
    };
    map("map user", p.userMap);
    map("map system", p.systemMap);
    for (size_t i = 0; i < p.networks.size(); ++i) {
        const NetworkText& n = p.networks[i];
        out.push_back('\n');
        // Network headings are numbered from 0 in order, as NetworkHead requires.
        Append(out, "network " + Num(i));
        if (!n.comment.empty())
            Append(out, n.comment, true);
        for (const auto& l : n.lines)
            Append(out, l, true);
    }
    // Stray comments carry indexes past the last network, so the reader's per-network comments
    // never replace them.
    section(p.strayNetworkComments);
    section(p.referenceComments);
    for (const auto& page : p.statusPages) {
        out.push_back('\n');
        Append(out, page.head);
        for (const auto& item : page.items)
            Append(out, item.line, true);
    }
    return out;
}

// Uses BuildProjectText's default for network lines.
std::string ProjectToText(const ProjectTables& tables) { return RenderProjectText(BuildProjectText(tables)); }

}  // namespace korvex
