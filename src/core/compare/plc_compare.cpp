/*
 * Reads the program and tables back from the PLC and compares them with a snapshot of the project.
 * StartCompareWithPlc copies the project under DataLock and starts a worker. CompareWithPlcWorker
 * enters the command, logs in, reads everything through ReadPlcTables, leaves the PLC and diffs
 * against the snapshot. The differences go to the output pane line by line and end in an
 * information box.
 */
#include "core/compare/plc_compare.h"

#include <algorithm>
#include <mutex>

#include "core/common/text_conv.h"
#include "core/common/ui_notify.h"
#include "core/common/ui_services.h"
#include "core/compare/compare_messages.h"
#include "core/link/link_messages.h"
#include "core/link/link_modes.h"
#include "core/link/package.h"
#include "core/link/package_builders.h"
#include "core/link/transfer_blocks.h"

namespace korvex {
namespace {

constexpr size_t kConfigBytes = 128;
constexpr uint16_t kSystemMapFirstBlock = 0;
constexpr uint16_t kUserMapFirstBlock = 32;

// Each map unit is two blocks, one per half: 3 units from first block 32 read blocks 32 to 37.
void ReadMap(std::vector<uint16_t>& map, uint16_t firstBlock, int units)
{
    for (int d = 0; d < units; ++d)
        for (int half = 0; half < 2; ++half) {
            std::vector<uint8_t> data;
            pkg::ReadMap(data, static_cast<uint16_t>(firstBlock + 2 * d + half), pkg::CommandDelay());
            StoreMapBlock(map, d, half, data);
        }
}

std::vector<uint16_t> ReadCode(size_t total)
{
    std::vector<uint16_t> code;
    code.reserve(total);
    std::vector<uint8_t> data;
    // Blocks are read from 1 until total words have arrived; words past total in the last block
    // are dropped. With total 0 nothing is read, so the progress division never sees zero.
    for (uint16_t block = 1; code.size() < total; ++block) {
        ShowProgress(msg::CompareStart, static_cast<int>(30 + 50 * code.size() / total));
        pkg::ReadLadderCode(data, block, pkg::CommandDelay());
        const size_t words = data.size() / 2;
        // An empty block, or reaching block 0xFFFF, ends the read with an error instead of looping
        // on.
        if (words == 0 || block == 0xFFFF)
            throw ErrorText(Text(msg::PackageLengthError));
        for (size_t i = 0; i < words && code.size() < total; ++i)
            code.push_back(WordAt(data, i));
    }
    AdjustCodeFromPlc(code);
    return code;
}

std::u16string Decimal(size_t v)
{
    const std::string s = std::to_string(v);
    return {s.begin(), s.end()};
}

}  // namespace

ProjectTables ReadPlcTables(const ProjectTables& reference)
{
    // Starting from the reference keeps whatever the PLC does not send; only the fields read below
    // are replaced.
    ProjectTables plc = reference;
    std::vector<uint8_t> table;
    pkg::ReadConfigTable(table, pkg::CommandDelay());
    if (table.size() < kConfigBytes)
        throw ErrorText(Text(msg::PackageLengthError));
    // Bytes past the first 128 are dropped. The configuration must come first: the map unit count,
    // used ladder memory and coil count below are all taken from it.
    table.resize(kConfigBytes);
    TakeUploadWords(plc.configTable, table);
    const int units = MapUnitCount(plc.configTable[cfg::MapUnits]);
    ShowProgress(msg::CompareStart, 10);
    ReadMap(plc.systemMap, kSystemMapFirstBlock, units);
    ShowProgress(msg::CompareStart, 20);
    ReadMap(plc.userMap, kUserMapFirstBlock, units);
    plc.ladderCode = ReadCode(plc.configTable[cfg::UsedLadderMemory]);
    const int blocks = LatchBlockCount(plc.configTable[cfg::Coils]);
    // With no latch blocks the loop is skipped, so the progress division never sees zero.
    for (int i = 0; i < blocks; ++i) {
        ShowProgress(msg::CompareStart, 80 + 15 * i / blocks);
        std::vector<uint8_t> bytes;
        pkg::ReadLatchCoil(bytes, static_cast<uint16_t>(i), pkg::CommandDelay());
        StoreLatchBlock(plc.latchCoilTable, i, bytes);
    }
    return plc;
}

std::optional<ProjectDifference> CompareWithPlcWorker(const ProjectTables& reference)
{
    // A failure to enter is reported as it is, and ExitCommand is not called for it.
    try {
        EnterCommand();
    } catch (const ErrorText& e) {
        ReportFailure(e.text());
        return std::nullopt;
    }
    ReportLine(msg::CompareStart);
    ShowProgress(msg::CompareStart, 0);
    // The log in keeps a typed password in the project; a comparison changes nothing.
    std::array<uint16_t, cfg::PasswordWords> password{};
    bool modified = false;
    {
        // Saved here and put back below whether or not reading failed, so the password words and
        // modified flag leave as they came in.
        std::lock_guard lock(DataLock());
        std::copy_n(Project().configTable.begin() + cfg::Password, cfg::PasswordWords, password.begin());
        modified = Project().modified;
    }
    std::optional<ProjectTables> plc;
    std::optional<ErrorText> failure;
    try {
        LogIn();
        plc = ReadPlcTables(reference);
        // Reached only when reading succeeded.
        pkg::LeavePlc(pkg::CommandDelay());
    } catch (const ErrorText& e) {
        failure = e;
    }
    {
        std::lock_guard lock(DataLock());
        std::copy(password.begin(), password.end(), Project().configTable.begin() + cfg::Password);
        Project().modified = modified;
    }
    HideProgress();
    // Exit always follows a successful entry; its error is shown only when nothing failed before
    // it.
    try {
        ExitCommand();
    } catch (const ErrorText& e) {
        if (!failure)
            failure = e;
    }
    if (failure) {
        ReportFailure(ComposeFailure(msg::CompareFailed, *failure));
        return std::nullopt;
    }
    ReportLine(msg::CompareOk);
    // The PLC keeps no comments, pages, header or pulse table: they are not compared.
    return DiffProjects(reference, *plc, {.comments = false, .fileOnly = false});
}

bool StartCompareWithPlc()
{
    if (!LinkAllows(LinkCondition::Idle))
        return false;
    ProjectTables reference;
    {
        std::lock_guard lock(DataLock());
        // The worker gets its own copy, so edits made while it runs do not change what is
        // compared.
        reference = Project();
    }
    return StartCommandWorker(LinkCondition::Idle, [reference = std::move(reference)] {
        const auto difference = CompareWithPlcWorker(reference);
        if (!difference)
            return;
        for (const std::string& line : DiffReport(*difference))
            ReportLine(FromUtf8(line));
        std::u16string summary;
        // With no difference the summary only appears in the box; otherwise it also goes to the
        // output pane, e.g. 2 networks and 5 lines give "The PLC differs from the project: 2
        // network(s), 5 table line(s)." in English.
        if (difference->Empty()) {
            summary = Text(msg::CompareSame);
        } else {
            summary = Text(msg::CompareDiffers) + Decimal(difference->networks.size()) + Text(msg::CompareNetworks) +
                      Decimal(difference->lines.size()) + Text(msg::CompareTableLines);
            ReportLine(summary);
            summary += u"\r\n" + Text(msg::CompareSeeOutput);
        }
        Services().MessageBox(summary, mb::Ok | mb::IconInformation);
    });
}

}  // namespace korvex
