#include "ui/shell/notify_router.h"

#include <QPointer>

#include "core/common/link_state.h"
#include "core/project/ui_notify.h"
#include "ui/base/ui_thread.h"
#include "ui/shell/main_frame.h"

namespace shell {
namespace {
// Read and written on the UI thread only.
QPointer<CMainFrame> g_frame;
}  // namespace

CMainFrame* CurrentFrame() { return g_frame.data(); }

void InstallNotifySink(CMainFrame* frame)
{
    g_frame = frame;
    uithread::Open();
    korvex::SetUiNotifySink([](korvex::NotifyCode code, const korvex::NotifyArg& arg) {
        // The argument (a text on the caller's stack) lives until Call returns.
        uithread::Call([&] {
            if (CMainFrame* f = CurrentFrame())
                f->OnUiNotify(code, arg);
        });
    });
    // The online ticker's repaint of live values takes the same path.
    korvex::SetOnlineRefreshSink([] { korvex::UiOnlineRefresh(); });
}

void RemoveNotifySink()
{
    korvex::SetOnlineRefreshSink(nullptr);
    korvex::SetUiNotifySink(nullptr);
    g_frame = nullptr;
}

}  // namespace shell
