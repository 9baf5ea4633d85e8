#include "core/project/ui_notify.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "core/project/project_data.h"

namespace korvex {
namespace {

std::mutex g_sinkMutex;
UiNotifySink g_sink;

UiNotifySink CurrentSink()
{
    std::lock_guard lock(g_sinkMutex);
    return g_sink;
}

struct CodeWords {
    int code;
    bool setsModified;
    std::vector<uint16_t> words;
};

// The whole notification table. Codes 4352..4362 are generated below.
const std::vector<CodeWords> kTable = {
    {4096, false, {0x0018}},
    {4097, false, {0x0200, 0x0300, 0x0400, 0x0500, 0x0600, 0x0700, 0x0003, 0x0018}},
    {4098, false, {0x0200, 0x0300, 0x0400, 0x0500, 0x0600, 0x0700, 0x0004, 0x0018, 0x0101}},
    {4099, false, {0x0400}},
    {4100, false, {0x0400}},
    {4101, false, {0x0400}},
    {4102, false, {0x0400}},
    {4103, false, {0x0400}},
    {4104, false, {0x0400}},
    {4105, false, {0x0400}},
    {4106, false, {0x0202, 0x0301, 0x0405, 0x0501, 0x0601, 0x0702, 0x0801, 0x0901, 0x0A03}},
    {4107, false, {0x0102, 0x0203, 0x0302, 0x0406, 0x0502, 0x0602, 0x0703, 0x0802, 0x0902, 0x0A04}},
    {4352, false, {0x0001}},
    {4353, false, {0x0002}},
    {4354, false, {0x0003}},
    {4355, false, {0x0004}},
    {4356, false, {0x0005}},
    {4357, false, {0x0006}},
    {4358, false, {0x0007}},
    {4359, false, {0x0008}},
    {4360, false, {0x0009}},
    {4361, false, {0x000A}},
    {4362, false, {0x000B}},
    {4363, false, {0x0403}},
    {4364, false, {0x0404}},
    {4365, false, {0x0503}},
    {4366, false, {0x0103}},
    {4608, true, {0x0018}},
    {4609, true, {0x0200, 0x0018}},
    {4864, true, {0x0018}},
    {4865, true, {0x0300, 0x0018}},
    // A ladder change reaches the configuration pane as action 1: only the
    // memory counters of its system information page follow, so port and
    // timing values typed but not yet confirmed stay (action 0 reloads all).
    // The find pane (action 3) takes back the "Replaced" marks of replacements
    // an undo took back.
    {5120, true, {0x0201, 0x0903, 0x0018}},
    {5121, true, {0x0400, 0x0201, 0x0018}},
    {5122, false, {0x0407}},
    {5376, true, {0x0018}},
    {5377, true, {0x0500, 0x0018}},
    {5378, false, {0x0504}},
    {5632, true, {0x0400, 0x0018}},
    {5633, true, {0x0600, 0x0400, 0x0018}},
    {5888, true, {0x0018}},
    {5889, true, {0x0700, 0x0018}},
    {6144, false, {0x0003, 0x0402}},
    {6400, false, {0x0003, 0x0402}},
    {6656, false, {0x0A00}},
    {6657, false, {0x0A01}},
    {6658, false, {0x0A02}},
    {6659, false, {0x0003, 0x0402}},
    // Not table codes; see the header.
    {notify::OnlineRefresh, false, {0x0401, 0x0701}},
};

const CodeWords* Find(int code)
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

void Deliver(int code, const NotifyArg& arg)
{
    if (CodeSetsModified(code))
        MarkModified();
    // The sink is called without the mutex held: it may block on the UI thread.
    if (auto sink = CurrentSink())
        sink(code, arg);
}

}  // namespace

UiNotifySink SetUiNotifySink(UiNotifySink sink)
{
    std::lock_guard lock(g_sinkMutex);
    std::swap(g_sink, sink);
    return sink;
}

std::span<const uint16_t> PaneWordsForCode(int code)
{
    const CodeWords* c = Find(code);
    if (!c)
        return {};
    return c->words;
}

bool CodeSetsModified(int code)
{
    const CodeWords* c = Find(code);
    return c && c->setsModified;
}

void UiNotify(int code, int64_t number) { Deliver(code, NotifyArg{false, number, {}}); }

void UiNotify(int code, std::u16string_view text) { Deliver(code, NotifyArg{true, 0, text}); }

void UiOnlineRefresh() { Deliver(notify::OnlineRefresh, NotifyArg{}); }

void UiFrameCommand(int commandId) { Deliver(notify::FrameCommand, NotifyArg{false, commandId, {}}); }

}  // namespace korvex
