/*
 * Holds the one set of link flags of the process and answers the command and online mode queries
 * under StateLock; the reset clears every flag and counter.
 */
#include "core/link/link_state.h"

#include <mutex>

#include "core/common/project_data.h"

namespace korvex {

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

void ResetLinkFlags()
{
    LinkFlags& f = Link();
    {
        // Only the two mode flags need StateLock; the others are atomics and are cleared after the
        // lock is released.
        std::lock_guard lock(StateLock());
        f.commandActive = false;
        f.onlineActive = false;
    }
    f.plcRunning = false;
    f.stopOnlineRequest = false;
    f.portOpen = false;
    f.messageCounter = 0;
    f.lastExchangeMs = 0;
}

}  // namespace korvex
