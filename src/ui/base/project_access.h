#pragma once
// The one way the window reaches the project lock. The window thread never
// waits for it: a worker that holds the project may itself be waiting for
// this thread (a notification, a question), so waiting here could hang the
// program. The window has the project now or not at all; an edit the user
// asked for that cannot have it is refused with the busy message, never
// dropped without a word.

#include <mutex>

#include "core/common/edit_result.h"
#include "core/project/project_data.h"

class QWidget;

namespace projectaccess {

enum class Mode {
    Own,            // only with the lock taken
    OrForeignCall,  // also while serving a call of the worker that holds it (it waits for us)
};

// Has the project for the scope of the object if it can be had now.
class ProjectAccess {
public:
    explicit ProjectAccess(Mode mode = Mode::Own);
    explicit operator bool() const { return had_; }
    // Lets go of the project before the end of the scope.
    void Release();

private:
    std::unique_lock<std::recursive_mutex> lock_;
    bool had_ = false;
};

// "The project is busy: try again." in the output pane and the status bar.
void ShowBusy();

// A view that drew "Data Is Operated By Other Thread." instead of the
// project notes itself here. When the worker that holds the project starts
// waiting for the person (one of its questions opens), the noted views are
// repainted: they may draw the project while it waits.
void NoteBusyView(QWidget* view);
void RepaintBusyViews();

// Runs `f` with the project if it can be had now and returns true; otherwise
// shows the busy message and returns false. For edits the user asked for.
template <class F>
bool Edit(F&& f)
{
    ProjectAccess access;
    if (!access) {
        ShowBusy();
        return false;
    }
    f(korvex::Project());
    return true;
}

// For a core edit operation: shows the busy message when it answered Busy.
korvex::EditResult Report(korvex::EditResult result);

}  // namespace projectaccess
