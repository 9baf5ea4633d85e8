#pragma once
// The live-data caches of the online connection. Views never talk to the
// PLC: while they repaint on the online refresh (CollectingRequests raised)
// they mark what they show, and the monitoring loop fetches exactly that.
//
// The flags, stamps and values are written by one side and read by the
// other without a lock: a torn or late read only makes a value look stale
// or a request wait a cycle. They are atomics so that this is also well
// defined; the highlight words of a page sit behind a small lock of their own.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/ladder/model.h"

namespace korvex {

inline constexpr size_t kMonitorRecords = 40976;
inline constexpr size_t kMonitorPages = 4096;

// Where each kind's records start in the table.
namespace monitor {
inline constexpr size_t DiscreteInputs = 0;      // 4096
inline constexpr size_t Coils = 4096;            // 16384
inline constexpr size_t InputRegisters = 20480;  // 4096
inline constexpr size_t HoldingRegisters = 24576;  // 16384
inline constexpr size_t PRegisters = 40960;      // 16
}  // namespace monitor

struct MonitorEntry {
    std::atomic<uint8_t> wanted{0};
    std::atomic<uint32_t> stamp{0};   // tick count of the last answer; 0: never
    std::atomic<uint16_t> value{0};   // register, or the PLC word holding the bit
    std::atomic<uint16_t> second{0};  // bits: the force word (a clear bit is forced)
};

// Milliseconds of a monotonic clock, never 0 (0 marks "never received").
uint32_t TickCount();
// Data received at `stamp` is still fresh at `now` (LINK_TIME_UPDATE_ERROR).
bool IsFresh(uint32_t stamp, uint32_t now);

// Raised by a view only around its repaint on the online refresh.
std::atomic<bool>& CollectingRequests();
// The page the PLC has selected (index), -1 when unknown.
int LastPage();
void SetLastPage(int page);

// Record of a reference: its kind (0xxxx, 1xxxx, 3xxxx, 4xxxx, P) and number
// (1.. for the first four, 0..15 for P); nullopt outside the table.
std::optional<size_t> MonitorIndex(ReferenceKind kind, uint32_t number);
// The kind's last record + 1 (the end of the kind's range) of a record.
size_t MonitorKindEnd(size_t index);
bool IsBitRecord(size_t index);
// The Read Reference request words of a record: two for bits, one otherwise.
std::vector<uint16_t> MonitorRequestItem(size_t index);

MonitorEntry& MonitorRecord(size_t index);

// A reference's cached data as a view reads it.
struct MonitorValue {
    bool fresh = false;
    uint16_t value = 0;
    uint16_t second = 0;
};
// Marks the record wanted while CollectingRequests is raised; always
// returns what the cache holds, with its freshness.
MonitorValue RequestReference(size_t index);
// The bit of a 0xxxx or 1xxxx reference within its words.
inline uint16_t BitMask(uint32_t number) { return static_cast<uint16_t>(1u << ((number - 1) % 16)); }

// The page data request of the ladder view (page = network index): the
// page's highlight words while they are fresh, {0xFFFE} when not online,
// {0xFFFF} when stale or no such page. Marks the page wanted while
// CollectingRequests is raised (only the selected page when
// LINK_TIME_UPDATE_PAGE_ONLY_SELECT is set). Never waits for DataLock: while
// another thread holds it the answer is {0xFFFF}.
std::vector<uint16_t> RequestPageData(int page, int selectedPage);
inline constexpr uint16_t kPageStale = 0xFFFF;
inline constexpr uint16_t kPageOffline = 0xFFFE;

// Used by the monitoring loop.
bool PageWanted(size_t page);
void MarkPageWanted(size_t page);
void ClearPageWanted(size_t page);
void StorePage(size_t page, std::vector<uint16_t> words, uint32_t stamp);
void ClearAllWanted();

// Back to the start-up state: nothing wanted, everything stale, LastPage -1.
void ResetMonitorCaches();

}  // namespace korvex
