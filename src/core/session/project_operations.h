#pragma once
// The operations that replace or store the whole project: New, Open, Save
// and the two imports. Each runs on the user-interface thread, returns true
// on success and false on refusal or failure, and reports itself: the
// success text as an output line (6657); a failure as the operation's
// failure text, CR LF, " Reason : " and the cause, both as an output line
// and in the message box (OK, information icon). A refusal (link busy, or
// on line for New and Open) reports nothing.
//
// New, Open and the imports hold DataLock from the snapshot to the end of
// the rebuild and, on failure, put the project back exactly as it was. Save
// takes no lock and restores nothing; the old file survives a failed save.
// The commands around them (the unsaved-changes question, the file dialogs,
// the project-replaced and title notifications) belong to the main frame.

#include <string_view>

#include "core/files/fresh_project.h"
#include "core/files/recovery.h"
#include "core/project/project_data.h"

namespace korvex {

bool NewProject();
bool OpenProject(std::u16string_view path);
// Without `replaceExisting` (a tool told not to replace files) an existing
// file, even one that appeared during a long upload, is kept and the save fails.
bool SaveProject(std::u16string_view path, bool replaceExisting = true);
// Replace the reference and network comments, or the status pages, by those
// of another project file. The project keeps its FilePath and is marked modified.
bool ImportReferenceComments(std::u16string_view path);
bool ImportStatusInformation(std::u16string_view path);
// Opens a recovery copy as the project (as Open does), then names it after
// its project and marks it modified, so that only the user's save writes it.
// The copy stays until then, now listed under this process.
bool RestoreRecovery(const RecoveryEntry& entry);

}  // namespace korvex
