#include "core/common/ui_notify.h"

#include <mutex>

namespace korvex {
namespace {
std::mutex g_sinkMutex;
UiNotifySink g_sink;

UiNotifySink CurrentSink()
{
    std::lock_guard lock(g_sinkMutex);
    return g_sink;
}
}  // namespace

UiNotifySink SetUiNotifySink(UiNotifySink sink)
{
    std::lock_guard lock(g_sinkMutex);
    std::swap(g_sink, sink);
    return sink;
}

void UiNotify(int code, int64_t number)
{
    // The sink is called without the mutex held: it may block on the UI thread.
    if (auto sink = CurrentSink())
        sink(code, NotifyArg{false, number, {}});
}

void UiNotify(int code, std::u16string_view text)
{
    if (auto sink = CurrentSink())
        sink(code, NotifyArg{true, 0, text});
}

}  // namespace korvex
