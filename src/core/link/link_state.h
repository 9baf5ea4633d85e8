#pragma once
// The link flags. CommandActive and OnlineActive are read and changed only
// under StateLock; the others are plain flags with one writer each.

#include <atomic>
#include <cstdint>

namespace korvex {

struct LinkFlags {
    bool commandActive = false;           // guarded by StateLock
    bool onlineActive = false;            // guarded by StateLock
    std::atomic<bool> plcRunning{false};  // written by the link thread
    std::atomic<bool> stopOnlineRequest{false};
    std::atomic<bool> portOpen{false};
    std::atomic<uint32_t> messageCounter{0};     // exchanges, shown in the status bar
    std::atomic<uint32_t> lastExchangeMs{0};     // round-trip time of the last exchange
};

LinkFlags& Link();

// Queries, each reading the two flags under StateLock.
bool IsCommandActive();
bool IsOnlineActive();
bool IsLinkIdle();

// Back to the start-up state: everything false, counters zero.
void ResetLinkFlags();

}  // namespace korvex
