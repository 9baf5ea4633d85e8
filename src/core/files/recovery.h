#pragma once
// Recovery copies: while a project has unsaved changes, a copy of it is
// written now and then beside it ("NAME.fpp.recovery"), or in the user's
// data folder for an untitled project, each time by replacing the file
// whole. A clean save or close removes it. A copy left behind by a run that
// ended without either is offered at the next start. The user's own file is
// never written: only the user's save does that.
//
// The copies are listed in "recovery.list" in the data folder, one line a
// copy: the process that wrote it, the copy and the project it stands for.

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

// The copy of the project at `projectPath` (empty: untitled).
std::string RecoveryPathFor(std::u16string_view projectPath);

// Writes the copy of `tables` (for its FilePath) and lists it under this
// process. Throws ErrorText when it cannot be written; the old copy then stays.
void WriteRecovery(const ProjectTables& tables);
// Removes the copy of the project at `projectPath` and its line, if any.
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
