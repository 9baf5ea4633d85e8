#include "ui/shell/simulator_process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

#include "core/common/paths.h"

CSimulatorProcess::CSimulatorProcess(QObject* parent) : QObject(parent) {}

CSimulatorProcess::~CSimulatorProcess() { Stop(); }

QString CSimulatorProcess::ExecutablePath()
{
    return QString::fromStdString(korvex::ExecutableDir()) + QStringLiteral("/korvex-plcsim");
}

bool CSimulatorProcess::Available() { return QFileInfo(ExecutablePath()).isExecutable(); }

QString CSimulatorProcess::LinkPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/korvex-plcsim-%1.tty").arg(getuid());
}

bool CSimulatorProcess::Running() const { return process_ && process_->state() != QProcess::NotRunning; }

bool CSimulatorProcess::Start(QString* error)
{
    if (Running() && QFileInfo::exists(LinkPath()))
        return true;
    Stop();
    if (!Available()) {
        *error = ExecutablePath() + QStringLiteral(" is missing.");
        return false;
    }
    // A link left by an earlier run points at a terminal that is gone.
    const QFileInfo old(LinkPath());
    if (old.isSymLink())
        QFile::remove(LinkPath());

    process_ = new QProcess(this);
    process_->setProgram(ExecutablePath());
    // The simulated PLC keeps its flash between runs, as a real one would.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    process_->setArguments(QStringList{QStringLiteral("--link"), LinkPath(), QStringLiteral("--state"),
                                       data + QStringLiteral("/plcsim.state")} +
                           extra_);
    // Its stdout only announces the device path, which is ours to know:
    // the desktop program's stdout stays clean. Its stderr is collected
    // while it starts (for the failure text) and passed on after that.
    process_->setStandardOutputFile(QProcess::nullDevice());
    // The child ends with us, even when we end without cleaning up.
    process_->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process_->start();
    if (!process_->waitForStarted(3000)) {
        *error = process_->errorString();
        Stop();
        return false;
    }
    QDeadlineTimer deadline(5000);
    while (!QFileInfo::exists(LinkPath())) {
        // Waiting on the process also notices its end and collects its stderr.
        if (process_->waitForFinished(20) || process_->state() == QProcess::NotRunning || deadline.hasExpired()) {
            *error = QStringLiteral("korvex-plcsim did not open its terminal: ") +
                     QString::fromLocal8Bit(process_->readAllStandardError()).trimmed();
            Stop();
            return false;
        }
    }
    QProcess* p = process_;
    connect(p, &QProcess::readyReadStandardError, this, [p] {
        const QByteArray text = p->readAllStandardError();
        std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
    });
    return true;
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
}
