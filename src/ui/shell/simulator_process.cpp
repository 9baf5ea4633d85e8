#include "ui/shell/simulator_process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/prctl.h>
#include <unistd.h>

#include "core/common/paths.h"
#include "core/link/port_access.h"

CSimulatorProcess::CSimulatorProcess(QObject* parent) : QObject(parent) {}

CSimulatorProcess::~CSimulatorProcess()
{
    // Nobody is told of the end any more.
    if (process_)
        process_->disconnect(this);
    blockSignals(true);
    Stop();
}

QString CSimulatorProcess::ExecutablePath()
{
    return QString::fromStdString(korvex::ExecutableDir()) + QStringLiteral("/korvex-plcsim");
}

bool CSimulatorProcess::Available() { return QFileInfo(ExecutablePath()).isExecutable(); }

namespace {

// Ours, a folder itself (not a link to one), and nobody else may write in
// it: a link there cannot be made or changed by another user.
bool PrivateFolder(const QString& dir)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(dir).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           !(st.st_mode & (S_IWGRP | S_IWOTH));
}

// A folder of mode 0700 made for this program run, removed at its end.
class RunFolder {
public:
    ~RunFolder()
    {
        if (!path_.isEmpty()) {
            ::unlink(QFile::encodeName(path_ + QStringLiteral("/tty")).constData());
            ::rmdir(QFile::encodeName(path_).constData());
        }
    }
    QString Path()
    {
        // Made again if a cleaner took it away (and someone else took the name).
        if (path_.isEmpty() || !PrivateFolder(path_)) {
            QByteArray name = QFile::encodeName(QDir::tempPath() + QStringLiteral("/korvex-plcsim-XXXXXX"));
            path_ = ::mkdtemp(name.data()) ? QFile::decodeName(name) : QString();
        }
        return path_;
    }

private:
    QString path_;
};

QString RuntimeFolder()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return !dir.isEmpty() && PrivateFolder(dir) ? dir : QString();
}

}  // namespace

QString CSimulatorProcess::LinkPath()
{
    const QString runtime = RuntimeFolder();
    if (!runtime.isEmpty())
        return runtime + QStringLiteral("/korvex-plcsim-%1.tty").arg(::getuid());
    static RunFolder run;
    const QString dir = run.Path();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/tty");
}

bool CSimulatorProcess::IsLinkPath(const QString& device)
{
    if (device.isEmpty())
        return false;
    if (device == LinkPath())
        return true;
    // The folder of an earlier run, and the shared name earlier versions used.
    const QString temp = QRegularExpression::escape(QDir::tempPath());
    const QRegularExpression earlier(QRegularExpression::anchoredPattern(
        temp + QStringLiteral("/korvex-plcsim-([A-Za-z0-9]{6}/tty|%1\\.tty)").arg(::getuid())));
    return earlier.match(device).hasMatch();
}

QString CSimulatorProcess::DeviceProblem(const struct stat& st, uid_t uid)
{
    if (!S_ISCHR(st.st_mode))
        return QStringLiteral("is not a terminal");
    if (st.st_uid != uid)
        return QStringLiteral("belongs to another user (%1)")
            .arg(QString::fromStdString(korvex::UserName(st.st_uid)));
    return {};
}

bool CSimulatorProcess::Running() const { return process_ && process_->state() != QProcess::NotRunning; }

QString CSimulatorProcess::CheckLink(const QString& link, const QString& device) const
{
    const QByteArray linkName = QFile::encodeName(link);
    struct stat st {};
    if (::lstat(linkName.constData(), &st) != 0 || !S_ISLNK(st.st_mode) || st.st_uid != ::getuid())
        return QStringLiteral("korvex-plcsim made no link at %1").arg(link);
    char target[4096];
    const ssize_t n = ::readlink(linkName.constData(), target, sizeof target - 1);
    if (n <= 0 || QFile::decodeName(QByteArray(target, static_cast<int>(n))) != device)
        return QStringLiteral("%1 does not name the simulator's terminal %2").arg(link, device);
    if (::stat(QFile::encodeName(device).constData(), &st) != 0)
        return device + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    const QString problem = DeviceProblem(st, ::getuid());
    return problem.isEmpty() ? problem : device + QStringLiteral(" ") + problem;
}

bool CSimulatorProcess::Start(QString* error)
{
    if (Running() && QFileInfo::exists(LinkPath()) && startedExtra_ == extra_)
        return true;
    Stop();
    if (!Available()) {
        *error = ExecutablePath() + QStringLiteral(" is missing.");
        return false;
    }
    const QString link = LinkPath();
    if (link.isEmpty()) {
        *error = QStringLiteral("No private folder for the simulator's terminal in ") + QDir::tempPath();
        return false;
    }
    // A link left by an earlier run points at a terminal that is gone.
    if (QFileInfo(link).isSymLink())
        QFile::remove(link);

    process_ = new QProcess(this);
    process_->setProgram(ExecutablePath());
    // The simulated PLC keeps its flash between runs, as a real one would.
    const QString data = QString::fromStdString(korvex::UserDataDir());
    // Control lines go to its stdin (the simulated field).
    process_->setArguments(QStringList{QStringLiteral("--link"), link, QStringLiteral("--state"),
                                       data + QStringLiteral("/plcsim.state"), QStringLiteral("--control")} +
                           extra_);
    // Its stdout announces the device path, which is ours to know: the
    // desktop program's stdout stays clean. Its stderr is collected while it
    // starts (for the failure text) and passed on after that.
    process_->setReadChannel(QProcess::StandardOutput);
    // The child ends with us, even when we end without cleaning up.
    process_->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    startedExtra_ = extra_;
    process_->start();
    if (!process_->waitForStarted(3000)) {
        *error = process_->errorString();
        Stop();
        return false;
    }
    // The simulator prints its device once the link is made; a link without
    // that line (or a simulator that failed to make it) is not taken.
    QDeadlineTimer deadline(5000);
    while (!process_->canReadLine()) {
        process_->waitForReadyRead(20);
        if (process_->canReadLine())
            break;
        if (process_->state() == QProcess::NotRunning || deadline.hasExpired()) {
            *error = QStringLiteral("korvex-plcsim did not open its terminal: ") +
                     QString::fromLocal8Bit(process_->readAllStandardError()).trimmed();
            Stop();
            return false;
        }
    }
    const QString device = QString::fromLocal8Bit(process_->readLine()).trimmed();
    const QString problem = CheckLink(link, device);
    if (!problem.isEmpty()) {
        *error = QStringLiteral("korvex-plcsim did not open its terminal: ") + problem;
        Stop();
        return false;
    }
    QProcess* p = process_;
    connect(p, &QProcess::readyReadStandardError, this, [p] {
        const QByteArray text = p->readAllStandardError();
        std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
    });
    // Later lines name a fresh terminal the simulator turned the link to
    // (the link follows by itself), or answer control lines.
    connect(p, &QProcess::readyReadStandardOutput, this, &CSimulatorProcess::ReadAnswers);
    connect(p, &QProcess::finished, this, [this] { emit StartedOrStopped(); });
    status_.reset();
    emit StartedOrStopped();
    return true;
}

void CSimulatorProcess::ReadAnswers()
{
    if (!process_)
        return;
    bool changed = false;
    while (process_->canReadLine()) {
        const QByteArray line = process_->readLine(korvex::sim::kAnswerLineLimit).trimmed();
        if (auto values = korvex::sim::ParseInputValues(line.toStdString())) {
            ++answers_;
            lastAnswerOk_ = true;
            emit InputValues(*values);
        } else if (line.startsWith("error ")) {
            ++answers_;
            lastAnswerOk_ = false;
            std::fprintf(stderr, "korvex-plcsim: %s\n", line.constData());
        } else if (const auto status = korvex::sim::ParseScanStatus(line.toStdString())) {
            ++answers_;
            lastAnswerOk_ = true;
            status_ = status;
            changed = true;
        }
    }
    // A line longer than any answer is nobody's: dropped.
    if (!process_->canReadLine() && process_->bytesAvailable() > static_cast<qint64>(korvex::sim::kAnswerLineLimit))
        process_->readAll();
    if (changed)
        emit ScanStatusChanged();
}

bool CSimulatorProcess::SendControl(const QString& line)
{
    if (!Running() || line.contains(QLatin1Char('\n')))
        return false;
    const QByteArray bytes = line.toLatin1() + '\n';
    return process_->write(bytes) == bytes.size();
}

std::optional<korvex::sim::ScanStatus> CSimulatorProcess::Control(const QString& line, int waitMs)
{
    const uint64_t before = answers_;
    if (!SendControl(line))
        return std::nullopt;
    QDeadlineTimer deadline(waitMs);
    while (answers_ == before && Running() && !deadline.hasExpired()) {
        process_->waitForReadyRead(20);
        ReadAnswers();
    }
    if (answers_ == before || !lastAnswerOk_)
        return std::nullopt;
    return status_;
}

void CSimulatorProcess::Stop()
{
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(2000)) {
            process_->kill();
            process_->waitForFinished(1000);
        }
    }
    delete process_;
    process_ = nullptr;
    status_.reset();
    emit StartedOrStopped();
}
