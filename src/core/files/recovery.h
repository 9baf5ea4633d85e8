#pragma once
// Recovery copies: while a project has unsaved changes, a copy of it is
// written in the user's data folder ($XDG_DATA_HOME/korvex/recovery), each
// time by replacing the file whole; nothing is written beside the project,
// where a `git add .` would take it. A clean save or close removes it. A
// copy left behind by a run that ended without either is offered at the
// next start. The user's own file is never written: only the user's save
// does that.
//
// The copies are listed in "recovery.list" in the data folder, one line a
// copy: the process that wrote it, the copy and the project it stands for.
// Earlier versions wrote the copy beside the project ("NAME.fpp.recovery")
// and listed it there: such a line is offered like any other.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/project/project_data.h"

namespace korvex {

// $XDG_DATA_HOME/korvex, else $HOME/.local/share/korvex; created when missing.
std::string RecoveryDataFolder();
// Tests point the data folder elsewhere ("" goes back to the default).
void SetRecoveryDataFolderForTesting(const std::string& folder);

// RecoveryDataFolder() + "/recovery", where the copies are; made when missing.
std::string RecoveryCopyFolder();

// The copy of the project at `projectPath` (empty: untitled), in the copy
// folder: the project's file name, a dash and 16 hex digits of a hash of its
// full path ("conveyor.fpp-0123456789abcdef.recovery"), so that projects of
// one name in different folders never share a copy. A relative path counts
// from the current folder.
std::string RecoveryPathFor(std::u16string_view projectPath);

// A copy ready to be written. Made while the project is held (the bytes are
// quick to make); writing it waits for the disk and may run on another thread.
struct RecoveryImage {
    std::string copyPath;
    std::string projectPath;  // UTF-8, from the root; empty when untitled
    std::vector<uint8_t> bytes;
};
RecoveryImage MakeRecoveryImage(const ProjectTables& tables);
// Writes the copy and lists it under this process; another copy this
// process listed for the same project (one restored from beside the project,
// say) is removed, as this one replaces it. Throws ErrorText when the copy
// cannot be written; the old copy then stays. Safe from any thread.
void WriteRecoveryImage(const RecoveryImage& image);
// Both: the copy of `tables` (for its filePath), written now.
void WriteRecovery(const ProjectTables& tables);
// Removes the copy of the project at `projectPath` and its line, and any
// other copy this process listed for that project.
void RemoveRecovery(std::u16string_view projectPath);

struct RecoveryEntry {
    std::string recoveryPath;   // the copy
    std::u16string projectPath; // the project it stands for; empty when untitled
    int64_t savedAt = 0;        // when the copy was written, seconds since 1970
};
// Copies whose writer is no longer running and whose file is there, newest first.
std::vector<RecoveryEntry> PendingRecoveries();
// Lists the copy under this process, once it is open as the project: the
// next copy of this process replaces it.
void ClaimRecovery(const RecoveryEntry& entry);
// Deletes the copy and its line.
void DiscardRecovery(const RecoveryEntry& entry);

// At start: removes the ".NAME.saving-N" files that killed saves left in
// the data folder and beside the listed copies and projects (only stale
// ones: see RemoveIfStale). Returns how many went.
size_t RemoveStaleTemporaries();

}  // namespace korvex
