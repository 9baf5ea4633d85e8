/*
 * Sends the network removals and insertions of a change journal to the PLC as ladder-code
 * packages, while monitoring runs between them. StartUpdateChangesToPlc queues a journal and
 * starts one drain thread if none is running. Drain passes the jobs in order to
 * UpdateChangesToPlcWorker, which enters command mode and sends each change with retries. On
 * failure the worker asks the online connection to stop. Knowing the final code length lets a
 * retry check the PLC before resending.
 */
#include "core/link/online_changes.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "core/common/common_messages.h"
#include "core/common/link_state.h"
#include "core/common/text_conv.h"
#include "core/link/link_messages.h"
#include "core/link/link_modes.h"
#include "core/link/monitor_cache.h"
#include "core/link/monitor_messages.h"
#include "core/link/monitoring_loop.h"
#include "core/link/package.h"
#include "core/link/package_builders.h"
#include "core/link/worker_steps.h"
#include "core/plcconfig/config_table.h"
#include "core/project/project_data.h"
#include "core/settings/link_settings.h"

namespace korvex {
namespace {

int64_t Delta(const OnlineCodeChange& c)
{
    // Signed change in code words: an insertion of 12 words gives +12, and a removal from 40 to 52
    // gives -12.
    return c.insertion ? static_cast<int64_t>(c.code.size()) : -static_cast<int64_t>(c.end - c.start);
}

uint16_t Position(uint32_t p)
{
    // Package fields are 16 bits wide, so a larger position fails the change instead of wrapping.
    if (p > 0xFFFF)
        throw ErrorText(Text(msg::CreatePackageFailed));
    return static_cast<uint16_t>(p);
}

void ReportNotSent(const std::vector<OnlineCodeChange>& changes, size_t from)
{
    for (size_t i = from; i < changes.size(); ++i)
        ReportLine(Text(changes[i].insertion ? msg::ChangeNotSentInsert : msg::ChangeNotSentDelete) +
                   DecimalText(changes[i].page) + u".");
}

// Command mode, waiting for a command that holds the link to end first.
bool EnterCommandWhenFree()
{
    // Polls every 10 ms. If EnterCommand fails because another command got in first, that command
    // is waited out; any other failure is reported and gives false.
    for (;;) {
        while (IsCommandActive())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        try {
            EnterCommand();
            return true;
        } catch (const ErrorText& e) {
            if (IsCommandActive())
                continue;  // another command got in first: wait for it
            ReportFailure(e.text());
            return false;
        }
    }
}

size_t PlcCodeLength()
{
    std::vector<uint8_t> table;
    pkg::ReadConfigTable(table, 0);
    if (table.size() < 2 * (cfg::UsedLadderMemory + 1))
        throw ErrorText(Text(msg::PackageLengthError));
    return WordAt(table, cfg::UsedLadderMemory);
}

// A removal takes two packages, selecting the page (position plus one) and then deleting the words
// start to end; an insertion takes one.
class ChangeSender {
public:
    explicit ChangeSender(size_t total) : total_(total) {}

    void Send(const OnlineCodeChange& c)
    {
        if (!c.insertion) {
            Announce();
            pkg::SetLadderCurrentPage(Position(c.page + 1), pkg::CommandDelay());
            SleepMs(Settings().timeUpdatePageSleep);
            Announce();
            pkg::DeleteLadderCode(Position(c.start), Position(c.end), c.records);
        } else {
            Announce();
            pkg::InsertLadderCode(c.records, Position(c.start), c.code);
        }
        SleepMs(Settings().timeUpdatePageSleep);
    }

private:
    void Announce()
    {
        // total_ counts changes, while announced_ counts packages, including repeats. Three
        // insertions show 0, 16 and 33. total_ is never zero, because the worker returns before
        // building a sender for an empty journal.
        ShowProgress(msg::UpdateChanges, static_cast<int>(50 * announced_ / total_));
        ++announced_;
    }

    size_t total_;
    size_t announced_ = 0;
};

struct Job {
    ChangeJournal journal;
    std::optional<size_t> lengthAfter;
};

struct Queue {
    std::mutex mutex;
    std::condition_variable idle;
    std::deque<Job> jobs;
    bool draining = false;
};

Queue& Jobs()
{
    static Queue* q = new Queue;  // outlives the link threads at exit
    return *q;
}

void Drain()
{
    for (;;) {
        Job job;
        {
            std::lock_guard lock(Jobs().mutex);
            // The emptiness check and clearing draining happen under one lock. A job queued at the
            // same time is therefore either picked up here, or its caller finds draining false and
            // starts a new thread.
            if (Jobs().jobs.empty()) {
                Jobs().draining = false;
                Jobs().idle.notify_all();
                return;
            }
            job = std::move(Jobs().jobs.front());
            Jobs().jobs.pop_front();
        }
        // The worker runs without the queue lock, so the editor can queue journals meanwhile.
        if (!UpdateChangesToPlcWorker(job.journal, job.lengthAfter)) {
            // The online connection is ending; what was queued after cannot follow.
            std::deque<Job> dropped;
            {
                std::lock_guard lock(Jobs().mutex);
                // Only the jobs queued at this moment are dropped; a job queued later is still run
                // by this loop.
                dropped.swap(Jobs().jobs);
            }
            for (const Job& j : dropped)
                ReportNotSent(ChangesFromJournal(j.journal), 0);
        }
    }
}

}  // namespace

std::vector<OnlineCodeChange> ChangesFromJournal(const ChangeJournal& journal)
{
    std::vector<OnlineCodeChange> changes;
    for (const JournalEntry& e : journal) {
        OnlineCodeChange c;
        c.insertion = e.kind == JournalEntry::Kind::Insertion;
        c.page = e.position;
        c.start = e.offset;
        c.records = e.coilRecords;
        const size_t length = e.network ? e.network->code.size() : 0;
        if (c.insertion && e.network)
            c.code = e.network->code;
        // For a removal at offset 40 of a 12-word network, end is 52; without a network, end
        // equals start. An insertion's end is then reset to its start.
        c.end = static_cast<uint32_t>(e.offset + length);
        if (c.insertion)
            c.end = c.start;
        changes.push_back(std::move(c));
    }
    return changes;
}

bool UpdateChangesToPlcWorker(const ChangeJournal& journal, std::optional<size_t> lengthAfter)
{
    const std::vector<OnlineCodeChange> changes = ChangesFromJournal(journal);
    if (changes.empty())
        return true;
    if (!EnterCommandWhenFree()) {
        ReportNotSent(changes, 0);
        Link().stopOnlineRequest = true;
        return false;
    }
    // The PLC's code length before each change, when the length after is known.
    std::vector<int64_t> before(changes.size(), -1);
    if (lengthAfter) {
        int64_t length = static_cast<int64_t>(*lengthAfter);
        // Walks back from the final length. With lengthAfter 100, a 6-word removal and then a
        // 10-word insertion give before values of 96 and 90.
        for (size_t i = changes.size(); i-- > 0;) {
            length -= Delta(changes[i]);
            before[i] = length;
        }
    }
    ChangeSender sender(changes.size());
    size_t done = 0;
    try {
        for (; done < changes.size(); ++done) {
            const OnlineCodeChange& c = changes[done];
            for (int counter = 0;; ++counter) {
                bool arrived = false;
                try {
                    // Only a repeat asks the PLC. A length of before plus Delta means the change
                    // arrived; a length equal to before means it is sent again. Any other length
                    // throws ProgramDiffers, which the catch rethrows at once.
                    if (counter > 0 && before[done] >= 0) {
                        const auto plc = static_cast<int64_t>(PlcCodeLength());
                        arrived = plc == before[done] + Delta(c);
                        if (!arrived && plc != before[done])
                            throw ErrorText(Text(msg::ProgramDiffers));
                    }
                    if (!arrived)
                        sender.Send(c);
                    break;
                } catch (const ErrorText& e) {
                    GroupWarning(counter);
                    if (counter >= Settings().timeUpdatePageRetry || e.text() == Text(msg::ProgramDiffers))
                        throw;
                }
            }
            // The current page may have moved; -1 matches no page, so the next page step selects
            // its page again.
            SetLastPage(-1);
        }
        ReportLine(msg::UpdateChangesOk);
        HideProgress();
    } catch (const ErrorText& e) {
        SetLastPage(-1);
        ReportFailure(ComposeFailure(msg::UpdateChangesFailed, e));
        // done is the index of the first change not completed.
        ReportNotSent(changes, done);
        HideProgress();
        // Asked before the port goes back: the connection waits for the port
        // inside its yield and looks at the request right after taking it, so
        // a later request would let it run one more cycle against a PLC that
        // just failed, and report that failure a second time.
        Link().stopOnlineRequest = true;
        ExitCommandReporting();
        return false;
    }
    return ExitCommandReporting();
}

void StartUpdateChangesToPlc(ChangeJournal journal)
{
    Job job{std::move(journal), std::nullopt};
    {
        std::lock_guard lock(DataLock());
        // The length is read when the journal is queued. DataLock is released before the queue
        // lock is taken.
        job.lengthAfter = Project().ladderCode.size();
    }
    std::lock_guard lock(Jobs().mutex);
    Jobs().jobs.push_back(std::move(job));
    // Only one drain thread runs at a time; a running one picks up this job.
    if (!Jobs().draining) {
        Jobs().draining = true;
        StartLinkThread(Drain);
    }
}

void WaitForOnlineChanges()
{
    std::unique_lock lock(Jobs().mutex);
    Jobs().idle.wait(lock, [] { return !Jobs().draining; });
}

}  // namespace korvex
