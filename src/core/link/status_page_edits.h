#pragma once
// The edits the status pages pane makes to the project's pages. Each takes
// the project lock only if it is free now (Busy otherwise, nothing changed),
// makes its change and, when something changed, sends StatusPagesChanged,
// which marks the project modified. The pages keep no undo history.

#include <string_view>

#include "core/common/edit_result.h"

namespace korvex {

// A page command's outcome and the page index the pane selects afterwards
// (the index it had when nothing changed).
struct StatusPageEdit {
    EditResult result = EditResult::Unchanged;
    int selected = -1;
};

// Adds an empty page named `name`: Unchanged at the page limit or when the
// name is taken.
StatusPageEdit InsertProjectStatusPage(std::u16string_view name, int selected);
// Removes the page at `selected`.
StatusPageEdit DeleteProjectStatusPage(int selected);
// Renames the page at `selected`, keeping its cells: Unchanged when the name
// is taken or nothing is selected.
StatusPageEdit RenameProjectStatusPage(int selected, std::u16string_view name);

// A typed Reference cell text or a chosen display format, on the project's
// page of that name (see the page functions in status_pages.h).
EditResult EditStatusReference(std::u16string_view pageName, int row, int group, std::u16string_view text);
EditResult SetStatusFormat(std::u16string_view pageName, int row, int group, int format);

}  // namespace korvex
