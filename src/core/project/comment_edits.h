#pragma once
// The reference comments: what an edited cell of the comment list does to
// the comment map (renaming, creating and deleting entries, ranges of
// references, the comment and description texts), and the edits the comment
// list and the ladder dialogs make to the project's comments.
//
// The project edits take the project lock only if it is free now (Busy
// otherwise, nothing changed) and, when something changed, send their
// notification, which marks the project modified. Comments keep no undo
// history.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/common/edit_result.h"
#include "core/project/project_data.h"

namespace korvex {
namespace comments {

using CommentMap = std::map<std::u16string, ReferenceComment>;

// The canonical text of a reference the comment map accepts as a key
// (coils, discrete inputs, input and holding registers, P and L numbers).
std::optional<std::u16string> CanonicalKey(std::u16string_view text);

// The references of "first-last" (same accepted kind, first <= last), in order.
std::optional<std::vector<std::u16string>> RangeKeys(std::u16string_view text);

// Applies a new Reference text to the row whose reference is `old` (empty
// for the "Add Comment Here" row). True when the map changed.
bool ApplyReference(CommentMap& map, const std::u16string& old, std::u16string_view text);
// Column 2 comment, 3 description; only on an existing entry.
bool ApplyText(CommentMap& map, const std::u16string& reference, int column, std::u16string_view text);
// The comment a ladder dialog gives a reference: a new entry, a changed
// comment, or (emptied) the entry dropped unless it only carries a description.
bool StoreComment(CommentMap& map, const std::u16string& reference, std::u16string_view comment);

}  // namespace comments

// The comment list's edits (see ApplyReference and ApplyText): send CommentChanged.
EditResult EditCommentReference(const std::u16string& old, std::u16string_view text);
EditResult EditCommentText(const std::u16string& reference, int column, std::u16string_view text);

// A ladder dialog's comments, reference and comment, stored together: one
// DialogCommentChanged when any of them changed.
EditResult StoreDialogComments(const std::vector<std::pair<std::u16string, std::u16string>>& comments);

}  // namespace korvex
