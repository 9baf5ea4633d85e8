/*
 * Runs each maintenance operation as a worker inside RunInCommandMode, putting each request in
 * Step together with the message for its failure. The workers report through the output pane, the
 * progress window and message boxes; those that show progress hide it both on success and before
 * rethrowing an ErrorText. The I/O map update changes the project under DataLock and puts a
 * snapshot back on any failure. The map editor reload hook is kept under its own mutex and copied
 * before use. The Start functions hand a worker to StartCommandWorker together with the link
 * condition it requires.
 */
#include "core/link/maintenance.h"

#include <mutex>

#include "core/common/common_messages.h"
#include "core/common/link_state.h"
#include "core/common/ui_services.h"
#include "core/edit/memory_registration.h"
#include "core/link/link_messages.h"
#include "core/link/link_modes.h"
#include "core/link/package.h"
#include "core/link/package_builders.h"
#include "core/link/transfer_blocks.h"
#include "core/link/worker_steps.h"
#include "core/plcconfig/config_table.h"
#include "core/project/project_data.h"
#include "core/project/ui_notify.h"

namespace korvex {
namespace {

// Guarded by g_hooksMutex; it is set from any thread and copied by Hooks before a worker uses it.
std::mutex g_hooksMutex;
MapUpdateHooks g_hooks;

void ReportAndShow(const MessageText& text)
{
    ReportLine(text);
    Services().MessageBox(Text(text), mb::Ok | mb::IconInformation);
}

// Stores a word little-endian at a word position; e.g. 0x1234 at index 3 sets byte 6 to 0x34 and
// byte 7 to 0x12.
void PutWord(std::vector<uint8_t>& bytes, size_t index, uint16_t w)
{
    bytes[2 * index] = static_cast<uint8_t>(w & 0xFF);
    bytes[2 * index + 1] = static_cast<uint8_t>(w >> 8);
}

// Reads every unit's map into `map`, the progress moving from `progressBase` over 15 percent.
void ReadMapWithProgress(std::vector<uint16_t>& map, uint16_t firstBlock, int units, const MessageText& text,
                         int progressBase)
{
    // The bar moves by 15 * d / units with integer division; at base 60 with 4 units and d = 2 it
    // shows 67.
    ReadMapUnits(map, firstBlock, units, [&](int d) { ShowProgress(text, progressBase + 15 * d / units); });
}

MapUpdateHooks Hooks()
{
    // Returns a copy, so a worker calls the hook without holding the mutex.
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
    return RunInCommandMode([] {
        Step(msg::RunPlcFailed, [] { pkg::RunPlc(0); });
        ReportLine(msg::RunPlcOk);
    });
}

bool StopPlcWorker()
{
    return RunInCommandMode([] {
        Step(msg::StopPlcFailed, [] { pkg::StopPlc(0, 3, 4); });
        ReportLine(msg::StopPlcOk);
    });
}

bool UpdateIoMapWorker()
{
    return RunInCommandMode([] {
        // DataLock stays held from the snapshot until the rebuilt project is marked modified, so
        // no other thread sees the maps half replaced.
        std::unique_lock data(DataLock());
        ProjectData& p = Project();
        // The snapshot and the program backup: everything this worker may change.
        const ProjectTables snapshot = p;
        const NetworkList programBackup = p.networks;
        const MapUpdateHooks hooks = Hooks();
        try {
            // The update command and its wait are sent twice; the progress reads 0, 15, 30 and 45
            // over the two rounds.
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
            const int units = MapUnitCount(p.configTable[cfg::MapUnits]);
            Step(msg::MapReadSystemFailed, [&] {
                ReportLine(msg::MapReadSystem);
                ReadMapWithProgress(p.systemMap, kSystemMapFirstBlock, units, msg::MapReadSystem, 60);
                ReportLine(msg::MapReadSystemOk);
            });
            Step(msg::MapReadUserFailed, [&] {
                ReportLine(msg::MapReadUser);
                ReadMapWithProgress(p.userMap, kUserMapFirstBlock, units, msg::MapReadUser, 75);
                ReportLine(msg::MapReadUserOk);
            });
            Step(msg::MapUpdateDataFailed, [&] {
                ReportLine(msg::MapUpdateData);
                ShowProgress(msg::MapUpdateData, 90);
                RebuildProgram(p);
                if (hooks.reloadMapEditor)
                    hooks.reloadMapEditor();
                p.modified = true;
                // Released before UiNotify, so the notification runs without DataLock held.
                data.unlock();
                ReportLine(msg::MapUpdateDataOk);
                UiNotify(NotifyCode::ProjectReload);
            });
        } catch (const ErrorText&) {
            // A failure can come after the unlock in the last step, so the lock is taken again
            // only when it is not held.
            if (!data.owns_lock())
                data.lock();
            // The assignment copies back only the ProjectTables part of the project; the network
            // list is restored on its own.
            static_cast<ProjectTables&>(p) = snapshot;
            p.networks = programBackup;
            if (hooks.reloadMapEditor)
                hooks.reloadMapEditor();
            data.unlock();
            UiNotify(NotifyCode::ProjectReplaced);
            HideProgress();
            throw;
        }
        HideProgress();
    });
}

bool WriteFlashWorker()
{
    return RunInCommandMode([] {
        try {
            Step(msg::FlashWriteFailed, [] {
                ShowProgress(msg::FlashWrite, 0);
                ShowProgress(msg::FlashWriteSend, 10);
                std::vector<uint8_t> data;
                pkg::WriteFlash(data);
                ShowProgress(msg::FlashWriteWait, 20);
                // Six waits of flashStep each move the bar from 30 to 80 in steps of 10 before the
                // check.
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
    return RunInCommandMode([] {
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
    return RunInCommandMode([terminateTimeout] {
        try {
            Step(msg::ConfigWriteFailed, [terminateTimeout] {
                ShowProgress(msg::ConfigWrite, 0);
                std::vector<uint8_t> table = ReadConfigBytes();
                {
                    std::lock_guard lock(DataLock());
                    // Only the words from Port1Setting to Port2Extra come from the project; every
                    // other word stays as the PLC sent it.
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
    // Captures by reference: the vectors outlive the worker, which returns before this function
    // does.
    return RunInCommandMode([&] {
        try {
            Step(msg::PasswordWriteFailed, [&] {
                ShowProgress(msg::PasswordWrite, 0);
                // The old password may be absent (empty) or four words; the new one must be four
                // words.
                if ((oldWords.size() != 0 && oldWords.size() != 4) || newWords.size() != 4)
                    throw ErrorText(Text(msg::PasswordLengthError));
                std::vector<uint8_t> table = ReadConfigBytes();
                // When old words are given, each must equal the table's password word, or nothing
                // is written.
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

// Run needs a stopped online PLC and Stop a running one; every other operation also needs the
// stopped state.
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
    // The vectors are moved into the lambda, so they live as long as the worker on the link thread
    // needs them.
    return StartCommandWorker(LinkCondition::OnlineStopped, [oldWords = std::move(oldWords),
                                                             newWords = std::move(newWords)] {
        WritePasswordWorker(oldWords, newWords);
    });
}

}  // namespace korvex
