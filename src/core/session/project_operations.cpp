#include "core/session/project_operations.h"

#include <mutex>

#include "core/common/common_messages.h"
#include "core/common/error_text.h"
#include "core/common/link_state.h"
#include "core/common/message_table.h"
#include "core/common/text_conv.h"
#include "core/common/ui_services.h"
#include "core/edit/change_engine.h"
#include "core/edit/memory_registration.h"
#include "core/files/project_file.h"
#include "core/files/project_messages.h"
#include "core/iomap/map_image.h"
#include "core/iomap/map_operations.h"
#include "core/link/monitor_cache.h"
#include "core/project/project_snapshot.h"
#include "core/project/ui_notify.h"

namespace korvex {
namespace {

// The refusal test: the two link flags, read under StateLock and released at once.
bool Refused(bool alsoOnLine)
{
    std::lock_guard lock(StateLock());
    return Link().commandActive || (alsoOnLine && Link().onlineActive);
}

// What New, Open and the imports protect: the ProjectSnapshot (every table
// with the coil counts) and the ProgramBackup (network list, history and its
// cursor), taken when the operation asks for it.
class Protection {
public:
    Protection() { Snapshot().Take(Project()); }
    void TakeBackup()
    {
        Backup().Take(Project());
        backedUp_ = true;
    }
    void Restore()
    {
        Snapshot().Restore(Project());
        if (backedUp_)
            Backup().Restore(Project());
        ReloadMapEditor();
    }

private:
    bool backedUp_ = false;
};

void Output(const MessageText& text) { UiNotify(NotifyCode::OutputLine, Text(text)); }

// The failure report: own text, CR LF, " Reason : ", the cause, under the
// warning icon (something failed). An empty cause is a silent failure.
void Report(const MessageText& failure, const ErrorText& cause)
{
    if (cause.silent())
        return;
    const std::u16string text = Text(failure) + Text(msg::LineBreak) + Text(msg::Reason) + cause.text();
    UiNotify(NotifyCode::OutputLine, text);
    Services().MessageBox(text, mb::Ok | mb::IconExclamation);
}

// Runs `replace` on the project under DataLock with snapshot and backup
// taken, then the rebuild; on failure restores everything and reports.
template <typename Replace>
bool ReplaceProject(const MessageText& failure, Replace replace)
{
    std::unique_lock lock(DataLock());
    Protection protection;
    try {
        replace(protection);
        RebuildDerivedData();
    } catch (const ErrorText& e) {
        protection.Restore();
        lock.unlock();
        Report(failure, e);
        return false;
    }
    return true;
}

}  // namespace

bool NewProject()
{
    if (Refused(true))
        return false;
    const bool ok = ReplaceProject(msg::CreateNewFileFailed, [](Protection& protection) {
        SetNewState(Project(), true);
        protection.TakeBackup();
    });
    if (!ok)
        return false;
    SetLastPage(-1);  // the PLC's selected page says nothing about the new program
    UiNotify(NotifyCode::ProjectReload, 0);
    Output(msg::CreateNewFileOk);
    return true;
}

bool OpenProject(std::u16string_view path)
{
    if (Refused(true))
        return false;
    ReloadMapEditor();
    UiNotify(NotifyCode::ProjectReload, 0);
    const bool ok = ReplaceProject(msg::OpenFileFailed, [path](Protection& protection) {
        SetNewState(Project(), false);
        protection.TakeBackup();
        ReadProjectFile(path);
    });
    if (!ok)
        return false;
    Output(msg::OpenFileOk);
    UiNotify(NotifyCode::ProjectReload, 0);
    return true;
}

bool SaveProject(std::u16string_view path, bool replaceExisting)
{
    if (Refused(false))
        return false;
    try {
        WriteProjectFile(path, replaceExisting);
    } catch (const ErrorText& e) {
        Report(msg::SaveFileFailed, e);
        return false;
    }
    Output(msg::SaveFileOk);
    return true;
}

namespace {

bool Import(std::u16string_view path, ProjectReadMode mode)
{
    if (Refused(false))
        return false;
    const bool ok = ReplaceProject(msg::OpenFileFailed, [path, mode](Protection& protection) {
        protection.TakeBackup();
        ImportProjectFile(path, mode);
        // The project no longer matches its own file.
        Project().modified = true;
    });
    if (!ok)
        return false;
    Output(msg::OpenFileOk);
    return true;
}

}  // namespace

bool ImportReferenceComments(std::u16string_view path) { return Import(path, ProjectReadMode::ReferenceComments); }

bool ImportStatusInformation(std::u16string_view path) { return Import(path, ProjectReadMode::StatusPages); }

bool RestoreRecovery(const RecoveryEntry& entry)
{
    if (!OpenProject(FromUtf8(entry.recoveryPath)))
        return false;
    {
        std::lock_guard lock(DataLock());
        Project().filePath = entry.projectPath;
        Project().modified = true;
    }
    // The copy is ours now; the next one replaces it.
    ClaimRecovery(entry);
    UiNotify(NotifyCode::TitleChanged);
    return true;
}

}  // namespace korvex
