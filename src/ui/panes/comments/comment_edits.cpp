/*
 * Applies edits to a map of reference comments, keyed by canonical reference text. Only coil,
 * input, register, P and L references are accepted. A reference is parsed and re-rendered, so
 * differently written forms of the same reference share one key. Text with a dash names a range of
 * one kind, expanded to one key per value. ApplyReference adds, renames, clears or removes
 * entries, and ApplyText changes a comment or description. Both return whether the map changed.
 */
#include "ui/panes/comments/comment_edits.h"

#include "core/ladder/parameter_code.h"
#include "core/project/project_parameters.h"

namespace comments {
namespace {

using korvex::ReferenceKind;

// Every other reference kind is refused, so it never becomes a key.
bool Accepted(ReferenceKind kind)
{
    switch (kind) {
    case ReferenceKind::Coil:
    case ReferenceKind::DiscreteInput:
    case ReferenceKind::InputRegister:
    case ReferenceKind::HoldingRegister:
    case ReferenceKind::PNumber:
    case ReferenceKind::LNumber: return true;
    default: return false;
    }
}

std::optional<korvex::Parameter> AcceptedParameter(std::u16string_view text)
{
    auto p = korvex::ParseParameter(text);
    if (!p || !Accepted(p->kind))
        return std::nullopt;
    return p;
}

}  // namespace

std::optional<std::u16string> CanonicalKey(std::u16string_view text)
{
    auto p = AcceptedParameter(text);
    if (!p)
        return std::nullopt;
    // An empty rendering is treated as unusable, not as a key.
    std::u16string key = korvex::ParameterText(p->kind, p->value);
    if (key.empty())
        return std::nullopt;
    return key;
}

std::optional<std::vector<std::u16string>> RangeKeys(std::u16string_view text)
{
    const size_t dash = text.find(u'-');
    if (dash == std::u16string_view::npos)
        return std::nullopt;
    auto first = AcceptedParameter(text.substr(0, dash));
    auto last = AcceptedParameter(text.substr(dash + 1));
    // Both ends must parse to the same kind with the last not below the first. For example, values
    // 5 and 7 expand to three keys.
    if (!first || !last || first->kind != last->kind || last->value < first->value)
        return std::nullopt;
    std::vector<std::u16string> keys;
    for (uint32_t v = first->value; v <= last->value; ++v) {
        std::u16string key = korvex::ParameterText(first->kind, v);
        // If any value in the range cannot be rendered, the whole range is refused.
        if (key.empty())
            return std::nullopt;
        keys.push_back(std::move(key));
    }
    return keys;
}

bool ApplyReference(CommentMap& map, const std::u16string& old, std::u16string_view text)
{
    // Empty text deletes the old row. If the old key is a range, each of its keys is erased and
    // the result reports whether any was present.
    if (text.empty()) {
        if (auto keys = RangeKeys(old)) {
            bool changed = false;
            for (const auto& k : *keys)
                changed = map.erase(k) > 0 || changed;
            return changed;
        }
        return map.erase(old) > 0;
    }
    if (text.find(u'-') == std::u16string_view::npos) {
        auto key = CanonicalKey(text);
        if (!key)
            return false;
        auto it = map.find(old);
        // An existing entry is renamed with its texts. If the new key equals the old one, nothing
        // changes.
        if (it != map.end()) {
            if (*key == old)
                return false;
            korvex::ReferenceComment moved = std::move(it->second);
            map.erase(it);
            map.emplace(*key, std::move(moved));  // an existing key keeps its own texts
            return true;
        }
        // When the old key is absent, an empty entry is added. The result is false when the key
        // already exists.
        return map.emplace(*key, korvex::ReferenceComment{}).second;
    }
    auto keys = RangeKeys(text);
    if (!keys)
        return false;
    bool changed = false;
    for (const auto& k : *keys) {
        // operator[] creates missing keys. Existing entries in the range have their texts cleared.
        korvex::ReferenceComment& entry = map[k];
        changed = changed || !(entry == korvex::ReferenceComment{});
        entry = {};
    }
    return changed || !keys->empty();
}

bool ApplyText(CommentMap& map, const std::u16string& reference, int column, std::u16string_view text)
{
    auto it = map.find(reference);
    // Column 2 is the comment and column 3 the description. Any other column, or an unknown
    // reference, changes nothing.
    if (it == map.end() || (column != 2 && column != 3))
        return false;
    std::u16string& field = column == 2 ? it->second.comment : it->second.description;
    // Setting the same text again reports no change.
    if (field == text)
        return false;
    field = text;
    return true;
}

}  // namespace comments
