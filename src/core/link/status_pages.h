#pragma once
// The status information pages: named pages of 16 rows by three column
// groups, each cell naming a reference and the display format of its value.
// Pages are kept in name order (the project's map); the pane's selected page
// is an index into that order.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/ladder/model.h"
#include "core/ladder/parameter_code.h"
#include "core/project/project_data.h"

namespace korvex {

using StatusPages = std::map<std::u16string, StatusPage>;

inline constexpr int kStatusRows = 16;
inline constexpr int kStatusGroups = 3;
// Insert Page adds pages only below this count; a file may bring more.
inline constexpr size_t kMaxInsertedPages = 8;

constexpr uint32_t StatusCellKey(int row, int group)
{
    return static_cast<uint32_t>(row) << 16 | static_cast<uint32_t>(group);
}

// --- pages ------------------------------------------------------------------

// The page name at an index of the name order; nullptr when out of range.
const std::u16string* StatusPageName(const StatusPages& pages, int index);
int StatusPageIndex(const StatusPages& pages, std::u16string_view name);

// A name a new or renamed page may take: not empty and not used by any page.
bool StatusPageNameFree(const StatusPages& pages, std::u16string_view name);

// What the page commands may do, from the page count and the selection.
// Every command is off while the pane is hidden or a command-mode operation runs.
struct StatusPageCommandState {
    bool deletePage = false;
    bool insertPage = false;
    bool moveToPrior = false;
    bool moveToNext = false;
    bool editPageName = false;
};
StatusPageCommandState StatusPageCommands(size_t pageCount, int selected, bool paneVisible, bool commandActive);

// Adds an empty page; returns its index, nullopt (nothing changed) at 8 pages
// or when the name is not free.
std::optional<int> InsertStatusPage(StatusPages& pages, std::u16string_view name);
// Removes the page at `selected`; returns the index to select afterwards
// (the last page when the index no longer exists, -1 with no page left).
int DeleteStatusPage(StatusPages& pages, int selected);
// Gives the page at `selected` a new name, keeping its cells; returns the
// page's new index, nullopt (nothing changed) when the name is not free or
// nothing is selected.
std::optional<int> RenameStatusPage(StatusPages& pages, int selected, std::u16string_view name);

// --- cells ------------------------------------------------------------------

// The kinds a status cell may name: 0xxxx, 1xxxx, 3xxxx, 4xxxx and P.
bool IsStatusKind(ReferenceKind kind);
bool IsBitKind(ReferenceKind kind);
// A reference text of those kinds within the configured counts.
std::optional<Parameter> ParseStatusReference(std::u16string_view text, const ReferenceRanges& ranges);

// Applies a typed Reference cell text at (row, group): empty removes the cell,
// "40001-40020" fills the rows downward, a single reference sets the cell
// (keeping its format when the kind stays). True when the project-changed
// notification is due (something stored or removed); false when the text
// was refused or found no cell to remove, and nothing changed.
bool EditStatusReference(StatusPage& page, int row, int group, std::u16string_view text,
                         const ReferenceRanges& ranges);
// Stores a display format for a register cell; false when the cell is
// missing, names a bit or the format does not exist.
bool SetStatusFormat(StatusPage& page, int row, int group, int format, const ReferenceRanges& ranges);

}  // namespace korvex
