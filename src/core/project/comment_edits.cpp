/*
 * Turns edits of the comment list and the ladder dialogs into changes of the project's
 * reference-comment map. Reference texts are parsed with the open project's ranges, only coil,
 * discrete input, input and holding register, P and L kinds are accepted, and the key stored is
 * the text ParameterText writes back, not the typed text. The functions in comments:: work on a
 * bare map and report whether it changed; the public edits run them through ChangeComments, which
 * only tries DataLock and notifies after letting it go.
 */
#include "core/project/comment_edits.h"

#include <mutex>

#include "core/ladder/parameter_code.h"
#include "core/project/project_parameters.h"
#include "core/project/ui_notify.h"

namespace korvex {
namespace comments {
namespace {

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

std::optional<Parameter> AcceptedParameter(std::u16string_view text)
{
    auto p = ParseParameter(text);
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
    // An empty text from ParameterText is treated like an unaccepted reference, so the map never
    // gets an empty key from here.
    std::u16string key = ParameterText(p->kind, p->value);
    if (key.empty())
        return std::nullopt;
    return key;
}

std::optional<std::vector<std::u16string>> RangeKeys(std::u16string_view text)
{
    // Only the first dash splits the text; both ends must be accepted, of one kind and in
    // ascending order, and the result has one key per value from first to last.
    const size_t dash = text.find(u'-');
    if (dash == std::u16string_view::npos)
        return std::nullopt;
    auto first = AcceptedParameter(text.substr(0, dash));
    auto last = AcceptedParameter(text.substr(dash + 1));
    if (!first || !last || first->kind != last->kind || last->value < first->value)
        return std::nullopt;
    std::vector<std::u16string> keys;
    // One value without a text fails the whole range, so a range is never applied in part.
    for (uint32_t v = first->value; v <= last->value; ++v) {
        std::u16string key = ParameterText(first->kind, v);
        if (key.empty())
            return std::nullopt;
        keys.push_back(std::move(key));
    }
    return keys;
}

bool ApplyReference(CommentMap& map, const std::u16string& old, std::u16string_view text)
{
    // An emptied Reference cell deletes: when old is itself a range text, each of its keys goes,
    // otherwise old is erased as stored.
    if (text.empty()) {
        if (auto keys = RangeKeys(old)) {
            bool changed = false;
            // The erase comes before ||, so it runs for every key even after one has already
            // changed the map.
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
        // Renaming moves the entry of old, texts and all, to the new key; when old has no entry,
        // as on the add row, an empty entry is created instead.
        auto it = map.find(old);
        if (it != map.end()) {
            // Retyping the reference a row already has is no change.
            if (*key == old)
                return false;
            ReferenceComment moved = std::move(it->second);
            map.erase(it);
            map.emplace(*key, std::move(moved));  // an existing key keeps its own texts
            return true;
        }
        // Naming a key that already exists leaves that entry as it is and reports no change.
        return map.emplace(*key, ReferenceComment{}).second;
    }
    auto keys = RangeKeys(text);
    if (!keys)
        return false;
    bool changed = false;
    // Each key of the range gets an entry, created when missing and with any existing texts
    // blanked.
    for (const auto& k : *keys) {
        ReferenceComment& entry = map[k];
        // changed is worked out before the entry is cleared; once it is true the comparison is
        // skipped.
        changed = changed || !(entry == ReferenceComment{});
        entry = {};
    }
    return changed || !keys->empty();
}

bool ApplyText(CommentMap& map, const std::u16string& reference, int column, std::u16string_view text)
{
    auto it = map.find(reference);
    // Unknown references and any column other than 2 and 3 change nothing.
    if (it == map.end() || (column != 2 && column != 3))
        return false;
    std::u16string& field = column == 2 ? it->second.comment : it->second.description;
    // Equal text returns false, so an unchanged cell sends no CommentChanged and does not mark the
    // project modified.
    if (field == text)
        return false;
    field = text;
    return true;
}

bool StoreComment(CommentMap& map, const std::u16string& reference, std::u16string_view comment)
{
    auto it = map.find(reference);
    if (!comment.empty()) {
        if (it == map.end()) {
            map.emplace(reference, ReferenceComment{std::u16string(comment), {}});
            return true;
        }
        if (it->second.comment == comment)
            return false;
        it->second.comment = comment;
        return true;
    }
    // An emptied comment drops the whole entry, but an entry that only
    // carries a description was never touched by the dialog.
    if (it == map.end() || it->second.comment.empty())
        return false;
    map.erase(it);
    return true;
}

}  // namespace comments

namespace {

// Runs `change` on the comment map under the lock if the lock is free now;
// sends `code` after letting go of it.
template <class F>
EditResult ChangeComments(NotifyCode code, F&& change)
{
    bool changed = false;
    {
        // The lock is only tried: if another thread holds it the edit returns Busy at once, and
        // the map is touched only while the lock is held.
        std::unique_lock lock(DataLock(), std::try_to_lock);
        if (!lock.owns_lock())
            return EditResult::Busy;
        changed = change(Project().referenceComments);
    }
    // UiNotify runs after the lock scope has ended, because delivering a notification may block on
    // the UI thread.
    if (changed)
        UiNotify(code);
    return EditResult::Of(changed);
}

}  // namespace

EditResult EditCommentReference(const std::u16string& old, std::u16string_view text)
{
    return ChangeComments(NotifyCode::CommentChanged,
                          [&](comments::CommentMap& map) { return comments::ApplyReference(map, old, text); });
}

EditResult EditCommentText(const std::u16string& reference, int column, std::u16string_view text)
{
    return ChangeComments(NotifyCode::CommentChanged,
                          [&](comments::CommentMap& map) { return comments::ApplyText(map, reference, column, text); });
}

EditResult StoreDialogComments(const std::vector<std::pair<std::u16string, std::u16string>>& comments)
{
    return ChangeComments(NotifyCode::DialogCommentChanged, [&](comments::CommentMap& map) {
        bool changed = false;
        // StoreComment comes before ||, so every pair is stored even after an earlier one has
        // changed the map.
        for (const auto& [reference, comment] : comments)
            changed = comments::StoreComment(map, reference, comment) || changed;
        return changed;
    });
}

}  // namespace korvex
