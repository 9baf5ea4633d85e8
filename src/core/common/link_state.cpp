/*
 * Owns the single LinkFlags and LinkPauses as function-local statics. It answers the link-mode
 * queries by reading both StateLock-guarded flags under one lock, so each combination it reports
 * is consistent. It also forwards the online refresh to a replaceable sink that has its own mutex.
 */
#include "core/common/link_state.h"

#include <mutex>

#include "core/common/locks.h"

namespace korvex {
namespace {
std::mutex g_refreshMutex;
OnlineRefreshSink g_refresh;
}  // namespace

LinkFlags& Link()
{
    static LinkFlags flags;
    return flags;
}

bool IsCommandActive()
{
    std::lock_guard lock(StateLock());
    return Link().commandActive;
}

bool IsOnlineActive()
{
    std::lock_guard lock(StateLock());
    return Link().onlineActive;
}

bool IsLinkIdle()
{
    std::lock_guard lock(StateLock());
    return !Link().commandActive && !Link().onlineActive;
}

bool IsCommandOnly()
{
    std::lock_guard lock(StateLock());
    return Link().commandActive && !Link().onlineActive;
}

bool IsOnlineOnly()
{
    std::lock_guard lock(StateLock());
    return !Link().commandActive && Link().onlineActive;
}

bool IsCommandAndOnline()
{
    std::lock_guard lock(StateLock());
    return Link().commandActive && Link().onlineActive;
}

void ResetLinkFlags()
{
    LinkFlags& f = Link();
    {
        std::lock_guard lock(StateLock());
        f.commandActive = false;
        f.onlineActive = false;
    }
    // Only the two guarded flags need StateLock; the rest are atomics and are reset after the lock
    // is released.
    f.plcRunning = false;
    f.connecting = false;
    f.stopOnlineRequest = false;
    f.portOpen = false;
    f.messageCounter = 0;
    f.lastExchangeMs = 0;
    f.monitorCycles = 0;
    f.recoveries = 0;
    f.lastPage = -1;
}

LinkPauses& Pauses()
{
    static LinkPauses pauses;
    return pauses;
}

void ResetLinkPauses()
{
    LinkPauses& p = Pauses();
    p.yield = 200;
    p.flashStep = 1000;
    p.mapUpdate = 2000;
}

OnlineRefreshSink SetOnlineRefreshSink(OnlineRefreshSink sink)
{
    std::lock_guard lock(g_refreshMutex);
    // Swapping returns the previous sink, so a caller can put it back later.
    std::swap(g_refresh, sink);
    return sink;
}

void SendOnlineRefresh()
{
    OnlineRefreshSink sink;
    {
        std::lock_guard lock(g_refreshMutex);
        // Taking a copy lets SetOnlineRefreshSink replace the sink while this call runs.
        sink = g_refresh;
    }
    // Called without the mutex: the sink waits for the UI thread.
    if (sink)
        sink();
}

}  // namespace korvex
