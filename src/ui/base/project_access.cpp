/*
 * Gives the window thread a hold on the project lock that never waits, and reports refusals.
 * ProjectAccess tries the recursive data lock once. ShowBusy, also reached through Report, tells
 * the user. Views that drew the busy text are collected and repainted once.
 */
#include "ui/base/project_access.h"

#include <QApplication>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>
#include <utility>

#include "core/common/common_messages.h"
#include "core/project/ui_notify.h"
#include "ui/base/ui_text.h"
#include "ui/base/ui_thread.h"

namespace projectaccess {
namespace {

constexpr int kBusyShownMs = 5000;

}  // namespace

ProjectAccess::ProjectAccess(Mode mode) : lock_(korvex::DataLock(), std::try_to_lock)
{
    // In OrForeignCall mode the worker holding the lock is blocked in uithread::Call until this
    // thread returns, so the project counts as had without the lock.
    had_ = lock_.owns_lock() || (mode == Mode::OrForeignCall && uithread::InForeignCall());
}

void ProjectAccess::Release()
{
    if (lock_.owns_lock())
        lock_.unlock();
    had_ = false;
}

void ShowBusy()
{
    const QString text = QText(korvex::msg::ProjectBusy);
    korvex::UiNotify(korvex::NotifyCode::OutputLine, text.toStdU16String());
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* frame = qobject_cast<QMainWindow*>(w))
            if (auto* bar = frame->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly))
                bar->showMessage(text, kBusyShownMs);
}

namespace {
// Touched on the UI thread only.
QList<QPointer<QWidget>>& BusyViews()
{
    static QList<QPointer<QWidget>> views;
    return views;
}
}  // namespace

void NoteBusyView(QWidget* view)
{
    if (!BusyViews().contains(view))
        BusyViews().append(view);
}

void RepaintBusyViews()
{
    // Taking the list empties it first, so a view that draws the busy text again notes itself into
    // the fresh list.
    const QList<QPointer<QWidget>> views = std::exchange(BusyViews(), {});
    for (const QPointer<QWidget>& view : views)
        if (view)
            view->update();
}

korvex::EditResult Report(korvex::EditResult result)
{
    if (result.busy())
        ShowBusy();
    return result;
}

}  // namespace projectaccess
