/*
 * Holds one project file's lock and on-disk stamp for a window, and turns their state into
 * questions whose buttons carry their own words. BeforeOpen and BeforeSave only inspect the lock
 * and stamp and ask; they change nothing. Opened, Saved and Closed change what is held. Opened
 * lets go of an earlier path's lock through Closed, then takes the new lock or skips it. Saved is
 * Opened for editing at the written path. CheckDisk compares the file's current stamp with the one
 * recorded at open or save, and answered_ remembers a change already asked about so that it is
 * asked only once.
 */
#include "ui/shell/project_guard.h"

#include <QDateTime>

#include "core/common/question.h"
#include "core/common/ui_services.h"
#include "core/project/ui_notify.h"
#include "ui/base/ui_text.h"

namespace {

// Names the lock's holder for a message; a lock with no host recorded gives a generic phrase
// instead of empty fields. The start time is seconds since the epoch, shown in local time.
QString Owner(const korvex::LockInfo& info)
{
    const korvex::LockOwner& o = info.owner;
    if (o.host.empty())
        return Lang(u"another user", u"其他用户");
    const QString since = QDateTime::fromSecsSinceEpoch(o.since).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return Lang(u"%1 on %2, process %3, since %4", u"%2 上的 %1, 进程 %3, 自 %4 起")
        .arg(QString::fromStdString(o.user), QString::fromStdString(o.host), QString::number(o.pid), since);
}

// The first sentence shared by the open and save questions: the path and who holds it.
QString OpenElsewhere(const std::u16string& path, const korvex::LockInfo& info)
{
    return Lang(u"%1 is open in another Korvex (%2).", u"%1 已在另一个 Korvex 中打开 (%2)。")
        .arg(QString::fromStdU16String(path), Owner(info));
}

// A box with the service's standard buttons, for messages whose buttons need no words of their
// own.
int Ask(const QString& text, int style)
{
    return korvex::Services().MessageBox(text.toStdU16String(), style);
}

// A question whose buttons say what they do (Yes, No and Cancel in that order).
int Ask(const QString& text, int style, const QString& yes, const QString& no, const QString& cancel = {})
{
    return korvex::Ask(text.toStdU16String(), style,
                                  {yes.toStdU16String(), no.toStdU16String(), cancel.toStdU16String()});
}

QString CancelWord() { return Lang(u"Cancel", u"取消"); }

}  // namespace

// Only a lock in the Held state leads to a question. Yes gives ReadOnly, No gives Edit, and Cancel
// or any other way of closing the box gives Cancel.
CProjectGuard::OpenChoice CProjectGuard::BeforeOpen(const std::u16string& path) const
{
    const korvex::LockInfo info = korvex::InspectLock(path);
    // No lock, this window's own, or one whose process is gone: no question.
    if (info.state != korvex::LockState::Held)
        return OpenChoice::Edit;
    const QString text = OpenElsewhere(path, info) + QStringLiteral("\r\n") +
                         Lang(u"Open it read-only, or open it anyway and edit it?",
                              u"以只读方式打开, 还是仍然打开并编辑?");
    switch (Ask(text, korvex::mb::YesNoCancel | korvex::mb::IconExclamation, Lang(u"Open Read-Only", u"只读打开"),
                Lang(u"Open And Edit", u"打开并编辑"), CancelWord())) {
        case korvex::mb::IdYes: return OpenChoice::ReadOnly;
        case korvex::mb::IdNo: return OpenChoice::Edit;
        default: return OpenChoice::Cancel;
    }
}

// Closed runs before path_ is replaced, so it releases the lock of the old path and not the new
// one. Reopening the same path keeps locked_, which lets a read-only reopen release the lock this
// window already holds.
void CProjectGuard::Opened(const std::u16string& path, bool readOnly)
{
    if (path != path_)
        Closed();
    path_ = path;
    readOnly_ = readOnly;
    if (readOnly) {
        if (locked_)
            korvex::ReleaseLock(path_);
        locked_ = false;
        korvex::UiNotify(
            korvex::NotifyCode::OutputLine,
            Lang(u"Opened read-only: %1", u"以只读方式打开: %1").arg(QString::fromStdU16String(path)).toStdU16String());
    } else {
        // locked_ records whether TakeLock succeeded, so Closed releases only a lock that was
        // actually taken.
        locked_ = korvex::TakeLock(path_);
    }
    // The fresh stamp becomes the baseline for CheckDisk and BeforeSave, and a change kept earlier
    // is forgotten.
    stamp_ = korvex::StampOf(path_);
    answered_ = {};
}

void CProjectGuard::ExplainReadOnly() const
{
    Ask(Lang(u"%1 was opened read-only.\r\nChoose another name to save your changes.",
             u"%1 以只读方式打开。\r\n请选择另一个文件名保存您的修改。")
            .arg(QString::fromStdU16String(path_)),
        korvex::mb::Ok | korvex::mb::IconInformation);
}

// The lock question uses the target path. The stamp question applies only when the target is the
// file already held, so a save under another name asks only when another Korvex holds that file.
bool CProjectGuard::BeforeSave(const std::u16string& path) const
{
    const korvex::LockInfo info = korvex::InspectLock(path);
    if (info.state == korvex::LockState::Held) {
        const QString text =
            OpenElsewhere(path, info) + QStringLiteral("\r\n") + Lang(u"Save over it anyway?", u"仍然覆盖保存?");
        // Enter leaves the file the other Korvex has open as it is: Cancel is the default.
        if (Ask(text, korvex::mb::YesNo | korvex::mb::IconExclamation | korvex::mb::DefaultSecond,
                Lang(u"Save Over It", u"覆盖保存"), CancelWord()) != korvex::mb::IdYes)
            return false;
    }
    // Our own file, replaced or rewritten since we read or wrote it (one
    // deleted meanwhile is simply written again).
    const korvex::FileStamp now = korvex::StampOf(path);
    // A stamp_ that does not exist means no file was read or written, so there is nothing to
    // compare. Example: opened at stamp A, another program writes B, and the save asks; after
    // Saved the baseline becomes the stamp of the file just written.
    if (path == path_ && stamp_.exists && now.exists && now != stamp_) {
        const QString text = Lang(
                                 u"%1 was changed on disk since it was opened or saved here.\r\n"
                                 u"Overwrite it with your version?",
                                 u"%1 自在此打开或保存以来已在磁盘上被修改。\r\n用您的版本覆盖它?")
                                 .arg(QString::fromStdU16String(path));
        // Enter keeps the other program's change: Cancel is the default.
        if (Ask(text, korvex::mb::YesNo | korvex::mb::IconExclamation | korvex::mb::DefaultSecond,
                Lang(u"Overwrite", u"覆盖"), CancelWord()) != korvex::mb::IdYes)
            return false;
    }
    return true;
}

// Re-takes the lock at path, releasing the old path's lock when the path differs, and records the
// written file as the new baseline. A project opened read-only and saved under another name
// therefore becomes editable.
void CProjectGuard::Saved(const std::u16string& path)
{
    Opened(path, false);
}

// A second call releases nothing, because locked_ is already false and every field is reset.
void CProjectGuard::Closed()
{
    if (locked_)
        korvex::ReleaseLock(path_);
    locked_ = false;
    readOnly_ = false;
    path_.clear();
    stamp_ = answered_ = {};
}

// Returns None without a question in these cases: no file is held, the file had no stamp, it has
// vanished, it still matches the baseline, or it matches a change already answered.
CProjectGuard::DiskChange CProjectGuard::CheckDisk(bool modified)
{
    if (path_.empty() || !stamp_.exists)
        return DiskChange::None;
    const korvex::FileStamp now = korvex::StampOf(path_);
    // A file deleted or moved away is not asked about: the next save writes it again.
    if (!now.exists || now == stamp_ || now == answered_)
        return DiskChange::None;
    const QString question = modified ? Lang(u"Reload it? The unsaved changes are lost if you do.",
                                             u"重新加载? 如果重新加载, 未保存的修改将丢失。")
                                      : Lang(u"Reload it?", u"重新加载?");
    const QString text = Lang(u"%1 was changed on disk by another program.", u"%1 已被其他程序在磁盘上修改。")
                             .arg(QString::fromStdU16String(path_)) +
                         QStringLiteral("\r\n") + question;
    // Set before asking, so whichever button is chosen, the same change is not asked about again
    // on the next activation; a later write gives a different stamp and asks again.
    answered_ = now;
    // Reloading over unsaved changes loses them: then Enter keeps them.
    const int style = korvex::mb::YesNo | korvex::mb::IconQuestion | (modified ? korvex::mb::DefaultSecond : 0);
    if (Ask(text, style, Lang(u"Reload", u"重新加载"),
            modified ? Lang(u"Keep My Version", u"保留我的版本") : Lang(u"Keep Shown Version", u"保留当前版本")) ==
        korvex::mb::IdYes)
        return DiskChange::Reload;
    return DiskChange::Keep;
}
