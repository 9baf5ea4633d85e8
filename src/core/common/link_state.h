#pragma once
// The link flags. CommandActive and OnlineActive are read and changed only
// under StateLock; the others are plain flags with one writer each.

#include <atomic>
#include <cstdint>
#include <functional>

namespace korvex {

struct LinkFlags {
    bool commandActive = false;           // guarded by StateLock
    bool onlineActive = false;            // guarded by StateLock
    std::atomic<bool> plcRunning{false};  // written by the link thread
    // The online connection is opening the port and logging in: online, but
    // nothing is known of the PLC yet (its run state least of all).
    std::atomic<bool> connecting{false};  // written by the link thread
    std::atomic<bool> stopOnlineRequest{false};
    std::atomic<bool> portOpen{false};
    std::atomic<uint32_t> messageCounter{0};     // exchanges, shown in the status bar
    std::atomic<uint32_t> lastExchangeMs{0};     // round-trip time of the last exchange
    // Rounds of the monitoring loop completed, and exchanges (or page reads)
    // that failed and then succeeded on a retry: what a long run is judged by.
    std::atomic<uint32_t> monitorCycles{0};
    std::atomic<uint32_t> recoveries{0};
    // The ladder page index last selected in the PLC with Set Ladder
    // Current Page; -1 when unknown.
    std::atomic<int> lastPage{-1};
};

LinkFlags& Link();

// Queries, each reading the two flags under StateLock.
bool IsCommandActive();
bool IsOnlineActive();
bool IsLinkIdle();
bool IsCommandOnly();
bool IsOnlineOnly();
bool IsCommandAndOnline();

// Back to the start-up state: everything false, counters zero.
void ResetLinkFlags();

// The fixed waits of the link workers, in milliseconds. Tests shorten them;
// the program never changes them.
struct LinkPauses {
    std::atomic<int> yield{200};        // the online connection's pause without the port
    std::atomic<int> flashStep{1000};   // each pause while the PLC writes its flash
    std::atomic<int> mapUpdate{2000};   // the wait after each Update Map command
};
LinkPauses& Pauses();
void ResetLinkPauses();

// The online refresh: the ladder pane, then the status information pane,
// repaint their live values at once (and mark what they show). The desktop
// shell installs the sink; without one the refresh goes nowhere.
using OnlineRefreshSink = std::function<void()>;
OnlineRefreshSink SetOnlineRefreshSink(OnlineRefreshSink sink);
void SendOnlineRefresh();

}  // namespace korvex
