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
#include <optional>
#include <vector>
#include <sys/stat.h>
#include <sys/types.h>

#include "plcsim/sim_control.h"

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
    // A simulator already running with other options is started again by
    // the next Start().
    void SetExtraArguments(const QStringList& arguments) { extra_ = arguments; }

    // The simulated field: a control line to the running child (see
    // plcsim/sim_control.h); false when none runs. Its answer comes as
    // ScanStatusChanged.
    bool SendControl(const QString& line);
    // Sends the line and waits (events go on) for its answer; nullopt when
    // none came in `waitMs` or the line was refused.
    std::optional<korvex::sim::ScanStatus> Control(const QString& line, int waitMs = 5000);
    // The last scan status the child answered, if any since its start.
    const std::optional<korvex::sim::ScanStatus>& LastStatus() const { return status_; }

signals:
    void ScanStatusChanged();
    // The answer to a `get` line: the inputs' present values.
    void InputValues(const std::vector<korvex::sim::InputSetting>& values);
    // A new child started (its scan count begins again) or the child ended.
    void StartedOrStopped();

private:
    // Checks the link the simulator made against the device it printed.
    QString CheckLink(const QString& link, const QString& device) const;
    void ReadAnswers();

    QProcess* process_ = nullptr;
    QStringList extra_;
    QStringList startedExtra_;  // the further options the running child got
    std::optional<korvex::sim::ScanStatus> status_;
    uint64_t answers_ = 0;  // answers read since the start, for Control()
    bool lastAnswerOk_ = false;
};
