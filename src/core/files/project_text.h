#pragma once
// The text form of a project, for version control and review: every table
// of the project file as readable lines (configuration words by name, the
// I/O maps, latch coils, every network as its cells, reference comments,
// status pages), UTF-8, one item a line. Reading the text back gives the
// very tables that were written, so the project file it makes is byte for
// byte the one it came from. docs/text-format.md describes the lines.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/project/project_data.h"

namespace korvex {

// One keyed item of a section: `key` names what the line is about (the
// diff pairs lines by it), `line` is the line as the text shows it.
struct TextLine {
    std::string key;
    std::string line;
    bool operator==(const TextLine&) const = default;
};

// A network as the text shows it: its code words (what the PLC runs), its
// comment line (empty when the project keeps no comment for it) and its
// lines: the cells, or one "code" line when the cells cannot say it exactly.
struct NetworkText {
    std::vector<uint16_t> code;
    std::string comment;
    std::vector<std::string> lines;
};

struct StatusPageText {
    std::string head;               // page "NAME"
    std::vector<TextLine> items;    // keyed by row and group
};

// The whole project, section by section, in the order the text writes them.
struct ProjectText {
    std::vector<TextLine> header;
    std::vector<TextLine> config;
    std::vector<TextLine> pulse;
    std::vector<TextLine> latch;
    std::vector<TextLine> userMap;
    std::vector<TextLine> systemMap;
    std::vector<NetworkText> networks;
    std::vector<TextLine> strayNetworkComments;  // kept for numbers past the last network
    std::vector<TextLine> referenceComments;
    std::vector<StatusPageText> statusPages;
};

// The first line of every text.
inline constexpr std::string_view kTextFormatLine = "format korvex-project 1";

// The sections of `tables`. Function blocks are named from the loaded
// catalogue. Without `networkLines` the networks carry only their code and
// comment (what a comparison needs to line them up).
ProjectText BuildProjectText(const ProjectTables& tables, bool networkLines = true);
std::string RenderProjectText(const ProjectText& text);
// Both at once: the text `korvex-cli export` writes.
std::string ProjectToText(const ProjectTables& tables);

// Bounds far above any real project (whose longest line, the code of a
// full memory, is about 330 KB), so that a damaged or hostile text is
// refused before it takes memory and time out of proportion.
inline constexpr size_t kProjectTextLimit = 64u << 20;
inline constexpr size_t kProjectTextLineLimit = 1u << 20;

// Reads a text back into tables (Modified false, no FilePath). A damaged
// text throws ErrorText "Line N: expected ...", naming the first bad line;
// a text over kProjectTextLimit bytes throws msg::TextTooLarge.
ProjectTables ProjectFromText(std::string_view text);

// The lines of one network's cells, or its "code" line (as NetworkText.lines).
std::vector<std::string> NetworkLines(const std::vector<uint16_t>& code, const ConfigTable& config);

}  // namespace korvex
