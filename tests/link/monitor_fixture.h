#pragma once
// Online tests against a simulated PLC that runs the project's program: the
// project and the PLC load the same networks, and a stand-in view marks the
// references and pages it shows on every online refresh, as the panes do.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/common/link_state.h"
#include "core/edit/change_engine.h"
#include "core/edit/memory_registration.h"
#include "core/link/highlight.h"
#include "core/link/live_value.h"
#include "core/link/monitor_cache.h"
#include "core/link/monitor_messages.h"
#include "core/link/online_changes.h"
#include "core/link/online_connection.h"
#include "core/link/program_check.h"
#include "core/project/project_parameters.h"
#include "link/ladder_builder.h"
#include "link/sim_fixture.h"
#include "plcsim/sim_inputs.h"

namespace korvex::test {

class MonitorFixture : public SimLinkTest {
protected:
    void SetUp() override
    {
        SimLinkTest::SetUp();
        LoadShippedFunctions();
        ResetMonitorCaches();
        Settings().timeUpdatePageSleep = 2;
        previousHook_ = SetOnlineChangeHook([](ChangeJournal j) { StartUpdateChangesToPlc(std::move(j)); });
    }
    void TearDown() override
    {
        WaitForOnlineChanges();
        SimLinkTest::TearDown();
        SetOnlineChangeHook(previousHook_);
        CollectingRequests() = false;
        ResetMonitorCaches();
        std::lock_guard lock(DataLock());
        NewProjectTables(Project());
        Project().networks.clear();
        ResetEditing(Project());
    }

    // The project holds these networks and an empty one after them; the PLC
    // holds them as a download leaves them and runs (or not).
    void Load(const std::vector<std::vector<uint16_t>>& networks, bool run = true)
    {
        std::vector<uint16_t> code;
        for (const auto& n : networks)
            code.insert(code.end(), n.begin(), n.end());
        code.push_back(0xF000);
        code.push_back(0xA000);
        std::vector<uint16_t> plcCode;
        {
            std::lock_guard lock(DataLock());
            Project().ladderCode = code;
            RebuildProgram(Project());
            ResetEditing(Project());
            plcCode = PlcFormOf(Project().ladderCode);
        }
        plc().WithState([&](sim::PlcState& s) {
            s.program = plcCode;
            s.UpdateProgramCounters();
            s.config[cfg::RunState] = run ? 1 : 0;
            return 0;
        });
    }

    // Starts the PLC logging every package into the fixture. The log lives
    // as long as the fixture: the serving thread may still log after a
    // test's own locals are gone, until TearDown stops it.
    sim::PlcSimulator& StartLoggingPlc(sim::SimOptions options = {})
    {
        options.log = [this](const std::string& line) {
            std::lock_guard lock(plcLogMutex_);
            plcLog_.push_back(line);
        };
        return StartPlc(std::move(options));
    }
    // The package lines logged since the last call.
    std::vector<std::string> TakePlcLog()
    {
        std::lock_guard lock(plcLogMutex_);
        return std::exchange(plcLog_, {});
    }
    // Logged lines so far that begin with `prefix`.
    int CountPlcLog(const std::string& prefix) const
    {
        std::lock_guard lock(plcLogMutex_);
        int n = 0;
        for (const auto& line : plcLog_)
            n += line.rfind(prefix, 0) == 0;
        return n;
    }

    // Commits, undoes and redoes as the ladder view's edits do: holding the
    // project lock, so that the online connection never reads a program in
    // the middle of a change.
    static void Commit(uint32_t start, uint32_t removeCount, std::vector<NetworkPtr> inserted)
    {
        std::lock_guard lock(DataLock());
        CommitChange(Project(), start, removeCount, std::move(inserted));
    }
    static bool Undo()
    {
        std::lock_guard lock(DataLock());
        return UndoChange(Project());
    }
    static bool Redo()
    {
        std::lock_guard lock(DataLock());
        return RedoChange(Project());
    }

    // What the stand-in view shows; it marks them on every refresh.
    void Watch(std::vector<std::u16string> references, std::vector<int> pages)
    {
        SetOnlineRefreshSink([references = std::move(references), pages = std::move(pages)] {
            CollectingRequests() = true;
            for (const auto& r : references)
                Shown(r);
            for (int p : pages)
                RequestPageData(p, p);
            CollectingRequests() = false;
        });
    }

    // The value text a status row in the "Dec" format shows now.
    static std::u16string Shown(const std::u16string& reference, int format = 0)
    {
        const auto p = ParseParameter(reference, DefaultRanges());
        return p ? LiveValueText(*p, format, IsOnlineActive(), TickCount(), DefaultRanges()) : u"?";
    }

    // The decoded power flow of a page as the ladder view would draw it; nullopt when stale.
    static std::optional<PageHighlight> Page(int page)
    {
        Network net;
        {
            std::lock_guard lock(DataLock());
            net = Project().networks.at(static_cast<size_t>(page));
        }
        return DecodeHighlight(RequestPageData(page, page), net);
    }

    static void MarkPage(int page) { MarkPageWanted(static_cast<size_t>(page)); }

    void SetInput(const char16_t* ref, bool on)
    {
        const uint32_t index = static_cast<uint32_t>(std::stoul(std::string(ref + 1, ref + 5))) - 1;
        plc().WithState([&](sim::PlcState& s) {
            sim::ApplyInputSettings(s, {{false, index, static_cast<uint16_t>(on)}});
            return 0;
        });
    }

    bool WaitForPlc(const std::function<bool(sim::PlcState&)>& done)
    {
        return WaitFor([&] { return plc().WithState([&](sim::PlcState& s) { return done(s); }); });
    }

    bool Online()
    {
        if (!GoOnline())
            return false;
        return WaitFor([this] { return HasLine(u"Log In PLC OK."); });
    }
    void Offline()
    {
        EXPECT_TRUE(GoOffline());
        JoinLinkThreads();
        EXPECT_TRUE(IsLinkIdle());
    }

private:
    OnlineChangeHook previousHook_;
    mutable std::mutex plcLogMutex_;
    std::vector<std::string> plcLog_;
};

}  // namespace korvex::test
