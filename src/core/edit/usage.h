#pragma once
// Where the program uses each reference: the texts that name an element and
// a location, the usage index behind the reference usage pane, and the
// search with its stepping that find and replace walks through.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ladder/model.h"

namespace korvex {

struct ProjectData;

// A"Open Contact", O"Coil", ...; empty for kinds without a text.
std::u16string ElementText(const Cell& cell);
// F"name" of the block's catalogue entry; empty when the code has none.
std::u16string FunctionText(const Cell& cell);
// "NETWORK n  X x  Y y  NODE k  ".
std::u16string LocationText(LadderLocation location);
// The inverse; nullopt when a label is missing or a number does not read.
std::optional<LadderLocation> ParseLocationText(std::u16string_view text);

struct UsageEntry {
    std::u16string referenceText;
    int16_t coilCount = -1;  // -1 unless a coil reference inside the table; search results keep their status here
    int16_t latched = -1;    // -1 in the same cases, else 0 or 1
    std::u16string elementText;
    std::u16string locationText;
    std::u16string comment;
    bool operator==(const UsageEntry&) const = default;
};

// Ordered by kind (unsigned, bit 31 marking block parameters), then number.
struct UsageKey {
    uint16_t number = 0;
    uint32_t kind = 0;
    std::strong_ordering operator<=>(const UsageKey& o) const
    {
        if (auto c = kind <=> o.kind; c != 0)
            return c;
        return number <=> o.number;
    }
    bool operator==(const UsageKey&) const = default;
};

inline constexpr uint32_t kParameterUse = 0x80000000u;

// Entries with the same key stay in scan order (a multimap inserts equal keys last).
using UsageIndex = std::multimap<UsageKey, UsageEntry>;

// The process-wide index shown by the reference usage panes.
UsageIndex& Usage();
// Rebuilds the process-wide index from Project().
void BuildUsageIndex();
// Rebuilds `index` from the program of `project`.
void BuildUsageIndex(UsageIndex& index, const ProjectData& project);

// The lowest number of a data reference kind (coil or discrete input) that
// no contact, coil or block parameter of the program names, inside the
// configured range (a block names coils and inputs a word of sixteen at a
// time); nullopt when every number is taken or the kind has none.
// The element dialog proposes it, so a row of new contacts needs no typing.
std::optional<Reference> NextFreeReference(const ProjectData& project, ReferenceKind kind);

// Element filter bits of a search.
namespace find {
inline constexpr uint32_t OpenContact = 1u << 1;
inline constexpr uint32_t CloseContact = 1u << 2;
inline constexpr uint32_t Coil = 1u << 3;
inline constexpr uint32_t SetCoil = 1u << 4;
inline constexpr uint32_t ResetCoil = 1u << 5;
inline constexpr uint32_t UpPulseCoil = 1u << 6;
inline constexpr uint32_t DownPulseCoil = 1u << 7;
inline constexpr uint32_t FunctionBlock = 1u << 8;
inline constexpr uint32_t All = 0x1FE;
}  // namespace find

// The filter bit of an element kind, 0 for kinds a search never looks at.
uint32_t FilterBit(ElementKind kind);

struct SearchResult {
    LadderLocation location = 0;
    UsageEntry entry;
};

struct SearchRequest {
    std::u16string findText;
    uint32_t filter = find::All;
    int32_t first = -1;  // networks first .. end - 1; -1 does not limit
    int32_t end = -1;
    std::vector<SearchResult> results;
    // The current result: an index into results, or results.size() for none.
    size_t current = 0;

    bool HasCurrent() const { return current < results.size(); }
};

// The process-wide request of the find and replace pane.
SearchRequest& CurrentSearch();

// Fills the results from the program of `project` (Project() by default);
// the current result becomes none.
void Search(SearchRequest& request);
void Search(SearchRequest& request, const ProjectData& project);

// The ordering key of a location: the row replaced by (row + node) & 15, no node.
uint32_t PositionKey(LadderLocation location);

// Current result from the editor's cursor location.
void SeekForward(SearchRequest& request, LadderLocation cursor);
void SeekBackward(SearchRequest& request, LadderLocation cursor);

// Stores `mark` (unless -1) into the current result's coilCount, then moves
// on, wrapping, to the next result whose coilCount is -1 or back to where it started.
void NextResult(SearchRequest& request, int16_t mark);
void PreviousResult(SearchRequest& request, int16_t mark);

}  // namespace korvex
