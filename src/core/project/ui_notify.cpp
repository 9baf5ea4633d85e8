/*
 * Delivers UI notifications. One table gives, for each NotifyCode, whether it marks the project
 * modified and which pane action words it stands for. Deliver sets the modified flag first and
 * then passes the code and its argument to the sink installed with SetUiNotifySink; with no sink
 * installed a code only marks modified. The sink is copied out under its own mutex and called
 * without that mutex, so a sink may block or be replaced while another call is running.
 */
#include "core/project/ui_notify.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "core/common/pane_words.h"
#include "core/project/project_data.h"

namespace korvex {
namespace {

// Guards only g_sink and is never held while the sink runs.
std::mutex g_sinkMutex;
UiNotifySink g_sink;

UiNotifySink CurrentSink()
{
    std::lock_guard lock(g_sinkMutex);
    // Returns a copy, so a concurrent SetUiNotifySink cannot change the function in the middle of
    // a call.
    return g_sink;
}

// One table row: the code, whether delivering it sets Project().modified, and the pane words
// PaneWordsForCode returns for it.
struct CodeWords {
    NotifyCode code;
    bool setsModified;
    std::vector<uint16_t> words;
};

using C = NotifyCode;
// Every row that sets modified carries this word, as do the title and project-replacing codes.
constexpr uint16_t kCaption = Word(FrameAction::RecomputeCaption);

// The whole notification table.
const std::vector<CodeWords> kTable = {
    {C::TitleChanged, false, {kCaption}},
    {C::ProjectReplaced,
     false,
     {Word(ConfigAction::Reload), Word(LatchAction::Reload), Word(LadderAction::Relayout),
      Word(UserMapAction::Reload), Word(CommentsAction::Reload), Word(StatusAction::Reload),
      Word(FrameAction::ShowLadder), kCaption}},
    {C::ProjectReload,
     false,
     {Word(ConfigAction::Reload), Word(LatchAction::Reload), Word(LadderAction::Relayout),
      Word(UserMapAction::Reload), Word(CommentsAction::Reload), Word(StatusAction::Reload),
      Word(FrameAction::ShowUserMap), kCaption, Word(TreeAction::Reload)}},
    {C::ScaleChanged, false, {Word(LadderAction::Relayout)}},
    {C::ShowReferenceChanged, false, {Word(LadderAction::Relayout)}},
    {C::ShowCommentChanged, false, {Word(LadderAction::Relayout)}},
    {C::NumberFormatChanged, false, {Word(LadderAction::Relayout)}},
    {C::DebugModeChanged, false, {Word(LadderAction::Relayout)}},
    {C::PcPortConfirmed, false, {Word(LadderAction::Relayout)}},
    {C::PcAdvancedConfirmed, false, {Word(LadderAction::Relayout)}},
    {C::OnlineEntered,
     false,
     {Word(ConfigAction::OnlineEntered), Word(LatchAction::OnlineEntered), Word(LadderAction::OnlineEntered),
      Word(UserMapAction::OnlineEntered), Word(CommentsAction::OnlineEntered), Word(StatusAction::OnlineEntered),
      Word(UsageAction::OnlineEntered), Word(FindAction::OnlineEntered), Word(OutputAction::OnlineEntered)}},
    {C::OnlineLeft,
     false,
     {Word(TreeAction::OnlineLeft), Word(ConfigAction::OnlineLeft), Word(LatchAction::OnlineLeft),
      Word(LadderAction::OnlineLeft), Word(UserMapAction::OnlineLeft), Word(CommentsAction::OnlineLeft),
      Word(StatusAction::OnlineLeft), Word(UsageAction::OnlineLeft), Word(FindAction::OnlineLeft),
      Word(OutputAction::OnlineLeft)}},
    {C::TreeShowConfig, false, {Word(FrameAction::ShowConfig)}},
    {C::TreeShowLatch, false, {Word(FrameAction::ShowLatch)}},
    {C::TreeShowLadder, false, {Word(FrameAction::ShowLadder)}},
    {C::TreeShowUserMap, false, {Word(FrameAction::ShowUserMap)}},
    {C::TreeShowComments, false, {Word(FrameAction::ShowComments)}},
    {C::TreeShowStatus, false, {Word(FrameAction::ShowStatus)}},
    {C::TreeShowUsage, false, {Word(FrameAction::ShowUsage)}},
    {C::TreeShowFind, false, {Word(FrameAction::ShowFind)}},
    {C::TreeShowOutput, false, {Word(FrameAction::ShowOutput)}},
    {C::TreeOpenPcPort, false, {Word(FrameAction::OpenPcPort)}},
    {C::TreeOpenPcAdvanced, false, {Word(FrameAction::OpenPcAdvanced)}},
    {C::TreePlaceElement, false, {Word(LadderAction::PlaceElement)}},
    {C::TreePlaceFunction, false, {Word(LadderAction::PlaceFunction)}},
    {C::TreeSelectMap, false, {Word(UserMapAction::ShowRack)}},
    {C::TreeCommandFocus, false, {Word(TreeAction::CommandFocus)}},
    {C::ConfigChanged, true, {kCaption}},
    {C::ConfigReplaced, true, {Word(ConfigAction::Reload), kCaption}},
    {C::LatchChanged, true, {kCaption}},
    {C::LatchReplaced, true, {Word(LatchAction::Reload), kCaption}},
    // A ladder change reaches the configuration pane as LadderChanged: only
    // the memory counters of its system information page follow, so port and
    // timing values typed but not yet confirmed stay (Reload reloads all).
    // The find pane takes back the "Replaced" marks of replacements an undo
    // took back.
    {C::LadderEdited, true, {Word(ConfigAction::LadderChanged), Word(FindAction::FollowHistory), kCaption}},
    {C::LadderReplaced, true, {Word(LadderAction::Relayout), Word(ConfigAction::LadderChanged), kCaption}},
    {C::LadderCommandFocus, false, {Word(LadderAction::CommandFocus)}},
    {C::UserMapChanged, true, {kCaption}},
    {C::UserMapReplaced, true, {Word(UserMapAction::Reload), kCaption}},
    {C::MapCommandFocus, false, {Word(UserMapAction::CommandFocus)}},
    {C::CommentChanged, true, {Word(LadderAction::Relayout), kCaption}},
    {C::DialogCommentChanged, true, {Word(CommentsAction::Reload), Word(LadderAction::Relayout), kCaption}},
    {C::StatusPagesChanged, true, {kCaption}},
    {C::StatusPagesReplaced, true, {Word(StatusAction::Reload), kCaption}},
    {C::UsageShowLocation, false, {Word(FrameAction::ShowLadder), Word(LadderAction::ShowLocation)}},
    {C::FindShowLocation, false, {Word(FrameAction::ShowLadder), Word(LadderAction::ShowLocation)}},
    {C::OutputClear, false, {Word(OutputAction::Clear)}},
    {C::OutputLine, false, {Word(OutputAction::AppendLine)}},
    {C::OutputReplaceLast, false, {Word(OutputAction::ReplaceLastLine)}},
    {C::ShowLocation, false, {Word(FrameAction::ShowLadder), Word(LadderAction::ShowLocation)}},
    // Not table codes; see the header.
    {C::OnlineRefresh, false, {Word(LadderAction::LiveValues), Word(StatusAction::LiveValues)}},
};

// Linear search, first match wins; a code with no row, such as FrameCommand, gives nullptr.
const CodeWords* Find(NotifyCode code)
{
    auto it = std::find_if(kTable.begin(), kTable.end(), [code](const CodeWords& c) { return c.code == code; });
    return it == kTable.end() ? nullptr : &*it;
}

void MarkModified()
{
    // The UI thread sends these codes after its edits and must never wait for
    // DataLock: a worker holding it may itself be blocked delivering a
    // notification to that thread. A single flag store does not need the lock.
    std::atomic_ref<bool>(Project().modified).store(true);
}

void Deliver(NotifyCode code, const NotifyArg& arg)
{
    // The flag is set before the sink runs, so a pane handling the code already sees the project
    // as modified.
    if (CodeSetsModified(code))
        MarkModified();
    // The sink is called without the mutex held: it may block on the UI thread.
    if (auto sink = CurrentSink())
        sink(code, arg);
}

}  // namespace

// Swaps in the new sink and returns the previous one so a caller can put it back; an empty sink
// stops delivery.
UiNotifySink SetUiNotifySink(UiNotifySink sink)
{
    std::lock_guard lock(g_sinkMutex);
    std::swap(g_sink, sink);
    return sink;
}

// An unknown code gives an empty span; any other span points into the static table and stays
// valid.
std::span<const uint16_t> PaneWordsForCode(NotifyCode code)
{
    const CodeWords* c = Find(code);
    if (!c)
        return {};
    return c->words;
}

bool CodeSetsModified(NotifyCode code)
{
    const CodeWords* c = Find(code);
    return c && c->setsModified;
}

void UiNotify(NotifyCode code, int64_t number) { Deliver(code, NotifyArg{false, number, {}}); }

// The view is only read during the call, because Deliver calls the sink before it returns.
void UiNotify(NotifyCode code, std::u16string_view text) { Deliver(code, NotifyArg{true, 0, text}); }

// OnlineRefresh never marks modified and stands for the ladder and status live-value words.
void UiOnlineRefresh() { Deliver(NotifyCode::OnlineRefresh, NotifyArg{}); }

// FrameCommand has no table row, so it never marks modified and has no pane words; the command id
// travels as the number.
void UiFrameCommand(int commandId) { Deliver(NotifyCode::FrameCommand, NotifyArg{false, commandId, {}}); }

}  // namespace korvex
