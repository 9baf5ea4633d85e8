#include "ui/shell/autosave.h"

#include <QDateTime>
#include <QSettings>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>

#include "core/common/error_text.h"
#include "core/common/link_state.h"
#include "core/common/question.h"
#include "core/common/text_conv.h"
#include "core/common/ui_services.h"
#include "core/files/recovery.h"
#include "core/files/recovery_writer.h"
#include "core/project/project_data.h"
#include "core/project/ui_notify.h"
#include "core/session/project_operations.h"
#include "ui/base/project_access.h"
#include "ui/base/ui_text.h"

namespace {

constexpr const char* kIntervalKey = "AutosaveSeconds";
constexpr int kDefaultSeconds = 120;
// How often the project is looked at for changes that came without a word,
// and how long a copy waits when the project or the link is busy.
constexpr int kWatchMs = 1000;
constexpr int kRetryMs = 1000;
// A copy less often than once a day saves nothing worth having, and the
// timer counts milliseconds in an int: longer intervals are cut to this.
constexpr int kLongestSeconds = 24 * 60 * 60;

QString FromU16(const std::u16string& s) { return QString::fromStdU16String(s); }

}  // namespace

CAutosave::CAutosave(QObject* parent)
    : QObject(parent), schedule_(korvex::kRecoveryQuietMs, int64_t{IntervalSeconds()} * 1000)
{
    clock_.start();
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &CAutosave::Tick);
    if (schedule_.longest() <= 0)
        return;
    writer_ = std::make_unique<korvex::RecoveryWriter>();
    connect(&watch_, &QTimer::timeout, this, &CAutosave::Watch);
    watch_.start(kWatchMs);
}

CAutosave::~CAutosave() = default;

int CAutosave::IntervalSeconds()
{
    QSettings settings;
    bool ok = false;
    const int seconds = settings.value(QString::fromLatin1(kIntervalKey), kDefaultSeconds).toInt(&ok);
    if (!ok || seconds < 0)
        return kDefaultSeconds;
    return std::min(seconds, kLongestSeconds);
}

void CAutosave::Changed()
{
    schedule_.Changed(Now());
    Arm();
}

void CAutosave::Arm()
{
    const std::optional<int64_t> due = schedule_.DueAt();
    if (!due) {
        timer_.stop();
        return;
    }
    timer_.start(static_cast<int>(std::clamp<int64_t>(*due - Now(), 0, int64_t{kLongestSeconds} * 1000)));
}

void CAutosave::Watch()
{
    if (schedule_.DueAt())
        return;  // a copy is on its way
    const bool modified = std::atomic_ref<bool>(korvex::Project().modified).load();
    // A change that came without a notification (a restored copy, an upload
    // into a changed project) still gets its copy: the first at once, a
    // later one within the interval. A project no longer modified loses its copy.
    if (modified != written_ || (modified && Now() - writtenAt_ >= schedule_.longest()))
        Changed();
}

void CAutosave::Tick()
{
    if (!writer_)
        return;
    bool busy;
    {
        std::lock_guard lock(korvex::StateLock());
        busy = korvex::Link().commandActive;  // a worker may be replacing the tables
    }
    // The copy never waits for a worker that holds the project: busy, it
    // tries again a second later. Nobody asked for this copy, so nothing is shown.
    std::optional<projectaccess::ProjectAccess> access;
    if (!busy)
        access.emplace();
    if (busy || !*access) {
        timer_.start(kRetryMs);
        return;
    }
    const korvex::ProjectData& p = korvex::Project();
    if (written_ && writtenFor_ != p.filePath)
        RemoveWritten();
    schedule_.Made();
    timer_.stop();
    if (!p.modified) {
        if (written_)
            RemoveWritten();
        return;
    }
    try {
        // Only the bytes are made here; the disk is the writer's.
        writer_->Post(korvex::MakeRecoveryImage(p));
        written_ = true;
        writtenFor_ = p.filePath;
        writtenAt_ = Now();
    } catch (const korvex::ErrorText&) {
        // No copy this time (text the file cannot hold); the project itself is untouched.
    }
}

void CAutosave::RemoveWritten()
{
    if (writer_)
        writer_->Cancel();
    korvex::RemoveRecovery(writtenFor_);
    written_ = false;
}

void CAutosave::WaitForWrites()
{
    if (writer_)
        writer_->Flush();
}

void CAutosave::ProjectSaved()
{
    // A copy on its way would come back after its removal: it is dropped first.
    if (writer_)
        writer_->Cancel();
    schedule_.Made();
    timer_.stop();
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
