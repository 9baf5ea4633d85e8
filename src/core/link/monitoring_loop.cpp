/*
 * Runs the monitoring cycle while the online connection holds the port. Each cycle clears the
 * wanted flags, reads the PLC's run state and may advance the program check. It then reads wanted
 * ladder pages one at a time and wanted references in batches. YieldPort sits between steps and is
 * the only place a stop request ends the loop. The step functions advance a position that restarts
 * at zero each cycle, and return true while wanted items remain.
 */
#include "core/link/monitoring_loop.h"

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "core/common/error_text.h"
#include "core/common/link_state.h"
#include "core/common/text_conv.h"
#include "core/common/view_options.h"
#include "core/link/link_messages.h"
#include "core/link/link_modes.h"
#include "core/link/monitor_cache.h"
#include "core/link/monitor_messages.h"
#include "core/link/package.h"
#include "core/link/package_builders.h"
#include "core/link/program_check.h"
#include "core/link/worker_steps.h"
#include "core/plcconfig/config_table.h"
#include "core/project/project_data.h"
#include "core/project/ui_notify.h"
#include "core/settings/link_settings.h"

namespace korvex {
namespace {

// Counted in reply bytes and checked before an item is added, so a batch can pass it by one item:
// 32 bit records count 128, and a 33rd still goes in, making 132.
constexpr size_t kBatchBytes = 128;

bool AnyPageWanted(size_t from)
{
    for (size_t p = from; p < kMonitorPages; ++p)
        if (PageWanted(p))
            return true;
    return false;
}

bool AnyRecordWanted(size_t from)
{
    for (size_t i = from; i < kMonitorRecords; ++i)
        if (MonitorRecord(i).wanted)
            return true;
    return false;
}

size_t NetworkCount()
{
    std::lock_guard lock(DataLock());
    return Project().networks.size();
}

}  // namespace

void GroupWarning(int attempt)
{
    if (!View().showLinkWarnings)
        return;
    UiNotify(NotifyCode::OutputLine, u"    " + Text(msg::WarningPrefix) + u"[1." + DecimalText(attempt) + u"] " +
                                     Text(msg::GroupOperationFailed));
}

bool YieldPort()
{
    SleepMs(Settings().timeUpdateSleep);
    // The caller must hold PortLock; the port is free to others only during the yield pause.
    PortLock().unlock();
    SleepMs(Pauses().yield);
    PortLock().lock();
    // exchange clears the request, so a stop is returned by one yield and not seen again by later
    // ones.
    return Link().stopOnlineRequest.exchange(false);
}

bool MonitorPageStep(size_t& position)
{
    while (position < kMonitorPages && !PageWanted(position))
        ++position;
    if (position >= kMonitorPages)
        return false;
    const size_t page = position++;
    // A wanted page beyond the project's networks is dropped, not read; returning true lets the
    // caller yield and call again.
    if (page >= NetworkCount()) {
        ClearPageWanted(page);
        return true;
    }
    const auto number = static_cast<uint16_t>(page + 1);
    for (int attempt = 0;; ++attempt) {
        try {
            // The PLC is told to switch pages only when it is not already on this page; a retry
            // always sends the selection again.
            if (attempt > 0 || static_cast<int>(page) != LastPage())
                pkg::SetLadderCurrentPage(number, pkg::CommandDelay());
            SetLastPage(static_cast<int>(page));
            SleepMs(Settings().timeUpdatePageSleep);
            std::vector<uint8_t> data;
            pkg::GetLadderCurrentPage(data, number, pkg::CommandDelay());
            std::vector<uint16_t> words(data.size() / 2);
            for (size_t i = 0; i < words.size(); ++i)
                words[i] = WordAt(data, i);
            StorePage(page, std::move(words), TickCount());
            if (attempt > 0)
                Link().recoveries.fetch_add(1);
            break;
        } catch (const ErrorText&) {
            GroupWarning(attempt);
            // Attempts run from 0 to timeUpdatePageRetry inclusive: with a setting of 2, a page
            // gets three tries before the error leaves the loop.
            if (attempt >= Settings().timeUpdatePageRetry)
                throw;
        }
    }
    return AnyPageWanted(position);
}

std::vector<size_t> NextReferenceBatch(size_t position)
{
    std::vector<size_t> batch;
    size_t bytes = 0;
    for (size_t i = position; i < kMonitorRecords; ++i) {
        if (!MonitorRecord(i).wanted)
            continue;
        if (bytes > kBatchBytes)
            break;
        // A bit record answers with two words (value and second), any other record with one,
        // matching how MonitorReferenceStep reads the reply.
        bytes += IsBitRecord(i) ? 4 : 2;
        batch.push_back(i);
    }
    return batch;
}

bool MonitorReferenceStep(size_t& position)
{
    const std::vector<size_t> batch = NextReferenceBatch(position);
    if (batch.empty()) {
        position = kMonitorRecords;
        return false;
    }
    std::vector<uint8_t> payload;
    for (size_t i : batch)
        for (uint16_t w : MonitorRequestItem(i))
            AppendWord(payload, w);
    // The same vector holds the answer after the call, and its words are taken in batch order.
    pkg::ReadReference(payload);
    const uint32_t now = TickCount();
    size_t word = 0;
    for (size_t i : batch) {
        MonitorEntry& e = MonitorRecord(i);
        e.value = WordAt(payload, word++);
        if (IsBitRecord(i))
            e.second = WordAt(payload, word++);
        e.stamp = now;
    }
    position = batch.back() + 1;
    return AnyRecordWanted(position);
}

void RunMonitoringLoop(bool checkProgram)
{
    ProgramCheck check;
    if (checkProgram)
        check.Start();
    for (;;) {
        // Because the flags are cleared here, only pages and records marked wanted again after
        // this point are read in this cycle.
        ClearAllWanted();
        SleepMs(Settings().timeUpdateSleep);
        std::vector<uint8_t> table;
        pkg::ReadConfigTable(table, 0);
        // The size is in bytes and must reach the RunState word; a shorter table leaves plcRunning
        // as it was.
        if (table.size() >= 2 * (cfg::RunState + 1))
            Link().plcRunning = WordAt(table, cfg::RunState) != 0;
        if (YieldPort())
            return;
        if (check.Active()) {
            check.StepFor(std::chrono::milliseconds(kProgramCheckBudgetMs),
                          [] { return Link().stopOnlineRequest.load(); });
            if (check.Done() && !check.Matches()) {
                ReportLine(msg::ProgramDiffers);
                if (!check.Differences().empty())
                    ReportLine(DifferingNetworksText(check.Differences()));
            }
            if (YieldPort())
                return;
        }
        size_t page = 0;
        while (MonitorPageStep(page))
            if (YieldPort())
                return;
        size_t record = 0;
        while (MonitorReferenceStep(record))
            if (YieldPort())
                return;
        Link().monitorCycles.fetch_add(1);
    }
}

}  // namespace korvex
