#pragma once
// Pane words: what a notification code asks of the main frame and of each
// pane. A word is 16 bits, the target in the high byte (0 the frame, 1..10 a
// pane) and the target's action in the low byte. The numbers are fixed: the
// window numbers its panes, docks and show commands the same way.

#include <array>
#include <cstdint>

namespace korvex {

enum class PaneId : int {
    Frame = 0,
    ProjectTree = 1,
    Config = 2,
    Latch = 3,
    Ladder = 4,
    UserMap = 5,
    Comments = 6,
    Status = 7,
    Usage = 8,
    Find = 9,
    Output = 10,
};

inline constexpr int kPaneCount = 10;
// The ten panes in order (the frame is not a pane).
inline constexpr std::array<PaneId, kPaneCount> kPanes = {
    PaneId::ProjectTree, PaneId::Config, PaneId::Latch, PaneId::Ladder, PaneId::UserMap,
    PaneId::Comments,    PaneId::Status, PaneId::Usage, PaneId::Find,   PaneId::Output,
};

constexpr int PaneNumber(PaneId pane) { return static_cast<int>(pane); }
// 0..9 for the ten panes: their place in the frame's lists and command ranges.
constexpr int PaneIndex(PaneId pane) { return static_cast<int>(pane) - 1; }
constexpr bool IsPane(PaneId target) { return target >= PaneId::ProjectTree && target <= PaneId::Output; }

// The actions of each target. Actions a target has no use for are still
// named: the table sends them, and the target ignores them.
enum class FrameAction : uint8_t {
    // Show pane n + 1 (n = 0..9), as its View command does.
    ShowProjectTree = 0,
    ShowConfig = 1,
    ShowLatch = 2,
    ShowLadder = 3,
    ShowUserMap = 4,
    ShowComments = 5,
    ShowStatus = 6,
    ShowUsage = 7,
    ShowFind = 8,
    ShowOutput = 9,
    OpenPcPort = 10,      // the PC Port Config dialog
    OpenPcAdvanced = 11,  // the PC Advanced Config dialog
    RecomputeCaption = 0x18,
};

enum class TreeAction : uint8_t {
    Reload = 1,        // the tables were reset: rebuild the map branch
    OnlineLeft = 2,
    CommandFocus = 3,  // argument: whether the tree takes the I/O map commands
};

enum class ConfigAction : uint8_t {
    Reload = 0,
    LadderChanged = 1,  // only the memory counters of the system information page follow
    OnlineEntered = 2,
    OnlineLeft = 3,
};

enum class LatchAction : uint8_t {
    Reload = 0,
    OnlineEntered = 1,
    OnlineLeft = 2,
};

enum class LadderAction : uint8_t {
    Relayout = 0,       // the program or a view option changed
    LiveValues = 1,     // the online refresh
    ShowLocation = 2,   // argument: a LadderLocation
    PlaceElement = 3,   // argument: the element kind
    PlaceFunction = 4,  // argument: the function code
    OnlineEntered = 5,
    OnlineLeft = 6,
    CommandFocus = 7,   // argument: whether the ladder takes the Edit commands
};

enum class UserMapAction : uint8_t {
    Reload = 0,
    OnlineEntered = 1,
    OnlineLeft = 2,
    ShowRack = 3,      // argument: a selection number (drop and rack)
    CommandFocus = 4,  // argument: whether the map takes the I/O map commands
};

enum class CommentsAction : uint8_t {
    Reload = 0,
    OnlineEntered = 1,
    OnlineLeft = 2,
};

enum class StatusAction : uint8_t {
    Reload = 0,
    LiveValues = 1,  // the online refresh
    OnlineEntered = 2,
    OnlineLeft = 3,
};

enum class UsageAction : uint8_t {
    Reload = 0,
    OnlineEntered = 1,
    OnlineLeft = 2,
};

enum class FindAction : uint8_t {
    Reload = 0,
    OnlineEntered = 1,
    OnlineLeft = 2,
    FollowHistory = 3,  // a ladder edit: take back the marks of replacements an undo took back
};

enum class OutputAction : uint8_t {
    Clear = 0,
    AppendLine = 1,       // argument: the text
    ReplaceLastLine = 2,  // argument: the text
    OnlineEntered = 3,
    OnlineLeft = 4,
};

// The target of each action type.
constexpr PaneId TargetOf(FrameAction) { return PaneId::Frame; }
constexpr PaneId TargetOf(TreeAction) { return PaneId::ProjectTree; }
constexpr PaneId TargetOf(ConfigAction) { return PaneId::Config; }
constexpr PaneId TargetOf(LatchAction) { return PaneId::Latch; }
constexpr PaneId TargetOf(LadderAction) { return PaneId::Ladder; }
constexpr PaneId TargetOf(UserMapAction) { return PaneId::UserMap; }
constexpr PaneId TargetOf(CommentsAction) { return PaneId::Comments; }
constexpr PaneId TargetOf(StatusAction) { return PaneId::Status; }
constexpr PaneId TargetOf(UsageAction) { return PaneId::Usage; }
constexpr PaneId TargetOf(FindAction) { return PaneId::Find; }
constexpr PaneId TargetOf(OutputAction) { return PaneId::Output; }

// The word of an action: its target follows from its type.
template <class Action>
constexpr uint16_t Word(Action action)
{
    return static_cast<uint16_t>(PaneNumber(TargetOf(action)) << 8 | static_cast<int>(action));
}
constexpr PaneId WordTarget(uint16_t word) { return static_cast<PaneId>(word >> 8); }
constexpr int WordAction(uint16_t word) { return word & 0xFF; }

// The frame action that shows `pane`, and the pane a Show action shows.
constexpr FrameAction ShowAction(PaneId pane) { return static_cast<FrameAction>(PaneIndex(pane)); }
constexpr bool IsShowAction(FrameAction action) { return action <= FrameAction::ShowOutput; }
constexpr PaneId PaneShownBy(FrameAction action) { return static_cast<PaneId>(static_cast<int>(action) + 1); }

}  // namespace korvex
