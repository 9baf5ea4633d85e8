#include "core/link/online_connection.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "core/common/common_messages.h"
#include "core/common/link_state.h"
#include "core/link/link_messages.h"
#include "core/link/link_modes.h"
#include "core/link/monitoring_loop.h"
#include "core/link/package.h"
#include "core/link/package_builders.h"
#include "core/plcconfig/config_table.h"
#include "core/project/project_data.h"
#include "core/settings/link_settings.h"

namespace korvex {
namespace {

void UiTicker()
{
    for (;;) {
        const int period = Settings().timeUpdateUi;
        std::this_thread::sleep_for(std::chrono::milliseconds(period > 0 ? period : 1));
        bool command, online;
        {
            std::lock_guard lock(StateLock());
            command = Link().commandActive;
            online = Link().onlineActive;
        }
        if (!online)
            return;
        if (!command)
            SendOnlineRefresh();
    }
}

// Marks the connection as connecting for the life of the object.
class Connecting {
public:
    Connecting() { Link().connecting = true; }
    ~Connecting() { Done(); }
    void Done() { Link().connecting = false; }
};

}  // namespace

void RunOnlineConnection(bool logIn, const std::function<void()>& beforeLoop, bool checkProgram)
{
    // Until the PLC has answered the log in, the window says "connecting",
    // not online with a run state it cannot know yet; a log in that fails
    // stays "connecting" until the connection has ended.
    Connecting connecting;
    try {
        EnterOnline();
    } catch (const ErrorText& e) {
        ReportFailure(e.text());
        return;
    }
    StartLinkThread(UiTicker);
    try {
        if (logIn) {
            const std::vector<uint8_t> table = LogIn();
            Link().plcRunning = WordAt(table, cfg::RunState) != 0;
            ReportLine(msg::LogInPlcOk);
        }
        connecting.Done();
        if (beforeLoop)
            beforeLoop();
        // After an upload or download the two programs were just made equal.
        RunMonitoringLoop(logIn && checkProgram);
        pkg::LeavePlc(0);
        ReportLine(msg::LogOffPlcOk);
    } catch (const ErrorText& e) {
        if (!e.silent())
            ReportFailure(Text(msg::OnlineUpdatingErrors) + Text(msg::LineBreak) + Text(msg::Reason) + e.text());
    }
    try {
        ExitOnline();
    } catch (const ErrorText& e) {
        ReportFailure(e.text());
        return;
    }
    SendOnlineRefresh();
}

bool GoOnline()
{
    if (!LinkAllows(LinkCondition::Idle))
        return false;
    StartLinkThread([] { RunOnlineConnection(true); });
    return true;
}

bool GoOffline()
{
    std::lock_guard lock(StateLock());
    if (Link().commandActive || !Link().onlineActive)
        return false;
    Link().stopOnlineRequest = true;
    return true;
}

}  // namespace korvex
