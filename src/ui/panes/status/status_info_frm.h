#pragma once
// The "Status Information" pane: a tab per status page (in name order), the
// page's list, the page commands of the pane menu and the trend of the
// page's numeric rows.

#include <QSet>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "ui/base/pane_form.h"
#include "ui/panes/status/trend_recorder.h"

class CStatusInfoCtrl;
class CStatusTrendView;
class QSplitter;
class QTabBar;
class QToolButton;

namespace statuscmd {
// Command offsets of the page commands (CommandBase + 3601 .. 3605).
inline constexpr int DeletePage = 601;
inline constexpr int InsertPage = 602;
inline constexpr int MoveToPrior = 603;
inline constexpr int MoveToNext = 604;
inline constexpr int EditPageName = 605;
}  // namespace statuscmd

class CFormStatusInfoFrm : public CPaneForm {
    Q_OBJECT
public:
    explicit CFormStatusInfoFrm(QWidget* parent = nullptr);

    CStatusInfoCtrl* Ctrl() const { return ctrl_; }
    CStatusTrendView* Trend() const { return trend_; }
    QTabBar* Tabs() const { return tabs_; }
    int SelectedPage() const { return selected_; }
    void SelectPage(int index);

    void OnPaneNotification(int action, const korvex::NotifyArg& arg) override;
    bool OnCommand(int id) override;
    std::optional<CommandState> CommandUpdate(int id) const override;

    // Shows or hides the trend below the list.
    void ShowTrend(bool show);
    // The rows the trend draws: those chosen with "Show In Trend", or every
    // numeric row of the page when none is chosen.
    std::map<trend::SeriesKey, std::pair<std::u16string, int>> TrendRows() const;
    // Adds or removes a cell of the current page from the chosen trend rows.
    void ToggleTrendRow(int row, int group);
    // One online refresh: repaints the live values with requests collected and samples the trend.
    void RefreshLive();

    // The page name question; the name dialog by default. Returns nullopt on Cancel.
    std::function<std::optional<QString>(const QString& start)> askPageName;

private:
    QTabBar* tabs_;
    QToolButton* trendButton_;
    QSplitter* splitter_;
    CStatusInfoCtrl* ctrl_;
    CStatusTrendView* trend_;
    QWidget* content_;
    int selected_ = 0;
    std::map<std::u16string, std::set<trend::SeriesKey>> chosen_;

    void RebuildTabs();
    std::u16string SelectedName() const;
    // Asks until the name is free; nullopt when the user cancelled.
    std::optional<std::u16string> AskFreeName(const QString& start);
    void ShowMenu(const QPoint& globalPos);
    // Makes a docked pane tall enough for the list and the chart.
    void GrowForTrend();
};
