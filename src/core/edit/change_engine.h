#pragma once
// The one way the ladder program changes: a commit replaces whole networks,
// registers them in PLC memory, hands the journal to the online service when
// online and enters the change history. A commit, undo or redo that fails
// leaves program, memory tables and history exactly as they were.

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "core/common/error_text.h"
#include "core/edit/memory_registration.h"
#include "core/project/project_data.h"

namespace korvex {

// Edits run on the user-interface thread while no PLC operation runs. The
// guard refuses (empty ErrorText) while a command is active or another
// thread holds the project tables, instead of waiting for it.
class EditGuard {
public:
    EditGuard();

private:
    std::unique_lock<std::recursive_mutex> lock_;
};

// Receives its own copy of the journal of every commit, undo and redo made
// while the link is online (the online-change service sends it to the PLC).
using OnlineChangeHook = std::function<void(ChangeJournal journal)>;
// Installs the hook; returns the previous one. Without one, nothing is sent.
OnlineChangeHook SetOnlineChangeHook(OnlineChangeHook hook);

// The journal of the commit, undo or redo that ran last.
const ChangeJournal& LastJournal();

// A network holding nothing: code 0xF000 0xA000, no comment.
NetworkPtr EmptyNetwork();

// Replaces `removeCount` networks from `start` by `inserted` and records the
// change in the history. The program keeps ending with an empty network. A
// range outside the program, or a change that changes nothing, is refused
// (empty ErrorText). A registration
// failure restores everything, reports "This Action Has Been Canceled By
// System." with the reason to the output pane and the message box, and
// ends as a refusal (empty ErrorText).
void CommitChange(ProjectData& p, uint32_t start, uint32_t removeCount, std::vector<NetworkPtr> inserted);

// Undo and redo of the history; false when there is nothing to undo or redo.
// A failure is reported and refused as for a commit.
bool UndoChange(ProjectData& p);
bool RedoChange(ProjectData& p);

// Joins the changes from history entry `first` up to the history's cursor
// into one, so that one undo takes them all back (a replace-all, say). Only
// changes that replace networks in place (as many in as out) are joined;
// anything else is refused (empty ErrorText) and the history stays as it was.
void MergeChanges(ProjectData& p, size_t first);

// Forgets history and selection; the program was rebuilt.
void ResetEditing(ProjectData& p);

// The ladder editing model kept beside the ProjectSnapshot by operations
// that rebuild the program: the network list and the history with its cursor.
class ProgramBackup {
public:
    void Take(const ProjectData& p);
    void Restore(ProjectData& p) const;

private:
    NetworkList networks_;
    ChangeHistory history_;
};

// The one backup of those operations.
ProgramBackup& Backup();

}  // namespace korvex
