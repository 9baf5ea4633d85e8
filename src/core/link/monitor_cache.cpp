/*
 * Keeps the monitor tables: one record for each monitored reference and one entry for each ladder
 * page, both allocated on first use and never freed. Views call RequestReference and
 * RequestPageData, which mark entries wanted while CollectingRequests is raised and judge
 * freshness by the timeUpdateError setting. The monitoring loop reads the wanted marks, builds
 * request words with MonitorRequestItem and stores answers with stamps from TickCount. Page words
 * change only under PagesMutex; every other field is an atomic read and written without a lock.
 */
#include "core/link/monitor_cache.h"

#include <chrono>
#include <memory>
#include <mutex>

#include "core/common/link_state.h"
#include "core/project/project_data.h"
#include "core/settings/link_settings.h"

namespace korvex {
namespace {

struct PageEntry {
    std::atomic<uint8_t> wanted{0};
    std::atomic<uint32_t> stamp{0};
    std::vector<uint16_t> words;  // under PagesMutex()
};

// Created zeroed at first use and kept until exit (never destroyed: the
// link threads may still read them while the process ends).
MonitorEntry* Records()
{
    static MonitorEntry* records = new MonitorEntry[kMonitorRecords];
    return records;
}

PageEntry* Pages()
{
    static PageEntry* pages = new PageEntry[kMonitorPages];
    return pages;
}

std::mutex& PagesMutex()
{
    // Leaked on purpose for the same reason as the tables, so that it outlives the threads at
    // exit.
    static std::mutex* m = new std::mutex;
    return *m;
}

}  // namespace

uint32_t TickCount()
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    const auto t = static_cast<uint32_t>(ms);
    // A millisecond count that wraps to 0 becomes 1, so it cannot be taken for a record never
    // received.
    return t == 0 ? 1 : t;
}

bool IsFresh(uint32_t stamp, uint32_t now)
{
    const int32_t limit = Settings().timeUpdateError;
    // The unsigned subtraction stays right across a wrap: stamp 0xFFFFFFF0 and now 0x10 give an
    // age of 0x20, i.e. 32 ms. A limit of zero or less makes nothing fresh.
    return stamp != 0 && limit > 0 && now - stamp < static_cast<uint32_t>(limit);
}

std::atomic<bool>& CollectingRequests()
{
    static std::atomic<bool> collecting{false};
    return collecting;
}

// Kept with the link flags, where upload and download set it too.
int LastPage() { return Link().lastPage; }
void SetLastPage(int page) { Link().lastPage = page; }

std::optional<size_t> MonitorIndex(ReferenceKind kind, uint32_t number)
{
    switch (kind) {
    case ReferenceKind::DiscreteInput:
        if (number >= 1 && number <= 4096)
            return monitor::DiscreteInputs + number - 1;
        break;
    case ReferenceKind::Coil:
        // E.g. coil 1 maps to record 4096 and coil 16384 to record 20479.
        if (number >= 1 && number <= 16384)
            return monitor::Coils + number - 1;
        break;
    case ReferenceKind::InputRegister:
        if (number >= 1 && number <= 4096)
            return monitor::InputRegisters + number - 1;
        break;
    case ReferenceKind::HoldingRegister:
        if (number >= 1 && number <= 16384)
            return monitor::HoldingRegisters + number - 1;
        break;
    case ReferenceKind::PNumber:
        // P numbers start at 0, so P0 is record 40960 and P15 is record 40975.
        if (number <= 15)
            return monitor::PRegisters + number;
        break;
    default: break;
    }
    return std::nullopt;
}

size_t MonitorKindEnd(size_t i)
{
    if (i < monitor::Coils)
        return monitor::Coils;
    if (i < monitor::InputRegisters)
        return monitor::InputRegisters;
    if (i < monitor::HoldingRegisters)
        return monitor::HoldingRegisters;
    if (i < monitor::PRegisters)
        return monitor::PRegisters;
    return kMonitorRecords;
}

bool IsBitRecord(size_t i) { return i < monitor::InputRegisters; }

std::vector<uint16_t> MonitorRequestItem(size_t i)
{
    // Discrete inputs put the record number in 12 bits under 0xC000 and 0xE000. Coils put it in 14
    // bits, once bare and once under 0x8000; e.g. coil 5 (k = 4) gives 0x0004 and 0x8004.
    if (i < monitor::Coils)
        return {static_cast<uint16_t>(0xC000 | (i & 0x0FFF)), static_cast<uint16_t>(0xE000 | (i & 0x0FFF))};
    if (i < monitor::InputRegisters) {
        const size_t k = i - monitor::Coils;
        return {static_cast<uint16_t>(k & 0x3FFF), static_cast<uint16_t>(0x8000 | (k & 0x3FFF))};
    }
    if (i < monitor::HoldingRegisters)
        return {static_cast<uint16_t>(0xD000 | ((i - monitor::InputRegisters) & 0x0FFF))};
    if (i < monitor::PRegisters)
        return {static_cast<uint16_t>(0x4000 | ((i - monitor::HoldingRegisters) & 0x3FFF))};
    // E.g. record 40963 (P3) gives 0xF003.
    return {static_cast<uint16_t>(0xF000 | (i - monitor::PRegisters))};
}

MonitorEntry& MonitorRecord(size_t index) { return Records()[index]; }

MonitorValue RequestReference(size_t index)
{
    MonitorEntry& e = Records()[index];
    // The mark is set only during a collecting repaint; the cached value is returned either way.
    if (CollectingRequests())
        e.wanted = 1;
    MonitorValue v;
    v.fresh = IsFresh(e.stamp, TickCount());
    v.value = e.value;
    v.second = e.second;
    return v;
}

std::vector<uint16_t> RequestPageData(int page, int selectedPage)
{
    if (!IsOnlineActive())
        return {kPageOffline};
    // Called from the ladder view's paint, which must never wait: when another
    // thread holds the project, the page counts as stale for this paint.
    size_t networks = 0;
    {
        std::unique_lock lock(DataLock(), std::try_to_lock);
        if (!lock.owns_lock())
            return {kPageStale};
        networks = Project().networks.size();
    }
    // A page must exist in the project and fit in the page table; otherwise it reads as stale.
    if (page < 0 || static_cast<size_t>(page) >= networks || static_cast<size_t>(page) >= kMonitorPages)
        return {kPageStale};
    PageEntry& p = Pages()[page];
    // With the page-only-select setting, no page other than the selected one is marked, so the
    // loop fetches only that page.
    if (CollectingRequests() && (!Settings().updatePageOnlySelect || page == selectedPage))
        p.wanted = 1;
    if (!IsFresh(p.stamp, TickCount()))
        return {kPageStale};
    // The words are copied under PagesMutex, so a StorePage running at the same time cannot be
    // seen half moved.
    std::lock_guard lock(PagesMutex());
    return p.words;
}

bool PageWanted(size_t page) { return page < kMonitorPages && Pages()[page].wanted; }

void MarkPageWanted(size_t page)
{
    if (page < kMonitorPages)
        Pages()[page].wanted = 1;
}

void ClearPageWanted(size_t page)
{
    if (page < kMonitorPages)
        Pages()[page].wanted = 0;
}

void StorePage(size_t page, std::vector<uint16_t> words, uint32_t stamp)
{
    if (page >= kMonitorPages)
        return;
    {
        std::lock_guard lock(PagesMutex());
        Pages()[page].words = std::move(words);
    }
    // The stamp is set after the words are in place, so a reader that sees the new stamp then
    // finds the new words.
    Pages()[page].stamp = stamp;
}

void ClearAllWanted()
{
    for (size_t i = 0; i < kMonitorPages; ++i)
        Pages()[i].wanted = 0;
    for (size_t i = 0; i < kMonitorRecords; ++i)
        Records()[i].wanted = 0;
}

void ResetMonitorCaches()
{
    {
        std::lock_guard lock(PagesMutex());
        for (size_t i = 0; i < kMonitorPages; ++i) {
            Pages()[i].wanted = 0;
            Pages()[i].stamp = 0;
            Pages()[i].words.clear();
        }
    }
    for (size_t i = 0; i < kMonitorRecords; ++i) {
        MonitorEntry& e = Records()[i];
        e.wanted = 0;
        e.stamp = 0;
        e.value = 0;
        e.second = 0;
    }
    Link().lastPage = -1;
}

}  // namespace korvex
