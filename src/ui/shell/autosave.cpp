#include "ui/shell/autosave.h"

#include <QDateTime>
#include <QSettings>
#include <algorithm>
#include <mutex>
#include <optional>

#include "core/common/error_text.h"
#include "core/common/link_state.h"
#include "core/common/question.h"
#include "core/common/text_conv.h"
#include "core/common/ui_services.h"
#include "core/files/recovery.h"
#include "core/project/project_data.h"
#include "core/project/ui_notify.h"
#include "core/session/project_operations.h"
#include "ui/base/project_access.h"
#include "ui/base/ui_text.h"

namespace {

constexpr const char* kIntervalKey = "AutosaveSeconds";
constexpr int kDefaultSeconds = 120;
// A copy less often than once a day saves nothing worth having, and the
// timer counts milliseconds in an int: longer intervals are cut to this.
constexpr int kLongestSeconds = 24 * 60 * 60;

QString FromU16(const std::u16string& s) { return QString::fromStdU16String(s); }

}  // namespace

CAutosave::CAutosave(QObject* parent) : QObject(parent)
{
    const int seconds = IntervalSeconds();
    connect(&timer_, &QTimer::timeout, this, &CAutosave::Tick);
    if (seconds > 0)
        timer_.start(seconds * 1000);
}

int CAutosave::IntervalSeconds()
{
    QSettings settings;
    bool ok = false;
    const int seconds = settings.value(QString::fromLatin1(kIntervalKey), kDefaultSeconds).toInt(&ok);
    if (!ok || seconds < 0)
        return kDefaultSeconds;
    return std::min(seconds, kLongestSeconds);
}

void CAutosave::Tick()
{
    {
        std::lock_guard lock(korvex::StateLock());
        if (korvex::Link().commandActive)
            return;  // a worker may be replacing the tables: next time
    }
    // The timer never waits for a worker that holds the project: busy, it
    // skips this copy and tries again at its next tick. Nobody asked for
    // this copy, so nothing is shown.
    const projectaccess::ProjectAccess access;
    if (!access)
        return;
    const korvex::ProjectData& p = korvex::Project();
    if (written_ && writtenFor_ != p.filePath) {
        korvex::RemoveRecovery(writtenFor_);
        written_ = false;
    }
    if (!p.modified) {
        if (written_)
            korvex::RemoveRecovery(writtenFor_);
        written_ = false;
        return;
    }
    try {
        korvex::WriteRecovery(p);
        written_ = true;
        writtenFor_ = p.filePath;
    } catch (const korvex::ErrorText&) {
        // No copy this time (text the file cannot hold, a full disk); the project itself is untouched.
    }
}

void CAutosave::ProjectSaved()
{
    if (written_)
        korvex::RemoveRecovery(writtenFor_);
    // Saving runs while no worker holds the project; should one hold it all
    // the same, the copy this session wrote is gone already.
    std::optional<std::u16string> path;
    {
        const projectaccess::ProjectAccess access(projectaccess::Mode::OrForeignCall);
        if (access)
            path = korvex::Project().filePath;
    }
    if (path)
        korvex::RemoveRecovery(*path);
    written_ = false;
}

bool CAutosave::OfferRecovery()
{
    for (const korvex::RecoveryEntry& entry : korvex::PendingRecoveries()) {
        const QString when = QDateTime::fromSecsSinceEpoch(entry.savedAt).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QString project = entry.projectPath.empty() ? Lang(u"an untitled project", u"未命名工程")
                                                          : FromU16(entry.projectPath);
        const QString text = Lang(u"Korvex did not close normally. A recovery copy of %1 was saved at %2.\r\n"
                                  u"Restore it, or delete the copy?",
                                  u"Korvex 上次未正常关闭。%1 的恢复副本保存于 %2。\r\n恢复它, 还是删除该副本?")
                                 .arg(project, when);
        const int answer = korvex::Ask(
            text.toStdU16String(), korvex::mb::YesNo | korvex::mb::IconQuestion,
            {Lang(u"Restore", u"恢复").toStdU16String(), Lang(u"Delete Copy", u"删除副本").toStdU16String(), {}});
        if (answer == korvex::mb::IdYes && korvex::RestoreRecovery(entry))
            return true;
        if (answer != korvex::mb::IdYes)
            korvex::DiscardRecovery(entry);
    }
    return false;
}
