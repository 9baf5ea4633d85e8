/*
 * Runs worker calls on the UI thread through a blocking queued call, guarded by an open flag and
 * an in-flight count under one mutex; Close clears the flag, then pumps events until the count
 * reaches zero.
 */
#include "ui/base/ui_thread.h"

#include <QCoreApplication>
#include <QThread>
#include <mutex>

namespace uithread {
namespace {

std::mutex g_mutex;
bool g_open = true;
int g_inFlight = 0;
// A counter rather than a flag, so a call run inside another keeps InForeignCall true until the
// outer one returns.
int g_foreignDepth = 0;  // touched on the UI thread only

}  // namespace

bool OnUiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool InForeignCall() { return g_foreignDepth > 0; }

bool Call(const std::function<void()>& f)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    if (QThread::currentThread() == app->thread()) {
        f();
        return true;
    }
    {
        std::lock_guard lock(g_mutex);
        if (!g_open)
            return false;
        ++g_inFlight;
    }
    bool ran = false;
    QMetaObject::invokeMethod(
        app,
        [&] {
            ++g_foreignDepth;
            f();
            --g_foreignDepth;
            ran = true;
        },
        Qt::BlockingQueuedConnection);
    std::lock_guard lock(g_mutex);
    --g_inFlight;
    return ran;
}

void Open()
{
    std::lock_guard lock(g_mutex);
    g_open = true;
}

void Close()
{
    {
        std::lock_guard lock(g_mutex);
        g_open = false;
    }
    // Calls already posted wait for this thread: let them run to their end.
    for (;;) {
        {
            std::lock_guard lock(g_mutex);
            if (g_inFlight == 0)
                return;
        }
        // Posted calls only run when this thread handles events; without pumping here their
        // workers would wait for ever.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

}  // namespace uithread
