#include "core/link/monitoring_loop.h"

#include <chrono>
#include <thread>
#include <vector>

#include "core/common/project_data.h"
#include "core/link/link_state.h"
#include "core/link/package.h"
#include "core/link/package_builders.h"
#include "core/plcconfig/config_table.h"
#include "core/project/link_settings.h"

namespace korvex {
namespace {

void SleepMs(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

bool YieldPort()
{
    SleepMs(Settings().timeUpdateSleep);
    PortLock().unlock();
    SleepMs(Pauses().yield);
    PortLock().lock();
    return Link().stopOnlineRequest.exchange(false);
}

void RunMonitoringLoop()
{
    for (;;) {
        SleepMs(Settings().timeUpdateSleep);
        std::vector<uint8_t> table;
        pkg::ReadConfigTable(table, 0);
        if (table.size() >= 2 * (cfg::RunState + 1))
            Link().plcRunning = WordAt(table, cfg::RunState) != 0;
        if (YieldPort())
            return;
    }
}

}  // namespace korvex
