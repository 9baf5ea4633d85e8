#pragma once
// Autosave for recovery: while the project has unsaved changes, a recovery
// copy is written every so often (QSettings "AutosaveSeconds", 120 by
// default, 0 for never) beside it or in the user's data folder; a clean save
// or close removes it. At start, copies a crashed run left are offered.

#include <QObject>
#include <QTimer>
#include <string>

class QWidget;

class CAutosave : public QObject {
    Q_OBJECT
public:
    explicit CAutosave(QObject* parent);

    // The interval from the settings, in seconds (at most a day).
    static int IntervalSeconds();
    // One round of the timer: write the copy when modified, else remove it.
    void Tick();
    // After the user's save or a close that keeps nothing unsaved: the copy goes.
    void ProjectSaved();
    void ProjectClosed() { ProjectSaved(); }

    // Asks about each copy a crashed run left: its project and time; Yes
    // opens it as the (modified) project, No deletes it. Returns whether one
    // was restored.
    static bool OfferRecovery();

    const QTimer& timer() const { return timer_; }

private:
    QTimer timer_;
    bool written_ = false;
    std::u16string writtenFor_;  // the project path of the copy written last
};
