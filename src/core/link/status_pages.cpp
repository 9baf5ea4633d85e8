/*
 * Holds the rules for status pages: a collection of named pages, each a map from a grid cell key
 * to a reference text and a display format. Pages are addressed by index, their position in the
 * collection's iteration order, so the name functions translate between index and name and
 * recompute the index after every insert or rename. Cell edits parse reference texts with
 * ParseParameter against the configured ranges, accept only status kinds, and store the normalized
 * text from ParameterText. The last two functions run those edits on the project under DataLock.
 */
#include "core/link/status_pages.h"

#include <iterator>
#include <mutex>

#include "core/common/ui_notify.h"
#include "core/ladder/parameter_code.h"
#include "core/link/display_format.h"

namespace korvex {
namespace {

bool InGrid(int row, int group) { return row >= 0 && row < kStatusRows && group >= 0 && group < kStatusGroups; }

}  // namespace

const std::u16string* StatusPageName(const StatusPages& pages, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= pages.size())
        return nullptr;
    // Indexes are positions, so the page is reached by walking from begin(); the range check above
    // keeps std::next within the collection.
    return &std::next(pages.begin(), index)->first;
}

int StatusPageIndex(const StatusPages& pages, std::u16string_view name)
{
    auto it = pages.find(std::u16string(name));
    return it == pages.end() ? -1 : static_cast<int>(std::distance(pages.begin(), it));
}

bool StatusPageNameFree(const StatusPages& pages, std::u16string_view name)
{
    return !name.empty() && pages.find(std::u16string(name)) == pages.end();
}

StatusPageCommandState StatusPageCommands(size_t pageCount, int selected, bool paneVisible, bool commandActive)
{
    StatusPageCommandState s;
    // With the pane hidden or a link command running, every command stays off.
    if (!paneVisible || commandActive)
        return s;
    s.deletePage = pageCount > 0;
    s.insertPage = pageCount < kMaxInsertedPages;
    s.moveToPrior = selected > 0;
    // Moving to the next page needs a page after the selected one: with 3 pages, selected 1 allows
    // it and selected 2 does not.
    s.moveToNext = selected >= 0 && static_cast<size_t>(selected) + 1 < pageCount;
    s.editPageName = true;
    return s;
}

std::optional<int> InsertStatusPage(StatusPages& pages, std::u16string_view name)
{
    if (pages.size() >= kMaxInsertedPages || !StatusPageNameFree(pages, name))
        return std::nullopt;
    pages.emplace(std::u16string(name), StatusPage{});
    // The index is looked up after insertion, because the new page may sit anywhere in the order.
    return StatusPageIndex(pages, name);
}

int DeleteStatusPage(StatusPages& pages, int selected)
{
    if (const std::u16string* name = StatusPageName(pages, selected))
        pages.erase(*name);
    // The selection is clamped to the last page: deleting index 2 of 3 pages selects 1, and
    // deleting the only page gives -1.
    if (selected >= static_cast<int>(pages.size()))
        selected = static_cast<int>(pages.size()) - 1;
    return selected;
}

std::optional<int> RenameStatusPage(StatusPages& pages, int selected, std::u16string_view name)
{
    const std::u16string* old = StatusPageName(pages, selected);
    if (!old || !StatusPageNameFree(pages, name))
        return std::nullopt;
    // extract and insert move the node, keeping its cells under the new key. A name already in use
    // was refused above, so the insert cannot fail.
    auto node = pages.extract(*old);
    node.key() = std::u16string(name);
    pages.insert(std::move(node));
    return StatusPageIndex(pages, name);
}

bool IsStatusKind(ReferenceKind k)
{
    return k == ReferenceKind::Coil || k == ReferenceKind::DiscreteInput || k == ReferenceKind::InputRegister ||
           k == ReferenceKind::HoldingRegister || k == ReferenceKind::PNumber;
}

bool IsBitKind(ReferenceKind k) { return k == ReferenceKind::Coil || k == ReferenceKind::DiscreteInput; }

std::optional<Parameter> ParseStatusReference(std::u16string_view text, const ReferenceRanges& ranges)
{
    auto p = ParseParameter(text, ranges);
    if (!p || !IsStatusKind(p->kind))
        return std::nullopt;
    return p;
}

bool EditStatusReference(StatusPage& page, int row, int group, std::u16string_view text,
                         const ReferenceRanges& ranges)
{
    if (!InGrid(row, group))
        return false;
    const uint32_t key = StatusCellKey(row, group);
    if (text.empty())
        return page.erase(key) > 0;  // clearing an empty cell changes nothing
    // Any dash makes the text a range. Both ends must parse to the same kind, with the first value
    // not above the last.
    if (const size_t dash = text.find(u'-'); dash != std::u16string_view::npos) {
        const auto first = ParseStatusReference(text.substr(0, dash), ranges);
        const auto last = ParseStatusReference(text.substr(dash + 1), ranges);
        if (!first || !last || first->kind != last->kind || first->value > last->value)
            return false;
        uint32_t value = first->value;
        // A range fills successive rows of the same group, starting at `row`, one value each, and
        // stops at the last row or the last value. For example, row 5 with values 10 to 12 fills
        // rows 5, 6 and 7. Each cell written gets format 0.
        for (int r = row; r < kStatusRows && value <= last->value; ++r, ++value)
            page[StatusCellKey(r, group)] = {ParameterText(first->kind, value, ranges), 0};
        return true;
    }
    const auto ref = ParseStatusReference(text, ranges);
    if (!ref)
        return false;
    std::u16string shown = ParameterText(ref->kind, ref->value, ranges);
    auto it = page.find(key);
    if (it != page.end()) {
        const auto held = ParseParameter(it->second.reference, ranges);
        // A cell that already held a reference of the same kind keeps its format; otherwise the
        // cell is written with format 0.
        if (held && held->kind == ref->kind) {
            it->second.reference = std::move(shown);
            return true;
        }
    }
    page[key] = {std::move(shown), 0};
    return true;
}

bool SetStatusFormat(StatusPage& page, int row, int group, int format, const ReferenceRanges& ranges)
{
    auto it = page.find(StatusCellKey(row, group));
    if (it == page.end() || format < 0 || format >= kDisplayFormatCount)
        return false;
    const auto ref = ParseStatusReference(it->second.reference, ranges);
    // Coils and discrete inputs are single bits and take no format. The cell must also exist, and
    // the format must be below kDisplayFormatCount.
    if (!ref || IsBitKind(ref->kind))
        return false;
    it->second.format = static_cast<uint8_t>(format);
    return true;
}

bool EditStatusReference(std::u16string_view pageName, int row, int group, std::u16string_view text)
{
    bool due = false;
    {
        // This waits for DataLock to be free. The notification is sent only after the lock is
        // released, and only when the cell changed.
        std::lock_guard lock(DataLock());
        auto it = Project().statusPages.find(std::u16string(pageName));
        if (it == Project().statusPages.end())
            return false;
        due = EditStatusReference(it->second, row, group, text, ReferenceRanges::From(Project().configTable));
    }
    if (due)
        UiNotify(NotifyCode::StatusPagesChanged);
    return due;
}

bool SetStatusFormat(std::u16string_view pageName, int row, int group, int format)
{
    bool done = false;
    {
        std::lock_guard lock(DataLock());
        auto it = Project().statusPages.find(std::u16string(pageName));
        if (it == Project().statusPages.end())
            return false;
        done = SetStatusFormat(it->second, row, group, format, ReferenceRanges::From(Project().configTable));
    }
    if (done)
        UiNotify(NotifyCode::StatusPagesChanged);
    return done;
}

}  // namespace korvex
