#include "core/edit/change_engine.h"

#include <algorithm>

#include "core/common/common_messages.h"
#include "core/common/link_state.h"
#include "core/common/message_table.h"
#include "core/common/ui_services.h"
#include "core/edit/edit_messages.h"
#include "core/project/ui_notify.h"

namespace korvex {
namespace {

OnlineChangeHook& Hook()
{
    static OnlineChangeHook hook;
    return hook;
}

ChangeJournal& Journal()
{
    static ChangeJournal journal;
    return journal;
}

// What registration changes besides the list, kept so that a failure puts
// it back exactly. LadderCode and NetworkComments are functions of the
// network list (its codes concatenated, its comments by number): they are
// rebuilt from the restored list rather than copied before every edit, which
// keeps an edit's cost independent of the program's size.
class RegistrationSnapshot {
public:
    explicit RegistrationSnapshot(const ProjectData& p)
        : config_(p.configTable), pulses_(p.pulseTable), coilCounts_(p.coilCounts)
    {
    }

    void Restore(ProjectData& p) const
    {
        p.configTable = config_;
        p.pulseTable = pulses_;
        p.coilCounts = coilCounts_;
        p.ladderCode.clear();
        p.networkComments.clear();
        uint32_t number = 0;
        for (const NetworkPtr& n : p.networks) {
            p.ladderCode.insert(p.ladderCode.end(), n->code.begin(), n->code.end());
            if (std::u16string text = JoinComment(n->comment); !text.empty())
                p.networkComments.emplace_hint(p.networkComments.end(), number, std::move(text));
            ++number;
        }
    }

private:
    ConfigTable config_;
    std::vector<uint16_t> pulses_;
    std::vector<uint16_t> coilCounts_;
};

// Puts the list back as it was: the journal's entries undone from the last.
void RollBackList(ProjectData& p, const ChangeJournal& journal)
{
    for (auto it = journal.rbegin(); it != journal.rend(); ++it) {
        if (it->kind == JournalEntry::Kind::Insertion)
            p.networks.remove(it->position);
        else
            p.networks.insert(it->position, it->network);
    }
}

void ReportCanceled(const ErrorText& e)
{
    if (e.silent())
        return;
    const std::u16string text = Text(msg::ActionCanceled) + Text(msg::LineBreak) + Text(msg::Reason) + e.text();
    UiNotify(NotifyCode::OutputLine, text);
    Services().MessageBox(text, mb::Ok | mb::IconInformation);
}

struct Replaced {
    std::vector<NetworkPtr> removed;   // as they were in the list
    std::vector<NetworkPtr> inserted;  // as registered (with their pulse slots)
};

// Unregisters `removeCount` networks at `start`, then registers `insert`
// there, last one first so that they end up in order.
Replaced Replace(ProjectData& p, uint32_t start, size_t removeCount, const std::vector<NetworkPtr>& insert,
                 ChangeJournal& journal)
{
    const size_t count = p.networks.size();
    if (start > count || removeCount > count - start)
        throw ErrorText();
    Replaced r;
    r.removed.reserve(removeCount);
    for (size_t k = 0; k < removeCount; ++k) {
        // Keep the network as the list held it; the unregistered copy only
        // differs by its freed pulse slots.
        r.removed.push_back(p.networks.ptr(start));
        UnregisterNetwork(p, start, &journal);
    }
    r.inserted.resize(insert.size());
    for (size_t k = insert.size(); k-- > 0;)
        r.inserted[k] = RegisterNetwork(p, *insert[k], start, &journal);
    return r;
}

// Runs `body` (which registers and unregisters through the journal) as one
// transaction: on success the journal goes online and `done` records the
// result; on any failure everything is put back.
template <typename Body, typename Done>
void Transaction(ProjectData& p, Body&& body, Done&& done)
{
    const RegistrationSnapshot snapshot(p);
    ChangeJournal& journal = Journal();
    journal.clear();
    try {
        auto result = body(journal);
        if (!journal.empty() && IsOnlineActive() && Hook())
            Hook()(journal);
        done(std::move(result));
    } catch (const ErrorText& e) {
        RollBackList(p, journal);
        snapshot.Restore(p);
        ReportCanceled(e);
        throw ErrorText();
    } catch (...) {
        RollBackList(p, journal);
        snapshot.Restore(p);
        throw;
    }
}

}  // namespace

EditGuard::EditGuard() : lock_(DataLock(), std::try_to_lock)
{
    if (!lock_.owns_lock() || IsCommandActive())
        throw ErrorText();
}

OnlineChangeHook SetOnlineChangeHook(OnlineChangeHook hook)
{
    std::swap(Hook(), hook);
    return hook;
}

const ChangeJournal& LastJournal() { return Journal(); }

NetworkPtr EmptyNetwork()
{
    static const NetworkPtr empty = [] {
        auto n = std::make_shared<Network>();
        n->code = {0xF000, 0xA000};
        return NetworkPtr(std::move(n));
    }();
    return empty;
}

void CommitChange(ProjectData& p, uint32_t start, uint32_t removeCount, std::vector<NetworkPtr> inserted)
{
    const size_t count = p.networks.size();
    if (start > count || removeCount > count - start)
        throw ErrorText();
    // The program always ends with an empty network for the user to write into.
    if (start + removeCount == count) {
        bool add = false;
        if (!inserted.empty())
            add = !inserted.back()->IsEmptyNetwork();
        else
            add = start == 0 || !p.networks.at(start - 1).IsEmptyNetwork();
        if (add)
            inserted.push_back(EmptyNetwork());
    }
    // Only a real difference becomes a change: taking out the last empty
    // network alone, for one, would just put a new one back.
    if (removeCount == inserted.size()) {
        bool same = true;
        for (size_t k = 0; k < inserted.size() && same; ++k)
            same = p.networks.at(start + k).SameAs(*inserted[k]);
        if (same)
            throw ErrorText();
    }

    Transaction(
        p, [&](ChangeJournal& journal) { return Replace(p, start, removeCount, inserted, journal); },
        [&](Replaced r) {
            ProgramChange change;
            change.start = start;
            change.removed = std::move(r.removed);
            change.inserted = std::move(r.inserted);
            p.history.changes.resize(p.history.cursor);
            p.history.changes.push_back(std::move(change));
            p.history.cursor = p.history.changes.size();
        });
}

bool UndoChange(ProjectData& p)
{
    if (!p.history.CanUndo())
        return false;
    const size_t at = p.history.cursor - 1;
    const ProgramChange& change = p.history.changes[at];
    Transaction(
        p,
        [&](ChangeJournal& journal) {
            return Replace(p, change.start, change.inserted.size(), change.removed, journal);
        },
        [&](Replaced r) {
            ProgramChange& c = p.history.changes[at];
            c.inserted = std::move(r.removed);
            c.removed = std::move(r.inserted);
            p.history.cursor = at;
        });
    return true;
}

bool RedoChange(ProjectData& p)
{
    if (!p.history.CanRedo())
        return false;
    const size_t at = p.history.cursor;
    const ProgramChange& change = p.history.changes[at];
    Transaction(
        p,
        [&](ChangeJournal& journal) {
            return Replace(p, change.start, change.removed.size(), change.inserted, journal);
        },
        [&](Replaced r) {
            ProgramChange& c = p.history.changes[at];
            c.removed = std::move(r.removed);
            c.inserted = std::move(r.inserted);
            p.history.cursor = at + 1;
        });
    return true;
}

void MergeChanges(ProjectData& p, size_t first)
{
    ChangeHistory& h = p.history;
    if (first > h.cursor || h.cursor > h.changes.size())
        throw ErrorText();
    if (h.cursor - first < 2)
        return;
    size_t low = p.networks.size(), high = 0;
    for (size_t i = first; i < h.cursor; ++i) {
        const ProgramChange& c = h.changes[i];
        if (c.removed.size() != c.inserted.size())
            throw ErrorText();
        low = std::min<size_t>(low, c.start);
        high = std::max<size_t>(high, c.start + c.inserted.size());
    }
    if (high > p.networks.size() || low >= high)
        throw ErrorText();
    ProgramChange merged;
    merged.start = static_cast<uint32_t>(low);
    for (size_t k = low; k < high; ++k)
        merged.inserted.push_back(p.networks.ptr(k));
    // Walking back from the last change leaves each network as it was before the first.
    merged.removed = merged.inserted;
    for (size_t i = h.cursor; i-- > first;) {
        const ProgramChange& c = h.changes[i];
        for (size_t k = 0; k < c.removed.size(); ++k)
            merged.removed[c.start - low + k] = c.removed[k];
    }
    h.changes.resize(first);
    h.changes.push_back(std::move(merged));
    h.cursor = h.changes.size();
}

void ResetEditing(ProjectData& p)
{
    p.history.Clear();
    p.selection.Clear();
    Journal().clear();
}

void ProgramBackup::Take(const ProjectData& p)
{
    networks_ = p.networks;
    history_ = p.history;
}

void ProgramBackup::Restore(ProjectData& p) const
{
    p.networks = networks_;
    p.history = history_;
}

ProgramBackup& Backup()
{
    static ProgramBackup backup;
    return backup;
}

}  // namespace korvex
