#pragma once
// The simulated PLC as a child process: `korvex-plcsim --link PATH` beside
// the program opens a pseudo-terminal and links it at PATH, which the link
// then opens as its device. The child ends with the program.

#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;

class CSimulatorProcess : public QObject {
    Q_OBJECT
public:
    explicit CSimulatorProcess(QObject* parent = nullptr);
    ~CSimulatorProcess() override;

    static QString ExecutablePath();
    static bool Available();
    // Where the simulator links its pseudo-terminal (per user).
    static QString LinkPath();

    // Starts the simulator unless it runs, and waits until its device exists.
    // On failure `error` says why.
    bool Start(QString* error);
    void Stop();
    bool Running() const;
    // Further options for the next start (a program to run, an inputs file).
    void SetExtraArguments(const QStringList& arguments) { extra_ = arguments; }

private:
    QProcess* process_ = nullptr;
    QStringList extra_;
};
