#pragma once
// The one way the core tells the windows that something happened. A code
// (see the table in ui_notify.cpp) and an argument that is either a number or
// a UTF-16 text living for the duration of the call. The shell registers a
// sink that turns codes into pane words; tests register a recording sink.
// Without a sink, notifications go nowhere (the Modified rule still applies).

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace korvex {

struct NotifyArg {
    bool isText = false;
    int64_t number = 0;
    std::u16string_view text;
};

using UiNotifySink = std::function<void(int code, const NotifyArg& arg)>;

// Replaces the sink; returns the previous one.
UiNotifySink SetUiNotifySink(UiNotifySink sink);

// Sets Project().modified first when the code says so, then calls the sink.
void UiNotify(int code, int64_t number = 0);
void UiNotify(int code, std::u16string_view text);

// Codes used by the core and the panes.
namespace notify {
inline constexpr int TitleChanged = 4096;       // a project was saved: recompute the caption
inline constexpr int ProjectReplaced = 4097;    // created, opened, imported into, uploaded, downloaded
inline constexpr int ProjectReload = 4098;      // the tables were reset or replaced
inline constexpr int ScaleChanged = 4099;
inline constexpr int ShowReferenceChanged = 4100;
inline constexpr int ShowCommentChanged = 4101;
inline constexpr int NumberFormatChanged = 4102;
inline constexpr int DebugModeChanged = 4103;
inline constexpr int PcPortConfirmed = 4104;
inline constexpr int PcAdvancedConfirmed = 4105;
inline constexpr int OnlineEntered = 4106;
inline constexpr int OnlineLeft = 4107;
inline constexpr int TreeShowFirst = 4352;      // 4352..4362: frame actions 1..11
inline constexpr int TreeShowLast = 4362;
inline constexpr int TreePlaceElement = 4363;
inline constexpr int TreePlaceFunction = 4364;
inline constexpr int TreeSelectMap = 4365;
inline constexpr int TreeCommandFocus = 4366;
inline constexpr int ConfigChanged = 4608;
inline constexpr int LatchChanged = 4864;
inline constexpr int LadderEdited = 5120;
inline constexpr int LadderReplaced = 5121;
inline constexpr int LadderCommandFocus = 5122;
inline constexpr int UserMapChanged = 5376;
inline constexpr int MapCommandFocus = 5378;
inline constexpr int CommentChanged = 5632;
inline constexpr int DialogCommentChanged = 5633;
inline constexpr int StatusPagesChanged = 5888;
inline constexpr int UsageShowLocation = 6144;
inline constexpr int FindShowLocation = 6400;
inline constexpr int OutputClear = 6656;
inline constexpr int OutputLine = 6657;         // append a line to the output pane
inline constexpr int OutputReplaceLast = 6658;
inline constexpr int ShowLocation = 6659;

// Not table codes (the table has no negative codes): the online refresh,
// which sends the ladder and status panes their live-value repaint words
// directly, and a command the main frame is asked to run (argument: the
// command id), used when an upload continues online with a new network.
inline constexpr int OnlineRefresh = -1;
inline constexpr int FrameCommand = -2;
}  // namespace notify

// The PaneNotification words a code sends, in order: high byte the target
// (0 the frame, 1-10 a pane), low byte the action. Empty for a code outside
// the table.
std::span<const uint16_t> PaneWordsForCode(int code);
// True for the codes that set Project().modified before their first word.
bool CodeSetsModified(int code);

// The online refresh: words 0x0401 and 0x0701 through the sink.
void UiOnlineRefresh();
// Asks the main frame to run a command (full command id).
void UiFrameCommand(int commandId);

}  // namespace korvex
