#include "core/link/maintenance.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "core/common/common_messages.h"
#include "core/common/project_data.h"
#include "core/common/ui_notify.h"
#include "core/common/ui_services.h"
#include "core/ladder/memory_registration.h"
#include "core/link/link_messages.h"
#include "core/link/link_modes.h"
#include "core/link/link_state.h"
#include "core/link/package.h"
#include "core/link/package_builders.h"
#include "core/plcconfig/config_table.h"

namespace korvex {
namespace {

constexpr int kProjectReplaced = 4097;
constexpr int kProjectReloaded = 4098;
constexpr size_t kConfigBytes = 128;
constexpr size_t kDropWords = 165;
constexpr int kMaxMapUnits = 16;  // the map holds 16 drops

std::mutex g_hooksMutex;
MapUpdateHooks g_hooks;

void SleepMs(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Runs one step; a failure becomes the step's failure text with its reason.
template <class F>
void Step(const MessageText& failure, F&& f)
{
    try {
        f();
    } catch (const ErrorText& e) {
        throw ErrorText(ComposeFailure(failure, e));
    }
}

// The skeleton of every command-mode worker: enter command, the steps,
// exit command; each failure reported once.
template <class F>
bool CommandWorker(F&& steps)
{
    try {
        EnterCommand();
    } catch (const ErrorText& e) {
        ReportFailure(e.text());
        return false;
    }
    bool ok = true;
    try {
        steps();
    } catch (const ErrorText& e) {
        ReportFailure(e.text());
        ok = false;
    }
    try {
        ExitCommand();
    } catch (const ErrorText& e) {
        ReportFailure(e.text());
        ok = false;
    }
    return ok;
}

void ReportAndShow(const MessageText& text)
{
    ReportLine(text);
    Services().MessageBox(Text(text), mb::Ok | mb::IconInformation);
}

// The PLC's configuration table, exactly 128 bytes.
std::vector<uint8_t> ReadTable()
{
    std::vector<uint8_t> table;
    pkg::ReadConfigTable(table, pkg::CommandDelay());
    if (table.size() < kConfigBytes)
        throw ErrorText(Text(msg::PackageLengthError));
    table.resize(kConfigBytes);
    return table;
}

void PutWord(std::vector<uint8_t>& bytes, size_t index, uint16_t w)
{
    bytes[2 * index] = static_cast<uint8_t>(w & 0xFF);
    bytes[2 * index + 1] = static_cast<uint8_t>(w >> 8);
}

// Reads both blocks of every map unit into `map`. `firstBlock` is 0 for the
// system map and 32 for the user map.
void ReadMapUnits(std::vector<uint16_t>& map, uint16_t firstBlock, int units, const MessageText& text,
                  int progressBase)
{
    for (int d = 0; d < units; ++d) {
        ShowProgress(text, progressBase + 15 * d / units);
        const size_t base = d * kDropWords;
        std::vector<uint8_t> data;
        pkg::ReadMap(data, static_cast<uint16_t>(firstBlock + 2 * d), pkg::CommandDelay());
        for (size_t i = 0; i < 82; ++i)
            map[base + i] = WordAt(data, i + 1);  // the block's first word is no map data
        data.clear();
        pkg::ReadMap(data, static_cast<uint16_t>(firstBlock + 2 * d + 1), pkg::CommandDelay());
        for (size_t i = 0; i < 83; ++i)
            map[base + 82 + i] = WordAt(data, i);
    }
}

MapUpdateHooks Hooks()
{
    std::lock_guard lock(g_hooksMutex);
    return g_hooks;
}

}  // namespace

void SetMapUpdateHooks(MapUpdateHooks hooks)
{
    std::lock_guard lock(g_hooksMutex);
    g_hooks = std::move(hooks);
}

bool RunPlcWorker()
{
    return CommandWorker([] {
        Step(msg::RunPlcFailed, [] { pkg::RunPlc(0); });
        ReportLine(msg::RunPlcOk);
    });
}

bool StopPlcWorker()
{
    return CommandWorker([] {
        Step(msg::StopPlcFailed, [] { pkg::StopPlc(0, 3, 4); });
        ReportLine(msg::StopPlcOk);
    });
}

bool UpdateIoMapWorker()
{
    return CommandWorker([] {
        std::unique_lock data(DataLock());
        ProjectData& p = Project();
        // The snapshot and the program backup: everything this worker may change.
        const ProjectTables snapshot = p;
        const NetworkList programBackup = p.networks;
        const MapUpdateHooks hooks = Hooks();
        try {
            for (int round = 0; round < 2; ++round) {
                Step(msg::MapSendUpdateFailed, [&] {
                    ReportLine(msg::MapSendUpdate);
                    ShowProgress(msg::MapSendUpdate, 30 * round);
                    pkg::UpdateMap(pkg::CommandDelay());
                    ReportLine(msg::MapSendUpdateOk);
                });
                Step(msg::MapWaitUpdateFailed, [&] {
                    ReportLine(msg::MapWaitUpdate);
                    ShowProgress(msg::MapWaitUpdate, 15 + 30 * round);
                    SleepMs(Pauses().mapUpdate);
                    ReportLine(msg::MapWaitUpdateOk);
                });
            }
            int units = p.configTable[cfg::MapUnits];
            if (units > kMaxMapUnits)
                units = kMaxMapUnits;
            Step(msg::MapReadSystemFailed, [&] {
                ReportLine(msg::MapReadSystem);
                ReadMapUnits(p.systemMap, 0, units, msg::MapReadSystem, 60);
                ReportLine(msg::MapReadSystemOk);
            });
            Step(msg::MapReadUserFailed, [&] {
                ReportLine(msg::MapReadUser);
                ReadMapUnits(p.userMap, 32, units, msg::MapReadUser, 75);
                ReportLine(msg::MapReadUserOk);
            });
            Step(msg::MapUpdateDataFailed, [&] {
                ReportLine(msg::MapUpdateData);
                ShowProgress(msg::MapUpdateData, 90);
                RebuildProgram(p);
                if (hooks.reloadMapEditor)
                    hooks.reloadMapEditor();
                p.modified = true;
                data.unlock();
                ReportLine(msg::MapUpdateDataOk);
                UiNotify(kProjectReloaded);
            });
        } catch (const ErrorText&) {
            if (!data.owns_lock())
                data.lock();
            static_cast<ProjectTables&>(p) = snapshot;
            p.networks = programBackup;
            if (hooks.reloadMapEditor)
                hooks.reloadMapEditor();
            data.unlock();
            UiNotify(kProjectReplaced);
            HideProgress();
            throw;
        }
        HideProgress();
    });
}

bool WriteFlashWorker()
{
    return CommandWorker([] {
        try {
            Step(msg::FlashWriteFailed, [] {
                ShowProgress(msg::FlashWrite, 0);
                ShowProgress(msg::FlashWriteSend, 10);
                std::vector<uint8_t> data;
                pkg::WriteFlash(data);
                ShowProgress(msg::FlashWriteWait, 20);
                for (int i = 1; i <= 6; ++i) {
                    SleepMs(Pauses().flashStep);
                    ShowProgress(msg::FlashWriteWait, 20 + 10 * i);
                }
                ShowProgress(msg::FlashWriteCheck, 90);
                data.clear();
                pkg::CheckFlash(data);
            });
        } catch (const ErrorText&) {
            HideProgress();
            throw;
        }
        HideProgress();
        ReportAndShow(msg::FlashWriteOk);
    });
}

bool SetPlcTimeWorker()
{
    return CommandWorker([] {
        ClockBlock current{};
        Step(msg::TimeWriteFailed, [&] { current = pkg::GetTime(pkg::CommandDelay()); });
        std::optional<ClockBlock> edited = Services().AskClock(current);
        if (!edited)
            return;  // cancelled: nothing to say
        (*edited)[7] = current[7];
        Step(msg::TimeWriteFailed, [&] { pkg::SetTime(*edited, pkg::CommandDelay()); });
        ReportAndShow(msg::TimeWriteOk);
    });
}

bool WriteConfigTableWorker(uint8_t terminateTimeout)
{
    return CommandWorker([terminateTimeout] {
        try {
            Step(msg::ConfigWriteFailed, [terminateTimeout] {
                ShowProgress(msg::ConfigWrite, 0);
                std::vector<uint8_t> table = ReadTable();
                {
                    std::lock_guard lock(DataLock());
                    for (int w = cfg::Port1Setting; w <= cfg::Port2Extra; ++w)
                        PutWord(table, w, Project().configTable[w]);
                }
                pkg::WriteConfigTable(table, pkg::CommandDelay());
                if (terminateTimeout != 0)
                    pkg::SetTerminateTimeout(terminateTimeout, pkg::CommandDelay());
            });
        } catch (const ErrorText&) {
            HideProgress();
            throw;
        }
        HideProgress();
        ReportAndShow(msg::ConfigWriteOk);
    });
}

bool WritePasswordWorker(const std::vector<uint16_t>& oldWords, const std::vector<uint16_t>& newWords)
{
    return CommandWorker([&] {
        try {
            Step(msg::PasswordWriteFailed, [&] {
                ShowProgress(msg::PasswordWrite, 0);
                if ((oldWords.size() != 0 && oldWords.size() != 4) || newWords.size() != 4)
                    throw ErrorText(Text(msg::PasswordLengthError));
                std::vector<uint8_t> table = ReadTable();
                if (!oldWords.empty())
                    for (int i = 0; i < cfg::PasswordWords; ++i)
                        if (WordAt(table, cfg::Password + i) != oldWords[i])
                            throw ErrorText(Text(msg::PasswordError));
                for (int i = 0; i < cfg::PasswordWords; ++i)
                    PutWord(table, cfg::Password + i, newWords[i]);
                pkg::WriteConfigTable(table, pkg::CommandDelay());
            });
        } catch (const ErrorText&) {
            HideProgress();
            throw;
        }
        HideProgress();
        ReportAndShow(msg::PasswordWriteOk);
    });
}

bool StartRunPlc() { return StartCommandWorker(LinkCondition::OnlineStopped, [] { RunPlcWorker(); }); }

bool StartStopPlc() { return StartCommandWorker(LinkCondition::OnlineRunning, [] { StopPlcWorker(); }); }

bool StartUpdateIoMap() { return StartCommandWorker(LinkCondition::OnlineStopped, [] { UpdateIoMapWorker(); }); }

bool StartWriteFlash() { return StartCommandWorker(LinkCondition::OnlineStopped, [] { WriteFlashWorker(); }); }

bool StartSetPlcTime() { return StartCommandWorker(LinkCondition::OnlineStopped, [] { SetPlcTimeWorker(); }); }

bool StartWriteConfigTable(uint8_t terminateTimeout)
{
    return StartCommandWorker(LinkCondition::OnlineStopped,
                              [terminateTimeout] { WriteConfigTableWorker(terminateTimeout); });
}

bool StartWritePassword(std::vector<uint16_t> oldWords, std::vector<uint16_t> newWords)
{
    return StartCommandWorker(LinkCondition::OnlineStopped, [oldWords = std::move(oldWords),
                                                             newWords = std::move(newWords)] {
        WritePasswordWorker(oldWords, newWords);
    });
}

}  // namespace korvex
