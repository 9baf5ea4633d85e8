#pragma once
// What an edited cell of the reference comment list does to the comment
// map: renaming, creating and deleting entries, ranges of references, and
// the comment and description texts. Plain functions over the map, so the
// list and the tests share them.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/project/project_data.h"

namespace comments {

using CommentMap = std::map<std::u16string, korvex::ReferenceComment>;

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

}  // namespace comments
