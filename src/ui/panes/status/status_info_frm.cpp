/*
 * Builds the status pane: a tab bar of the project's status pages, the page list control, and a
 * trend chart under it in a vertical splitter. Page changes, page edits and project reloads all
 * end in RebuildTabs, which rereads the page names, clamps selected_ into range, reselects the tab
 * and hands the list and the chart the chosen page. Page commands come from the pane menu and from
 * the list's page-step callback, and both go through OnCommand, which checks CommandUpdate first.
 * chosen_ maps a page name to the cells picked for the trend; TrendRows reads it, and a rename
 * moves its entry to the new name.
 */
#include "ui/panes/status/status_info_frm.h"

#include <QDateTime>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QSplitter>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/common/language.h"
#include "core/common/link_state.h"
#include "core/link/monitor_cache.h"
#include "core/link/status_page_edits.h"
#include "core/link/status_pages.h"
#include "core/project/project_data.h"
#include "core/project/ui_notify.h"
#include "ui/base/command_ids.h"
#include "ui/base/project_access.h"
#include "ui/base/ui_font.h"
#include "ui/base/ui_text.h"
#include "ui/panes/status/status_info_ctrl.h"
#include "ui/panes/status/status_page_name_dlg.h"
#include "ui/panes/status/status_trend_view.h"
#include "ui/widgets/pane_scroller.h"

namespace {

// One entry of the pane menu: the command offset and its label in both languages, picked by Lang
// when the menu is built.
struct PageCommand {
    int offset;
    const char16_t* english;
    const char16_t* chinese;
};
// The order in which ShowMenu adds the page commands.
const PageCommand kPageCommands[] = {
    {statuscmd::DeletePage, u"Delete Page", u"删除页"},
    {statuscmd::InsertPage, u"Insert Page", u"插入页"},
    {statuscmd::MoveToPrior, u"Move To Prior", u"上一页"},
    {statuscmd::MoveToNext, u"Move To Next", u"下一页"},
    {statuscmd::EditPageName, u"Edit Page Name", u"编辑页名称"},
};

// Returns the page-command offset of an id, or 0 for any offset outside DeletePage..EditPageName,
// so callers treat 0 as not a page command; e.g. offset 603 stays 603 (MoveToPrior), offset 600
// gives 0.
int PageOffset(int id)
{
    const int offset = cmd::Offset(id);
    return offset >= statuscmd::DeletePage && offset <= statuscmd::EditPageName ? offset : 0;
}

// The page names in order, read without waiting for a worker that holds the project.
std::optional<std::vector<std::u16string>> PageNames()
{
    const projectaccess::ProjectAccess access(projectaccess::Mode::OrForeignCall);
    // No access gives nullopt rather than an empty list, so RebuildTabs can leave the tabs as they
    // are instead of clearing them.
    if (!access)
        return std::nullopt;
    std::vector<std::u16string> names;
    // Tab indices follow this iteration order, so selected_ indexes both the tab bar and this
    // vector.
    for (const auto& [name, page] : korvex::Project().statusPages)
        names.push_back(name);
    return names;
}

// The page to select after a page edit; the busy message when it was refused.
int Report(const korvex::StatusPageEdit& edit)
{
    projectaccess::Report(edit.result);
    // OnCommand assigns this index to selected_ whether or not the edit was refused.
    return edit.selected;
}

}  // namespace

// Builds the widgets, wires the tab bar, the trend button and the list's callbacks, and then fills
// the tabs.
CFormStatusInfoFrm::CFormStatusInfoFrm(QWidget* parent) : CPaneForm(PaneId::Status, parent)
{
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("StatusPageTabs"));
    tabs_->setFont(NormalLadderFont());
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);
    trendButton_ = new QToolButton(this);
    trendButton_->setObjectName(QStringLiteral("TrendButton"));
    trendButton_->setText(Lang(u"Trend", u"趋势"));
    trendButton_->setCheckable(true);
    trendButton_->setAutoRaise(true);
    ctrl_ = new CStatusInfoCtrl(this);
    // The header and three rows at least.
    ctrl_->setMinimumHeight(ctrl_->HeaderHeight() + 3 * ctrl_->RowHeight() + 2 * ctrl_->frameWidth() + 16);
    trend_ = new CStatusTrendView(this);
    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->addWidget(ctrl_);
    splitter_->addWidget(trend_);
    // Neither the list nor the chart can be dragged down to zero height.
    splitter_->setChildrenCollapsible(false);
    // The chart starts hidden; ShowTrend shows it when the trend button is checked.
    trend_->hide();

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(tabs_, 1);
    top->addWidget(trendButton_);
    // With the trend shown the list and the chart keep their room; a small pane scrolls.
    content_ = new QWidget(this);
    auto* layout = new QVBoxLayout(content_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(splitter_, 1);
    FitIntoPane(this, content_);
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the pane goes on to the list.
    setFocusProxy(ctrl_);

    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        // RebuildTabs blocks this signal while it refills the bar, so only a user's tab change
        // reaches SelectPage; -1 and the index already selected are ignored.
        if (index >= 0 && index != selected_)
            SelectPage(index);
    });
    connect(trendButton_, &QToolButton::toggled, this, &CFormStatusInfoFrm::ShowTrend);
    // A right click in the list opens the pane menu at the given global point.
    ctrl_->contextMenu = [this](const QPoint& at) { ShowMenu(at); };
    // Paging from the list goes through OnCommand so it gets the same enabled check as the menu; a
    // negative step means the prior page.
    ctrl_->pageStep = [this](int step) {
        OnCommand(cmd::Id(step < 0 ? statuscmd::MoveToPrior : statuscmd::MoveToNext));
    };
    askPageName = [this](const QString& start) { return CStatusInfoPageNameDlg::Ask(start, this); };
    // If the project can't be read yet, the bar stays empty until a later rebuild.
    RebuildTabs();
}

// Reads the names afresh; an empty result means the project is busy or selected_ is out of range,
// and callers treat it as no page.
std::u16string CFormStatusInfoFrm::SelectedName() const
{
    const auto names = PageNames();
    if (!names || selected_ < 0 || selected_ >= static_cast<int>(names->size()))
        return {};
    return (*names)[static_cast<size_t>(selected_)];
}

// Refills the tab bar from the project and clamps selected_ into 0..count-1, or -1 when there are
// no pages; e.g. three pages with selected_ 3 give 2, and zero pages give -1 with an empty page
// shown in the list.
void CFormStatusInfoFrm::RebuildTabs()
{
    const auto names = PageNames();
    if (!names)
        return;
    // Without the blocker, removing and adding tabs and setCurrentIndex would emit currentChanged
    // and call SelectPage from inside this rebuild.
    const QSignalBlocker block(tabs_);
    while (tabs_->count() > 0)
        tabs_->removeTab(0);
    for (const std::u16string& n : *names)
        tabs_->addTab(QString::fromStdU16String(n));
    const int count = static_cast<int>(names->size());
    if (selected_ >= count)
        selected_ = count - 1;
    if (selected_ < 0 && count > 0)
        selected_ = 0;
    tabs_->setCurrentIndex(selected_);
    ctrl_->ShowPage(selected_ >= 0 ? (*names)[static_cast<size_t>(selected_)] : std::u16string());
    // TrendRows reads SelectedName, so it has to run after selected_ is clamped.
    trend_->SetRows(TrendRows());
}

// Any index is accepted here; RebuildTabs clamps it.
void CFormStatusInfoFrm::SelectPage(int index)
{
    selected_ = index;
    RebuildTabs();
}

// Only the four actions below are handled; the argument is not used.
void CFormStatusInfoFrm::OnPaneNotification(int action, const korvex::NotifyArg&)
{
    using A = korvex::StatusAction;
    switch (static_cast<A>(action)) {
    case A::Reload:
        // New pages: forget the rows chosen for the old ones.
        chosen_.clear();
        RebuildTabs();
        ctrl_->viewport()->update();
        break;
    // RefreshLive does nothing while the pane is hidden.
    case A::LiveValues: RefreshLive(); break;
    case A::OnlineEntered:
    case A::OnlineLeft: ctrl_->viewport()->update(); break;  // on line or off line: values appear or go
    default: break;
    }
}

// repaint paints at once, unlike update, so the list's reads happen while CollectingRequests is
// true; the trend's SetRows and Sample run in the same window before the flag is reset.
void CFormStatusInfoFrm::RefreshLive()
{
    // A hidden pane collects no requests and takes no trend sample.
    if (!isVisible())
        return;
    // What is painted now is what the monitoring loop reads next.
    korvex::CollectingRequests() = true;
    ctrl_->viewport()->repaint();
    trend_->SetRows(TrendRows());
    trend_->Sample(korvex::TickCount(), QDateTime::currentMSecsSinceEpoch());
    korvex::CollectingRequests() = false;
}

// Loops until the answer is free by StatusPageNameFree; a taken name asks again with the typed
// name as the start. Gives nullopt on cancel, when askPageName is empty, or when
// projectaccess::Edit returns false.
std::optional<std::u16string> CFormStatusInfoFrm::AskFreeName(const QString& start)
{
    QString name = start;
    for (;;) {
        const auto answer = askPageName ? askPageName(name) : std::nullopt;
        if (!answer)
            return std::nullopt;
        name = *answer;
        bool free = false;
        if (!projectaccess::Edit([&](const korvex::ProjectData& p) {
                free = korvex::StatusPageNameFree(p.statusPages, name.toStdU16String());
            }))
            return std::nullopt;
        if (free)
            return name.toStdU16String();
    }
}

// Returns false only for ids that are not page commands; a disabled page command still counts as
// handled but does nothing. The increments and decrements below are not bounds-checked here, and
// the RebuildTabs call at the end clamps selected_.
bool CFormStatusInfoFrm::OnCommand(int id)
{
    const int offset = PageOffset(id);
    if (!offset)
        return false;
    // CommandUpdate returns a value for every id that PageOffset accepts.
    if (!CommandUpdate(id)->enabled)
        return true;
    // Insert, rename and delete change what the project saves (the core's
    // page edits announce it); moving only changes which page is shown.
    switch (offset) {
    // Deleting works by index; the core returns the index to show next.
    case statuscmd::DeletePage: selected_ = Report(korvex::DeleteProjectStatusPage(selected_)); break;
    case statuscmd::InsertPage:
        // Insert asks with an empty start name; a cancel changes nothing but still rebuilds the
        // tabs.
        if (const auto name = AskFreeName(QString()))
            selected_ = Report(korvex::InsertProjectStatusPage(*name, selected_));
        break;
    case statuscmd::MoveToPrior: --selected_; break;
    case statuscmd::MoveToNext: ++selected_; break;
    case statuscmd::EditPageName: {
        // The old name is read before the rename so that the trend choice can follow it; empty
        // means no page or a busy project.
        const std::u16string old = SelectedName();
        if (old.empty())
            break;
        if (const auto name = AskFreeName(QString::fromStdU16String(old))) {
            const korvex::StatusPageEdit edit = korvex::RenameProjectStatusPage(selected_, *name);
            selected_ = Report(edit);
            // Only a rename that changed the project rekeys chosen_: extract takes out the old
            // entry, if any, and its set replaces whatever is stored under the new name.
            if (edit.result.changed())
                if (auto node = chosen_.extract(old))
                    chosen_[*name] = std::move(node.mapped());
        }
        break;
    }
    default: break;
    }
    RebuildTabs();
    return true;
}

// StatusPageCommands computes all five flags from the page count, selected_, visibility and a
// fourth argument that is true when the names can't be read or IsCommandActive() holds; the id's
// offset picks one, and the second field is always false.
std::optional<CommandState> CFormStatusInfoFrm::CommandUpdate(int id) const
{
    const int offset = PageOffset(id);
    if (!offset)
        return std::nullopt;
    const auto names = PageNames();
    const korvex::StatusPageCommandState s = korvex::StatusPageCommands(
        names ? names->size() : 0, selected_, isVisible(), !names || korvex::IsCommandActive());
    // Ordered like the offsets 601..605, so offset - DeletePage indexes it: EditPageName (605)
    // picks index 4.
    const bool enabled[] = {s.deletePage, s.insertPage, s.moveToPrior, s.moveToNext, s.editPageName};
    return CommandState{enabled[offset - statuscmd::DeletePage], false};
}

// Collects the selected page's items whose reference parses to a kind and format that IsNumeric
// accepts, keyed by the cell's place, filtered by chosen_ for that page.
std::map<trend::SeriesKey, std::pair<std::u16string, int>> CFormStatusInfoFrm::TrendRows() const
{
    std::map<trend::SeriesKey, std::pair<std::u16string, int>> rows;
    const std::u16string name = SelectedName();
    const projectaccess::ProjectAccess access(projectaccess::Mode::OrForeignCall);
    if (!access) {
        // Busy elsewhere: keep drawing what is watched now.
        for (const auto& [key, s] : trend_->Recorder().series())
            rows[key] = {s.reference, s.format};
        return rows;
    }
    const korvex::ProjectData& p = korvex::Project();
    auto page = p.statusPages.find(name);
    // A missing page, including the empty name of no selection, gives no rows.
    if (page == p.statusPages.end())
        return rows;
    const auto ranges = korvex::ReferenceRanges::From(p.configTable);
    const auto chosen = chosen_.find(name);
    // An empty set counts as no choice, so toggling off the last chosen cell brings back every
    // numeric row.
    const bool all = chosen == chosen_.end() || chosen->second.empty();
    for (const auto& [key, item] : page->second) {
        // The item key holds the row in its high 16 bits and the group in its low 16: key
        // 0x00030001 gives row 3, group 1.
        const trend::SeriesKey k{static_cast<int>(key >> 16), static_cast<int>(key & 0xFFFF)};
        const auto ref = korvex::ParseStatusReference(item.reference, ranges);
        if (!ref || !trend::IsNumeric(ref->kind, item.format))
            continue;
        if (all || chosen->second.count(k))
            rows[k] = {item.reference, item.format};
    }
    return rows;
}

// Creates the page's set on first use; erase returns 0 when the cell was absent, so the same call
// adds or removes it. Choosing the first cell narrows the trend from every numeric row to that
// one; a chosen cell that is not numeric is dropped by TrendRows.
void CFormStatusInfoFrm::ToggleTrendRow(int row, int group)
{
    std::set<trend::SeriesKey>& set = chosen_[SelectedName()];
    const trend::SeriesKey key{row, group};
    if (!set.erase(key))
        set.insert(key);
    trend_->SetRows(TrendRows());
}

// Called from the button's toggled signal the check already matches, so the button is only set
// when the menu calls this, and no second toggle follows.
void CFormStatusInfoFrm::ShowTrend(bool show)
{
    if (trendButton_->isChecked() != show)
        trendButton_->setChecked(show);
    trend_->setVisible(show);
    if (show) {
        trend_->SetRows(TrendRows());
        // The dock grows before the splitter sizes are set; setSizes scales the pair to the
        // available height, so only the 1:2 ratio matters.
        GrowForTrend();
        // A third for the list, the rest for the chart; neither below its minimum.
        splitter_->setSizes({1000, 2000});
    }
}

void CFormStatusInfoFrm::GrowForTrend()
{
    // The chart needs room for its axis labels and its legend.
    GrowDockToContent(this, content_);
}

// Builds a modal menu on each call: the page commands with their current enabled state, then a
// checkable Show In Trend for the list's selected cell. The cell's group is the selected column
// divided by kColumnsPerGroup, the same SeriesKey that TrendRows builds. row and group are
// captured when the menu opens.
void CFormStatusInfoFrm::ShowMenu(const QPoint& globalPos)
{
    QMenu menu(this);
    for (const PageCommand& c : kPageCommands) {
        QAction* a = menu.addAction(Lang(c.english, c.chinese));
        const int id = cmd::Id(c.offset);
        // CommandUpdate returns a value for every id made from kPageCommands.
        a->setEnabled(CommandUpdate(id)->enabled);
        connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
    }
    menu.addSeparator();
    const int row = ctrl_->SelectedRow();
    const int group = ctrl_->SelectedColumn() / CStatusInfoCtrl::kColumnsPerGroup;
    QAction* inTrend = menu.addAction(Lang(u"Show In Trend", u"显示在趋势中"));
    inTrend->setCheckable(true);
    const auto chosen = chosen_.find(SelectedName());
    inTrend->setChecked(ctrl_->HasSelection() && chosen != chosen_.end() &&
                        chosen->second.count(trend::SeriesKey{row, group}));
    inTrend->setEnabled(ctrl_->HasSelection());
    connect(inTrend, &QAction::triggered, this, [this, row, group] {
        ToggleTrendRow(row, group);
        // The trend is shown even when the toggle removed the cell.
        ShowTrend(true);
    });
    menu.exec(globalPos);
}
