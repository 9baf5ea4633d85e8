/*
 * Wraps the page functions of status_pages.h for the pane. Each edit runs through ChangePages,
 * which takes DataLock without waiting and applies the change to the project. When something
 * changed, it sends StatusPagesChanged once the lock is released. The page commands also report
 * which page index the pane should select afterwards.
 */
#include "core/link/status_page_edits.h"

#include <mutex>
#include <string>

#include "core/link/status_pages.h"
#include "core/project/project_data.h"
#include "core/project/ui_notify.h"

namespace korvex {
namespace {

// Runs `change` on the project's pages under the lock if the lock is free
// now; sends the notification after letting go of it.
template <class F>
EditResult ChangePages(F&& change)
{
    bool changed = false;
    {
        std::unique_lock lock(DataLock(), std::try_to_lock);
        // If another holder has the lock, the result is Busy at once, so the pane is never
        // blocked.
        if (!lock.owns_lock())
            return EditResult::Busy;
        changed = change(Project());
    }
    // The notification goes out only after the lock is released, so nothing it runs happens while
    // DataLock is held.
    if (changed)
        UiNotify(NotifyCode::StatusPagesChanged);
    return EditResult::Of(changed);
}

// The cell edits work on the named page with the configured reference ranges.
template <class F>
EditResult ChangePage(std::u16string_view pageName, F&& change)
{
    return ChangePages([&](ProjectData& p) {
        auto it = p.statusPages.find(std::u16string(pageName));
        // An unknown page name yields false, and so Unchanged. The reference ranges come from the
        // project's configuration table at the moment of the edit.
        return it != p.statusPages.end() && change(it->second, ReferenceRanges::From(p.configTable));
    });
}

}  // namespace

StatusPageEdit InsertProjectStatusPage(std::u16string_view name, int selected)
{
    StatusPageEdit edit{EditResult::Unchanged, selected};
    edit.result = ChangePages([&](ProjectData& p) {
        const auto index = InsertStatusPage(p.statusPages, name);
        // Only a successful insert moves the selection, to the new page's index.
        if (index)
            edit.selected = *index;
        return index.has_value();
    });
    return edit;
}

StatusPageEdit DeleteProjectStatusPage(int selected)
{
    StatusPageEdit edit{EditResult::Unchanged, selected};
    edit.result = ChangePages([&](ProjectData& p) {
        const size_t before = p.statusPages.size();
        // DeleteStatusPage returns the selection clamped to the remaining pages; comparing sizes
        // tells whether a page was really removed.
        edit.selected = DeleteStatusPage(p.statusPages, selected);
        return p.statusPages.size() != before;
    });
    return edit;
}

StatusPageEdit RenameProjectStatusPage(int selected, std::u16string_view name)
{
    StatusPageEdit edit{EditResult::Unchanged, selected};
    edit.result = ChangePages([&](ProjectData& p) {
        const auto index = RenameStatusPage(p.statusPages, selected, name);
        if (index)
            edit.selected = *index;
        return index.has_value();
    });
    return edit;
}

EditResult EditStatusReference(std::u16string_view pageName, int row, int group, std::u16string_view text)
{
    return ChangePage(pageName, [&](StatusPage& page, const ReferenceRanges& ranges) {
        return EditStatusReference(page, row, group, text, ranges);
    });
}

EditResult SetStatusFormat(std::u16string_view pageName, int row, int group, int format)
{
    return ChangePage(pageName, [&](StatusPage& page, const ReferenceRanges& ranges) {
        return SetStatusFormat(page, row, group, format, ranges);
    });
}

}  // namespace korvex
