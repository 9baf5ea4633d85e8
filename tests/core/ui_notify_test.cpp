// The notification table: which pane words each code sends and which codes
// mark the project modified before the sink sees them.

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "core/common/pane_words.h"
#include "core/project/project_data.h"
#include "core/project/ui_notify.h"
#include "support/test_support.h"

using namespace korvex;

namespace {

// Copies the pane words for a code into a vector so that whole sequences can be compared.
std::vector<uint16_t> Words(NotifyCode code)
{
    auto w = PaneWordsForCode(code);
    return {w.begin(), w.end()};
}
// Accepts raw numbers so the tests can also pass values that have no name.
std::vector<uint16_t> Words(int number) { return Words(static_cast<NotifyCode>(number)); }

void SetModified(bool value)
{
    // The project's modified flag is read and written under DataLock.
    std::lock_guard lock(DataLock());
    Project().modified = value;
}

bool Modified()
{
    std::lock_guard lock(DataLock());
    return Project().modified;
}

}  // namespace

// The numbers are the contract: the table is written with names, this test by number.
TEST(UiNotifyTable, WordsOfEveryCode)
{
    using W = std::vector<uint16_t>;
    // Each row gives a code number and the exact ordered words it must send; order matters because
    // whole vectors are compared.
    const struct {
        int code;
        W words;
    } cases[] = {
        {4096, {0x0018}},
        {4097, {0x0200, 0x0300, 0x0400, 0x0500, 0x0600, 0x0700, 0x0003, 0x0018}},
        {4098, {0x0200, 0x0300, 0x0400, 0x0500, 0x0600, 0x0700, 0x0004, 0x0018, 0x0101}},
        {4099, {0x0400}}, {4100, {0x0400}}, {4101, {0x0400}}, {4102, {0x0400}},
        {4103, {0x0400}}, {4104, {0x0400}}, {4105, {0x0400}},
        {4106, {0x0202, 0x0301, 0x0405, 0x0501, 0x0601, 0x0702, 0x0801, 0x0901, 0x0A03}},
        {4107, {0x0102, 0x0203, 0x0302, 0x0406, 0x0502, 0x0602, 0x0703, 0x0802, 0x0902, 0x0A04}},
        {4363, {0x0403}}, {4364, {0x0404}}, {4365, {0x0503}}, {4366, {0x0103}},
        {4608, {0x0018}}, {4609, {0x0200, 0x0018}},
        {4864, {0x0018}}, {4865, {0x0300, 0x0018}},
        {5120, {0x0201, 0x0903, 0x0018}}, {5121, {0x0400, 0x0201, 0x0018}}, {5122, {0x0407}},
        {5376, {0x0018}}, {5377, {0x0500, 0x0018}}, {5378, {0x0504}},
        {5632, {0x0400, 0x0018}}, {5633, {0x0600, 0x0400, 0x0018}},
        {5888, {0x0018}}, {5889, {0x0700, 0x0018}},
        {6144, {0x0003, 0x0402}}, {6400, {0x0003, 0x0402}}, {6659, {0x0003, 0x0402}},
        {6656, {0x0A00}}, {6657, {0x0A01}}, {6658, {0x0A02}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Words(c.code), c.words) << "code " << c.code;
    // The project tree's pane requests: frame actions 1..11.
    for (int code = 4352; code <= 4362; ++code)
        EXPECT_EQ(Words(code), W{static_cast<uint16_t>(code - 4351)}) << "code " << code;
}

TEST(UiNotifyTable, CodesOutsideTheTableSendNothing)
{
    // Each value lies just outside a table range; -2 and -3 are named codes (FrameCommand,
    // InsertNetworkRequested) that still send no words.
    for (int code : {0, 4095, 4108, 4351, 4367, 4610, 5123, 6660, 65536, -2, -3})
        EXPECT_TRUE(Words(code).empty()) << "code " << code;
}

TEST(UiNotifyTable, NamesKeepTheirNumbers)
{
    using C = NotifyCode;
    // Three names have negative numbers; OnlineRefresh at -1 still sends words, as
    // TextAndNumberArgumentsReachTheSink checks.
    const std::pair<C, int> names[] = {
        {C::TitleChanged, 4096},        {C::ProjectReplaced, 4097},      {C::ProjectReload, 4098},
        {C::ScaleChanged, 4099},        {C::ShowReferenceChanged, 4100}, {C::ShowCommentChanged, 4101},
        {C::NumberFormatChanged, 4102}, {C::DebugModeChanged, 4103},     {C::PcPortConfirmed, 4104},
        {C::PcAdvancedConfirmed, 4105}, {C::OnlineEntered, 4106},        {C::OnlineLeft, 4107},
        {C::TreeShowConfig, 4352},      {C::TreeShowUserMap, 4355},      {C::TreeShowOutput, 4360},
        {C::TreeOpenPcPort, 4361},      {C::TreeOpenPcAdvanced, 4362},   {C::TreePlaceElement, 4363},
        {C::TreePlaceFunction, 4364},   {C::TreeSelectMap, 4365},        {C::TreeCommandFocus, 4366},
        {C::ConfigChanged, 4608},       {C::ConfigReplaced, 4609},       {C::LatchChanged, 4864},
        {C::LatchReplaced, 4865},       {C::LadderEdited, 5120},         {C::LadderReplaced, 5121},
        {C::LadderCommandFocus, 5122},  {C::UserMapChanged, 5376},       {C::UserMapReplaced, 5377},
        {C::MapCommandFocus, 5378},     {C::CommentChanged, 5632},       {C::DialogCommentChanged, 5633},
        {C::StatusPagesChanged, 5888},  {C::StatusPagesReplaced, 5889},  {C::UsageShowLocation, 6144},
        {C::FindShowLocation, 6400},    {C::OutputClear, 6656},          {C::OutputLine, 6657},
        {C::OutputReplaceLast, 6658},   {C::ShowLocation, 6659},         {C::OnlineRefresh, -1},
        {C::FrameCommand, -2},          {C::InsertNetworkRequested, -3},
    };
    for (const auto& [name, number] : names)
        EXPECT_EQ(CodeNumber(name), number);
}

// A word is the target's number in the high byte and its action in the low byte.
TEST(PaneWords, TargetAndActionMakeTheWord)
{
    const std::pair<uint16_t, uint16_t> words[] = {
        {Word(FrameAction::ShowProjectTree), 0x0000},  {Word(FrameAction::OpenPcAdvanced), 0x000B},
        {Word(FrameAction::RecomputeCaption), 0x0018}, {Word(TreeAction::CommandFocus), 0x0103},
        {Word(ConfigAction::LadderChanged), 0x0201},   {Word(LatchAction::OnlineLeft), 0x0302},
        {Word(LadderAction::CommandFocus), 0x0407},    {Word(UserMapAction::ShowRack), 0x0503},
        {Word(CommentsAction::Reload), 0x0600},        {Word(StatusAction::LiveValues), 0x0701},
        {Word(UsageAction::OnlineEntered), 0x0801},    {Word(FindAction::FollowHistory), 0x0903},
        {Word(OutputAction::OnlineLeft), 0x0A04},
    };
    for (const auto& [word, number] : words)
        EXPECT_EQ(word, number);
    // 0x0A04 splits into target 0x0A, the Output pane, and action 4.
    EXPECT_EQ(WordTarget(0x0A04), PaneId::Output);
    EXPECT_EQ(WordAction(0x0A04), 4);
    // The frame's show actions, one per pane in order.
    for (PaneId pane : kPanes) {
        // A show action is a frame word with low byte PaneNumber - 1, so ShowProjectTree being
        // 0x0000 makes the project tree pane number 1.
        EXPECT_EQ(Word(ShowAction(pane)), PaneNumber(pane) - 1);
        EXPECT_TRUE(IsShowAction(ShowAction(pane)));
        EXPECT_EQ(PaneShownBy(ShowAction(pane)), pane);
    }
    // OpenPcPort is a frame action but not a show action, the frame is not a pane, and target 0x0B
    // names no pane.
    EXPECT_FALSE(IsShowAction(FrameAction::OpenPcPort));
    EXPECT_FALSE(IsPane(PaneId::Frame));
    EXPECT_FALSE(IsPane(WordTarget(0x0B01)));
}

TEST(UiNotifyTable, ModifiedRule)
{
    // Only the Changed and Replaced codes of config, latch, ladder, user map, comments and status
    // pages set modified.
    const int setting[] = {4608, 4609, 4864, 4865, 5120, 5121, 5376, 5377, 5632, 5633, 5888, 5889};
    for (int code : setting)
        EXPECT_TRUE(CodeSetsModified(static_cast<NotifyCode>(code))) << "code " << code;
    // Focus commands, title, project replace and reload, online, output, an unlisted code and the
    // negative codes leave it alone.
    for (int code : {4096, 4097, 4098, 4106, 4107, 5122, 5378, 6657, 4108, -1, -2, -3})
        EXPECT_FALSE(CodeSetsModified(static_cast<NotifyCode>(code))) << "code " << code;
}

TEST(UiNotify, ModifiedIsSetBeforeTheSinkSeesTheCode)
{
    // The flag is cleared first so that only a code that sets it can make a recorded value true.
    SetModified(false);
    std::vector<std::pair<NotifyCode, bool>> seen;  // code, Modified as the sink saw it
    UiNotifySink previous = SetUiNotifySink(
        [&](NotifyCode code, const NotifyArg&) { seen.emplace_back(code, Project().modified); });
    UiNotify(NotifyCode::OutputLine, u"a line");
    UiNotify(NotifyCode::LadderEdited, 0);
    UiNotify(NotifyCode::TitleChanged);
    // The previous sink is restored so other tests keep their own.
    SetUiNotifySink(previous);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(NotifyCode::OutputLine, false));
    EXPECT_EQ(seen[1], std::make_pair(NotifyCode::LadderEdited, true));
    // TitleChanged does not clear the flag, so it still reads true after LadderEdited.
    EXPECT_EQ(seen[2], std::make_pair(NotifyCode::TitleChanged, true));
    SetModified(false);
}

TEST(UiNotify, ModifiedRuleHoldsWithoutASinkAndLeavesOtherCodesAlone)
{
    // With no sink installed, UiNotify must still apply the modified rule.
    UiNotifySink previous = SetUiNotifySink(nullptr);
    SetModified(false);
    UiNotify(static_cast<NotifyCode>(4108));
    UiNotify(NotifyCode::ProjectReplaced);
    EXPECT_FALSE(Modified());
    UiNotify(NotifyCode::StatusPagesChanged);
    EXPECT_TRUE(Modified());
    SetUiNotifySink(previous);
    // The flag is cleared again so later tests start with an unmodified project.
    SetModified(false);
}

TEST(UiNotify, TextAndNumberArgumentsReachTheSink)
{
    // The recorder captures every notification made while it exists, so seen holds all four calls
    // in order.
    test::NotifyRecorder recorder;
    UiNotify(NotifyCode::OutputLine, u"Open File OK.");
    UiNotify(NotifyCode::FindShowLocation, 0x12345);
    UiOnlineRefresh();
    UiFrameCommand(4523);
    ASSERT_EQ(recorder.seen.size(), 4u);
    EXPECT_TRUE(recorder.seen[0].isText);
    EXPECT_EQ(recorder.seen[0].text, u"Open File OK.");
    EXPECT_FALSE(recorder.seen[1].isText);
    EXPECT_EQ(recorder.seen[1].number, 0x12345);
    EXPECT_EQ(recorder.seen[2].code, NotifyCode::OnlineRefresh);
    // OnlineRefresh passes no argument, yet it still sends pane words, unlike FrameCommand.
    EXPECT_EQ(Words(NotifyCode::OnlineRefresh), (std::vector<uint16_t>{0x0401, 0x0701}));
    EXPECT_EQ(recorder.seen[3].code, NotifyCode::FrameCommand);
    EXPECT_EQ(recorder.seen[3].number, 4523);
}
