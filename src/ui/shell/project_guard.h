#pragma once
// The window's side of the project's lock file and file stamp: the questions
// when another Korvex has the project open, when its file changed on disk,
// and when a project opened read-only is saved. The lock and the stamp
// themselves are the core's (core/project/project_lock.h).

#include <string>

#include "core/files/project_lock.h"

class CProjectGuard {
public:
    ~CProjectGuard() { Closed(); }

    enum class OpenChoice { Edit, ReadOnly, Cancel };
    // Before opening `path`: another running Korvex holding it is named and the
    // user chooses read-only, opening anyway, or not at all. A stale lock is
    // taken over without a question.
    OpenChoice BeforeOpen(const std::u16string& path) const;
    // After the project was opened (or reloaded) from `path`: the lock is
    // taken unless read-only, the file's stamp recorded.
    void Opened(const std::u16string& path, bool readOnly);

    bool ReadOnly() const { return readOnly_; }
    // Saving a project opened read-only to its own file: says so; the caller
    // then asks for another name.
    void ExplainReadOnly() const;
    // Before writing the project to `path`: asks when another Korvex holds
    // the file, and when the file changed on disk since it was opened or
    // saved here. False: the user chose not to save.
    bool BeforeSave(const std::u16string& path) const;
    // After a successful save to `path`: the lock follows the project there.
    void Saved(const std::u16string& path);
    // New project or closing: the lock goes.
    void Closed();

    enum class DiskChange { None, Reload, Keep };
    // The window was activated: when the file changed on disk and this change
    // was not asked about yet, asks whether to reload it or keep the version
    // in the window (whose next save then asks before overwriting).
    DiskChange CheckDisk(bool modified);

    const std::u16string& Path() const { return path_; }

private:
    std::u16string path_;  // the project file whose lock and stamp are kept
    bool locked_ = false;
    bool readOnly_ = false;
    korvex::FileStamp stamp_;     // at open and at save
    korvex::FileStamp answered_;  // a changed file the user chose to keep
};
