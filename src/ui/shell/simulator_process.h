#pragma once
// The simulated PLC as a child process: `korvex-plcsim --link PATH` beside
// the program opens a pseudo-terminal and links it at PATH, which the link
// then opens as its device. The child ends with the program.
//
// The link lives in a folder only we may write: the runtime folder when it
// is ours and private, else a folder made for this program run. The device
// the link names must be the one the simulator says it opened, and ours.

#include <QObject>
#include <QString>
#include <QStringList>
#include <sys/stat.h>
#include <sys/types.h>

class QProcess;

class CSimulatorProcess : public QObject {
    Q_OBJECT
public:
    explicit CSimulatorProcess(QObject* parent = nullptr);
    ~CSimulatorProcess() override;

    static QString ExecutablePath();
    static bool Available();
    // Where the simulator links its pseudo-terminal (per user, and for the
    // private folder of this run, per run). Empty when no private folder can
    // be had.
    static QString LinkPath();
    // Whether a saved device names the simulator's link, of this run or of
    // an earlier one, so that the simulator is started again for it.
    static bool IsLinkPath(const QString& device);
    // Why a device the simulator names must not be used: empty when `st` is
    // a terminal (a character device) owned by `uid`.
    static QString DeviceProblem(const struct stat& st, uid_t uid);

    // Starts the simulator unless it runs, and waits until its device exists.
    // On failure `error` says why.
    bool Start(QString* error);
    void Stop();
    bool Running() const;
    // Further options for the next start (a program to run, an inputs file).
    void SetExtraArguments(const QStringList& arguments) { extra_ = arguments; }

private:
    // Checks the link the simulator made against the device it printed.
    QString CheckLink(const QString& link, const QString& device) const;

    QProcess* process_ = nullptr;
    QStringList extra_;
};
