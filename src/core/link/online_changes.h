#pragma once
// Update Changes To PLC: the network removals and insertions of one commit,
// undo or redo made while online, sent to the PLC as Delete / Insert Ladder
// Code packages so that its program stays the project's.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/edit/memory_registration.h"

namespace korvex {

struct OnlineCodeChange {
    bool insertion = false;
    uint32_t page = 0;   // the network's position
    uint32_t start = 0;  // first code word removed, or the insert position
    uint32_t end = 0;    // removal: one past the last word removed
    std::vector<uint32_t> records;  // coil-count records
    std::vector<uint16_t> code;     // insertion: the network's words as the project holds them
};

// One change per journal entry, in journal order.
std::vector<OnlineCodeChange> ChangesFromJournal(const ChangeJournal& journal);

// The worker on the calling thread: command mode, every change with its
// retries, "Update Changes To PLC OK."; on failure the report, a line for
// every change that did not reach the PLC, and the end of the online
// connection. True when every change was sent.
//
// A change is repeated from its first package when a package fails; since
// a lost answer does not mean a lost change, a repeat first asks the PLC
// for its program length and sends nothing when the change has arrived.
// `lengthAfter` is the project's code length after the journal (the PLC's
// once every change is in); without it repeats are sent blindly.
bool UpdateChangesToPlcWorker(const ChangeJournal& journal, std::optional<size_t> lengthAfter = std::nullopt);

// The editor's hand-off: queues the journal and sends queued journals in
// order on a link thread of their own, one worker run each. A journal never
// overtakes an earlier one; a command that holds the link is waited for.
void StartUpdateChangesToPlc(ChangeJournal journal);
// Waits until every queued journal has been handled (tests, shutdown).
void WaitForOnlineChanges();

}  // namespace korvex
