#include "core/link/transfer.h"

#include <algorithm>
#include <mutex>

#include "core/common/common_messages.h"
#include "core/common/language.h"
#include "core/common/link_state.h"
#include "core/common/question.h"
#include "core/common/ui_services.h"
#include "core/edit/change_engine.h"
#include "core/files/fresh_project.h"
#include "core/iomap/map_difference.h"
#include "core/iomap/map_operations.h"
#include "core/link/link_messages.h"
#include "core/link/link_modes.h"
#include "core/link/online_connection.h"
#include "core/link/package.h"
#include "core/link/package_builders.h"
#include "core/link/transfer_blocks.h"
#include "core/link/transfer_messages.h"
#include "core/link/worker_steps.h"
#include "core/project/project_data.h"
#include "core/project/project_snapshot.h"
#include "core/project/ui_notify.h"
#include "core/settings/link_settings.h"

namespace korvex {
namespace {

constexpr int kFlashPauses = 8;

// Everything a transfer puts back when it fails: the project snapshot and
// the ladder editing model's backup, then the map editor's working copy.
class TransferProtection {
public:
    void TakeSnapshot(const ProjectData& p) { Snapshot().Take(p); }
    void TakeProgramBackup(const ProjectData& p) { Backup().Take(p); }
    // The caller holds DataLock.
    void Restore(ProjectData& p) const
    {
        Snapshot().Restore(p);
        Backup().Restore(p);
        ReloadMapEditor();
    }
};

// A step's start: its text in the output pane and the progress window.
void Begin(const MessageText& text, int overall, int step = 100)
{
    ReportLine(text);
    ShowProgress(text, overall, step);
}

// The texts of a reported step: what it says as it starts, when it is done
// and when it fails.
struct StepTexts {
    const MessageText& doing;
    const MessageText& done;
    const MessageText& failed;
};

// A step that says what it does and where the transfer is (`overall`), does
// `work` and says it is done; a failure becomes its failure text.
template <class F>
void ReportedStep(const StepTexts& t, int overall, F&& work)
{
    Step(t.failed, [&] {
        Begin(t.doing, overall);
        work();
        ReportLine(t.done);
    });
}

// A download the person cancelled at one of its questions, asked before
// anything is written: no failure box, but the output pane says so once the
// project is back as it was.
struct DownloadCancelled : ErrorText {};

// `style` is the icon, and the safe default button where Yes acts on the
// machine; the buttons say what `yes` and `no` do.
bool AskYes(const MessageText& question, int style, const MessageText& yes, const MessageText& no)
{
    return korvex::Ask(Text(question), mb::YesNo | style, {Text(yes), Text(no), {}}) == mb::IdYes;
}

// Reads code blocks until `total` words are in, with the upload's progress.
std::vector<uint16_t> ReadCode(size_t total)
{
    std::vector<uint16_t> code = ReadCodeWords(total, [total](size_t read) {
        ShowProgress(msg::UpReadCode, static_cast<int>(35 + 30 * read / total), static_cast<int>(100 * read / total));
    });
    // The project's program grows as it is edited: room for it at once.
    code.reserve(std::max(code.size(), kLadderCodeReserve));
    return code;
}

// Reads every unit's map into `map`, moving the progress from `base` over
// `span` percent.
void ReadMapWithProgress(std::vector<uint16_t>& map, uint16_t firstBlock, int units, const MessageText& text,
                         int base, int span)
{
    ReadMapUnits(map, firstBlock, units, [&](int d) {
        if (d > 0)
            ShowProgress(text, base + span * d / units);
    });
}

// Reads the PLC's user map and compares it with the project's; when they
// differ, lists what differs in the output pane and asks which map to keep.
// True: write the project's map to the PLC; false: read the PLC's maps into
// the project, as without the question. Cancel ends the download.
bool AskWhichUserMap(const std::vector<uint16_t>& projectMap, int units)
{
    std::vector<uint16_t> plcMap = projectMap;
    Step(msg::DownReadUserMapFailed, [&] {
        ShowProgress(msg::DownReadUserMap, 5);
        ReadMapWithProgress(plcMap, kUserMapFirstBlock, units, msg::DownReadUserMap, 5, 0);
    });
    const std::vector<std::u16string> differences = UserMapDifferences(projectMap, plcMap, units);
    if (differences.empty())
        return false;
    ReportLine(msg::DownMapDiffers);
    for (const std::u16string& line : differences)
        ReportLine(u"  " + line);
    switch (korvex::Ask(Text(msg::DownAskMapWorded), mb::YesNoCancel | mb::IconQuestion | mb::DefaultThird,
                        {Text(msg::DownAskMapWrite), Text(msg::DownAskMapTake), Text(msg::DownAskMapCancel)},
                        Text(msg::DownAskMap))) {
    case mb::IdYes: return true;
    case mb::IdNo: return false;
    default: throw DownloadCancelled();
    }
}

void ContinueOnline(bool insertNetwork)
{
    if (!insertNetwork) {
        RunOnlineConnection(false);
        return;
    }
    RunOnlineConnection(false, [] { UiNotify(NotifyCode::InsertNetworkRequested); });
}

// The common end of a failed transfer: the project back as it was before
// the worker started, the views told, the failure reported, command mode left.
void FailTransfer(std::unique_lock<std::recursive_mutex>& data, TransferProtection& protection, ProjectData& p,
                  const ErrorText& e)
{
    if (!data.owns_lock())
        data.lock();
    protection.Restore(p);
    data.unlock();
    UiNotify(NotifyCode::ProjectReplaced);
    HideProgress();
    ReportFailure(e.text());
    ExitCommandReporting();
}

}  // namespace

bool UploadWorker()
{
    if (!EnterCommandReporting())
        return false;
    ProjectData& p = Project();
    std::unique_lock data(DataLock());
    TransferProtection protection;
    protection.TakeSnapshot(p);
    // The uploaded program becomes a new, unnamed project.
    SetNewState(p, false);
    Link().lastPage = -1;
    protection.TakeProgramBackup(p);
    UiNotify(NotifyCode::ProjectReplaced);
    try {
        ReportedStep({msg::UpLogIn, msg::UpLogInOk, msg::UpLogInFailed}, 0, [] { LogIn(); });
        ReportedStep({msg::UpReadConfig, msg::UpReadConfigOk, msg::UpReadConfigFailed}, 5, [&] {
            TakeUploadWords(p.configTable, ReadConfigBytes());
        });
        const int units = MapUnitCount(p.configTable[cfg::MapUnits]);
        ReportedStep({msg::UpReadSystemMap, msg::UpReadSystemMapOk, msg::UpReadSystemMapFailed}, 15, [&] {
            ReadMapWithProgress(p.systemMap, kSystemMapFirstBlock, units, msg::UpReadSystemMap, 15, 10);
        });
        ReportedStep({msg::UpReadUserMap, msg::UpReadUserMapOk, msg::UpReadUserMapFailed}, 25, [&] {
            ReadMapWithProgress(p.userMap, kUserMapFirstBlock, units, msg::UpReadUserMap, 25, 10);
        });
        Step(msg::UpReadCodeFailed, [&] {
            ReportLine(msg::UpReadCode);
            const size_t total = p.configTable[cfg::UsedLadderMemory];
            if (total == 0)
                ShowProgress(msg::UpReadCode, 35);
            std::vector<uint16_t> code = ReadCode(total);
            AdjustCodeFromPlc(code);
            p.ladderCode = std::move(code);
            ReportLine(msg::UpReadCodeOk);
        });
        Step(msg::UpReadLatchFailed, [&] {
            ReportLine(msg::UpReadLatch);
            const int blocks = LatchBlockCount(p.configTable[cfg::Coils]);
            if (blocks == 0)
                ShowProgress(msg::UpReadLatch, 65);
            ReadLatchBlocks(p.latchCoilTable, blocks,
                            [blocks](int i) { ShowProgress(msg::UpReadLatch, 65 + 20 * i / blocks); });
            ReportLine(msg::UpReadLatchOk);
        });
        ReportedStep({msg::UpLogOff, msg::UpLogOffOk, msg::UpLogOffFailed}, 85, [] {
            pkg::LeavePlc(pkg::CommandDelay());
        });
        ReportedStep({msg::UpUpdateData, msg::UpUpdateDataOk, msg::UpUpdateDataFailed}, 90, [&] {
            RebuildDerivedData();
            p.modified = true;
            data.unlock();
        });
    } catch (const ErrorText& e) {
        FailTransfer(data, protection, p, e);
        UiNotify(NotifyCode::ProjectReload);
        UiNotify(NotifyCode::ProjectReplaced);
        return false;
    }
    HideProgress();
    UiNotify(NotifyCode::ProjectReplaced);
    ExitCommandReporting();

    const bool keepOnline = AskYes(msg::UpKeepOnline, mb::IconQuestion, msg::KeepOnlineStay, msg::KeepOnlineLeave);
    UiNotify(NotifyCode::ProjectReload);
    UiNotify(NotifyCode::ProjectReplaced);
    if (!keepOnline)
        return true;
    bool empty;
    {
        std::lock_guard lock(DataLock());
        empty = p.ladderCode.empty();
    }
    ContinueOnline(empty && AskYes(msg::UpAddNetwork, mb::IconQuestion, msg::UpAddNetworkAdd, msg::UpAddNetworkLeave));
    return true;
}

bool DownloadWorker()
{
    if (!EnterCommandReporting())
        return false;
    ProjectData& p = Project();
    std::unique_lock data(DataLock());
    TransferProtection protection;
    protection.TakeSnapshot(p);
    protection.TakeProgramBackup(p);
    const std::vector<uint16_t> userMapBefore = p.userMap;
    UiNotify(NotifyCode::ProjectReplaced);
    try {
        ReportedStep({msg::DownLogIn, msg::DownLogInOk, msg::DownLogInFailed}, 0, [] { LogIn(); });
        ReportedStep({msg::DownReadConfig, msg::DownReadConfigOk, msg::DownReadConfigFailed}, 5, [&] {
            const std::vector<uint8_t> table = ReadConfigBytes();
            TakeDownloadWords(p.configTable, table);
            Link().plcRunning = WordAt(table, cfg::RunState) != 0;
        });
        const int units = MapUnitCount(p.configTable[cfg::MapUnits]);
        // Without "Download User I/O Map" the PLC's maps come back into the
        // project; a user map of its own must not vanish unasked. Asked before
        // anything is written, so Cancel leaves the PLC as it was.
        bool writeMap = Settings().downloadMap;
        if (!writeMap)
            writeMap = AskWhichUserMap(p.userMap, units);
        if (Link().plcRunning) {
            // Yes stops the machine: Enter answers No.
            if (!AskYes(msg::DownPlcRunning, mb::IconInformation | mb::DefaultSecond, msg::DownPlcRunningStop,
                        msg::DownPlcRunningCancel))
                throw DownloadCancelled();
            ReportedStep({msg::DownStop, msg::DownStopOk, msg::DownStopFailed}, 10, [] {
                pkg::StopPlc(pkg::CommandDelay(), 4, 3);
            });
        }
        ReportedStep({msg::DownWriteConfig, msg::DownWriteConfigOk, msg::DownWriteConfigFailed}, 15, [&] {
            std::vector<uint8_t> table = ReadConfigBytes();
            PutDownloadWords(table, p.configTable);
            pkg::WriteConfigTable(table, pkg::CommandDelay());
        });
        ReportedStep({msg::DownClearCode, msg::DownClearCodeOk, msg::DownClearCodeFailed}, 25, [] {
            pkg::ClearLadderCode(pkg::CommandDelay());
        });
        Step(msg::DownWriteCodeFailed, [&] {
            ReportLine(msg::DownWriteCode);
            // The PLC's form of the code, on a copy: the project keeps its own words.
            const auto blocks = LadderCodeBlocks(CodeForPlc(p.ladderCode));
            const int n = static_cast<int>(blocks.size());
            if (n == 0)
                ShowProgress(msg::DownWriteCode, 30);
            std::vector<uint8_t> bytes;
            for (int i = 0; i < n; ++i) {
                ShowProgress(msg::DownWriteCode, 30 + 20 * i / n, 100 * (i + 1) / n);
                bytes.clear();
                for (uint16_t w : blocks[static_cast<size_t>(i)])
                    AppendWord(bytes, w);
                pkg::WriteLadderCode(bytes, static_cast<uint16_t>(i + 1), pkg::CommandDelay());
            }
            ReportLine(msg::DownWriteCodeOk);
        });
        Step(msg::DownWriteLatchFailed, [&] {
            ReportLine(msg::DownWriteLatch);
            const int blocks = LatchBlockCount(p.configTable[cfg::Coils]);
            if (blocks == 0)
                ShowProgress(msg::DownWriteLatch, 50);
            for (int i = 0; i < blocks; ++i) {
                ShowProgress(msg::DownWriteLatch, 50 + 10 * i / blocks);
                std::vector<uint8_t> bytes = LatchBlockBytes(p.latchCoilTable, i);
                pkg::WriteLatchCoil(bytes, static_cast<uint16_t>(i), pkg::CommandDelay());
            }
            ReportLine(msg::DownWriteLatchOk);
        });
        // Set Ladder Current Page has no text of its own: it fails as the map step before it.
        const MessageText* mapFailure = &msg::DownWriteMapFailed;
        if (writeMap) {
            ReportedStep({msg::DownWriteMap, msg::DownWriteMapOk, msg::DownWriteMapFailed}, 70, [&] {
                for (int d = 0; d < units; ++d) {
                    if (d > 0)
                        ShowProgress(msg::DownWriteMap, 70 + 20 * d / units);
                    for (int half = 0; half < 2; ++half) {
                        std::vector<uint8_t> bytes = MapBlockBytes(p.userMap, d, half);
                        pkg::WriteMap(bytes, static_cast<uint16_t>(2 * d + half), pkg::CommandDelay());
                    }
                }
            });
        } else {
            ReportedStep({msg::DownReadSystemMap, msg::DownReadSystemMapOk, msg::DownReadSystemMapFailed}, 60, [&] {
                ReadMapWithProgress(p.systemMap, kSystemMapFirstBlock, units, msg::DownReadSystemMap, 60, 10);
            });
            ReportedStep({msg::DownReadUserMap, msg::DownReadUserMapOk, msg::DownReadUserMapFailed}, 70, [&] {
                ReadMapWithProgress(p.userMap, kUserMapFirstBlock, units, msg::DownReadUserMap, 70, 10);
            });
            mapFailure = &msg::DownReadUserMapFailed;
        }
        Step(*mapFailure, [] {
            pkg::SetLadderCurrentPage(1, pkg::CommandDelay());
            Link().lastPage = 0;
        });
        // Writing the flash replaces the PLC's stored program: Enter answers No.
        if (AskYes(msg::DownAskFlash, mb::IconInformation | mb::DefaultSecond, msg::DownAskFlashWrite,
                   msg::DownAskFlashSkip)) {
            Step(msg::DownFlash, [] {
                Begin(msg::DownFlash, 80);
                std::vector<uint8_t> bytes;
                pkg::WriteFlash(bytes);
                for (int i = 0; i < kFlashPauses; ++i) {
                    ShowProgress(msg::DownFlash, 80, 10 * i);
                    SleepMs(Pauses().flashStep);
                }
                bytes.clear();
                pkg::CheckFlash(bytes);
                ReportLine(msg::DownFlashOk);
            });
        }
        if (AskYes(msg::DownAskRun, mb::IconInformation, msg::DownAskRunRun, msg::DownAskRunLeave)) {
            ReportedStep({msg::DownRun, msg::DownRunOk, msg::DownRunFailed}, 85, [] {
                pkg::RunPlc(pkg::CommandDelay());
            });
        }
        ReportedStep({msg::DownLogOff, msg::DownLogOffOk, msg::DownLogOffFailed}, 90, [] {
            pkg::LeavePlc(pkg::CommandDelay());
        });
        ReportedStep({msg::DownUpdateData, msg::DownUpdateDataOk, msg::DownUpdateDataFailed}, 95, [&] {
            RebuildDerivedData();
            // The words and the system map taken from the PLC are the PLC's
            // own (a compare shows them as information): they change nothing
            // of the user's work. The PLC's user map taken instead of the
            // project's is a change to save.
            if (p.userMap != userMapBefore)
                p.modified = true;
            data.unlock();
        });
    } catch (const DownloadCancelled& e) {
        FailTransfer(data, protection, p, e);
        ReportLine(msg::DownCancelled);
        return false;
    } catch (const ErrorText& e) {
        FailTransfer(data, protection, p, e);
        return false;
    }
    UiNotify(NotifyCode::ProjectReplaced);
    HideProgress();
    ExitCommandReporting();
    if (AskYes(msg::DownKeepOnline, mb::IconQuestion, msg::KeepOnlineStay, msg::KeepOnlineLeave))
        ContinueOnline(false);
    return true;
}

bool StartUpload() { return StartCommandWorker(LinkCondition::Idle, [] { UploadWorker(); }); }

bool StartDownload() { return StartCommandWorker(LinkCondition::Idle, [] { DownloadWorker(); }); }

}  // namespace korvex
