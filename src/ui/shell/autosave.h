#pragma once
// Autosave for recovery: a few seconds after the project changes (five
// after the last change, and no later than the autosave interval after the
// first while changes keep coming: QSettings "AutosaveSeconds", 120 by
// default, 0 for never), a recovery copy is written into the user's data
// folder; a clean save or close removes it. The copy's bytes are made on
// this thread while it has the project, and written to the disk on a
// thread of their own, so typing never waits for the disk. At start, copies
// a crashed run left are offered.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <memory>
#include <string>

#include "core/files/recovery_schedule.h"

namespace korvex {
class RecoveryWriter;
}

class CAutosave : public QObject {
    Q_OBJECT
public:
    explicit CAutosave(QObject* parent);
    ~CAutosave() override;

    // The interval from the settings, in seconds (at most a day).
    static int IntervalSeconds();

    // The project changed (the main frame calls this for each notification
    // that marks it modified, and when it is replaced).
    void Changed();
    // One round of the copy: write it when modified, else remove it. Run
    // when a copy is due; a busy project or link puts it off a second.
    void Tick();
    // After the user's save or a close that keeps nothing unsaved: the copy goes.
    void ProjectSaved();
    void ProjectClosed() { ProjectSaved(); }
    // Waits until the copies asked for are on the disk.
    void WaitForWrites();

    // Asks about each copy a crashed run left: its project and time; Yes
    // opens it as the (modified) project, No deletes it. Returns whether one
    // was restored.
    static bool OfferRecovery();

    // Armed while a copy is due.
    const QTimer& timer() const { return timer_; }
    const korvex::RecoverySchedule& schedule() const { return schedule_; }

private:
    // Now on the schedule's clock.
    int64_t Now() const { return clock_.elapsed(); }
    void Arm();
    // A look at the project now and then, for changes that came without a word.
    void Watch();
    void RemoveWritten();

    korvex::RecoverySchedule schedule_;
    QElapsedTimer clock_;
    QTimer timer_;
    QTimer watch_;
    std::unique_ptr<korvex::RecoveryWriter> writer_;
    bool written_ = false;
    int64_t writtenAt_ = 0;
    std::u16string writtenFor_;  // the project path of the copy written last
};
