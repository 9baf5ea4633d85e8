#pragma once
// The one way the core tells the windows that something happened. A code
// (NotifyCode; its pane words are in the table in ui_notify.cpp) and an
// argument that is either a number or a UTF-16 text living for the duration
// of the call. The shell registers a sink that turns codes into pane words;
// tests register a recording sink. Without a sink, notifications go nowhere
// (the Modified rule still applies).

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace korvex {

// The codes. Those from 4096 up are the notification table (ui_notify.cpp);
// their numbers are fixed.
enum class NotifyCode : int {
    TitleChanged = 4096,     // a project was saved: recompute the caption
    ProjectReplaced = 4097,  // created, opened, imported into, uploaded, downloaded
    ProjectReload = 4098,    // the tables were reset or replaced
    ScaleChanged = 4099,
    ShowReferenceChanged = 4100,
    ShowCommentChanged = 4101,
    NumberFormatChanged = 4102,
    DebugModeChanged = 4103,
    PcPortConfirmed = 4104,
    PcAdvancedConfirmed = 4105,
    OnlineEntered = 4106,
    OnlineLeft = 4107,
    // The project tree's requests to the frame: show a pane, open a dialog.
    TreeShowConfig = 4352,
    TreeShowLatch = 4353,
    TreeShowLadder = 4354,
    TreeShowUserMap = 4355,
    TreeShowComments = 4356,
    TreeShowStatus = 4357,
    TreeShowUsage = 4358,
    TreeShowFind = 4359,
    TreeShowOutput = 4360,
    TreeOpenPcPort = 4361,
    TreeOpenPcAdvanced = 4362,
    TreePlaceElement = 4363,
    TreePlaceFunction = 4364,
    TreeSelectMap = 4365,
    TreeCommandFocus = 4366,
    // Each table's "changed" code marks the project modified; its "replaced"
    // code also reloads the table's pane.
    ConfigChanged = 4608,
    ConfigReplaced = 4609,
    LatchChanged = 4864,
    LatchReplaced = 4865,
    LadderEdited = 5120,
    LadderReplaced = 5121,
    LadderCommandFocus = 5122,
    UserMapChanged = 5376,
    UserMapReplaced = 5377,
    MapCommandFocus = 5378,
    CommentChanged = 5632,
    DialogCommentChanged = 5633,
    StatusPagesChanged = 5888,
    StatusPagesReplaced = 5889,
    UsageShowLocation = 6144,
    FindShowLocation = 6400,
    OutputClear = 6656,
    OutputLine = 6657,  // append a line to the output pane
    OutputReplaceLast = 6658,
    ShowLocation = 6659,

    // Not table codes (the table has no negative codes). The online refresh
    // sends the ladder and status panes their live-value repaint words
    // directly. A frame command asks the main frame to run one of its
    // commands (argument: the window's command id). The last asks the window
    // for a new network, when an upload of an empty program continues online.
    OnlineRefresh = -1,
    FrameCommand = -2,
    InsertNetworkRequested = -3,
};

constexpr int CodeNumber(NotifyCode code) { return static_cast<int>(code); }

struct NotifyArg {
    bool isText = false;
    int64_t number = 0;
    std::u16string_view text;
};

using UiNotifySink = std::function<void(NotifyCode code, const NotifyArg& arg)>;

// Replaces the sink; returns the previous one.
UiNotifySink SetUiNotifySink(UiNotifySink sink);

// Sets Project().modified first when the code says so, then calls the sink.
void UiNotify(NotifyCode code, int64_t number = 0);
void UiNotify(NotifyCode code, std::u16string_view text);

// The PaneNotification words a code sends, in order (see pane_words.h).
// Empty for a code outside the table.
std::span<const uint16_t> PaneWordsForCode(NotifyCode code);
// True for the codes that set Project().modified before their first word.
bool CodeSetsModified(NotifyCode code);

// The online refresh: words 0x0401 and 0x0701 through the sink.
void UiOnlineRefresh();
// Asks the main frame to run a command (full command id).
void UiFrameCommand(int commandId);

}  // namespace korvex
