/*
 * Reads the PLC's tables over a copy of a reference project and compares them with it through the
 * project diff. The configuration words the PLC owns and its system map are merged into the
 * reference and reported as information, so the returned diff shows only what a download could
 * change. The worker saves the password words and the modified flag under DataLock before the log
 * in and puts them back whether or not the reading failed. ExitCommand always runs, and the
 * earliest failure is the one reported. StartCompareWithPlc runs the worker on a snapshot of the
 * open project and shows the result as output lines and a box.
 */
#include "core/link/plc_compare.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "core/common/text_conv.h"
#include "core/common/ui_services.h"
#include "core/compare/compare_messages.h"
#include "core/link/link_messages.h"
#include "core/link/link_modes.h"
#include "core/link/package.h"
#include "core/link/package_builders.h"
#include "core/link/transfer_blocks.h"
#include "core/link/worker_steps.h"
#include "core/project/ui_notify.h"

namespace korvex {

ProjectTables ReadPlcTables(const ProjectTables& reference)
{
    ProjectTables plc = reference;
    // Read first, because the map unit count, the code length and the latch block count below all
    // come from the PLC's own table.
    TakeUploadWords(plc.configTable, ReadConfigBytes());
    const int units = MapUnitCount(plc.configTable[cfg::MapUnits]);
    ShowProgress(msg::CompareStart, 10);
    ReadMapUnits(plc.systemMap, kSystemMapFirstBlock, units);
    ShowProgress(msg::CompareStart, 20);
    ReadMapUnits(plc.userMap, kUserMapFirstBlock, units);
    const size_t total = plc.configTable[cfg::UsedLadderMemory];
    // Progress runs from 30 to 80 over the code: with a total of 400 words, 200 read shows 55.
    std::vector<uint16_t> code = ReadCodeWords(total, [total](size_t read) {
        ShowProgress(msg::CompareStart, static_cast<int>(30 + 50 * read / total));
    });
    AdjustCodeFromPlc(code);
    plc.ladderCode = std::move(code);
    const int blocks = LatchBlockCount(plc.configTable[cfg::Coils]);
    ReadLatchBlocks(plc.latchCoilTable, blocks,
                    [blocks](int i) { ShowProgress(msg::CompareStart, 80 + 15 * i / blocks); });
    return plc;
}

ProjectTables WithPlcOwned(const ProjectTables& reference, const ProjectTables& plc)
{
    ProjectTables t = reference;
    // Only the owned words are copied; every other word keeps the reference's value.
    for (int w = 0; w < kConfigTableWords; ++w)
        if (PlcOwnsConfigWord(w))
            t.configTable[static_cast<size_t>(w)] = plc.configTable[static_cast<size_t>(w)];
    // The whole system map is replaced, while the user map stays as the reference has it.
    t.systemMap = plc.systemMap;
    return t;
}

namespace {

// The same scope for the informational diff and for the returned one, so both compare the same
// parts.
constexpr DiffScope kPlcScope{.comments = false, .fileOnly = false};

bool IsTypeNameLine(const std::string& line)
{
    // Matches lines that start with "config " and contain " TypeName" anywhere after that.
    return line.rfind("config ", 0) == 0 && line.find(" TypeName") != std::string::npos;
}

// The PLC's type name, then the PLC's own words and map where the reference
// has others, in the diff's lines under a head that says they are no differences.
void ReportPlcOwned(const ProjectTables& reference, const ProjectTables& owned)
{
    const std::string bytes = TypeNameOf(owned.configTable);
    if (!bytes.empty()) {
        std::u16string name;
        // When the bytes are not valid CP936, each byte is widened to one character so that
        // something still shows.
        if (!TryFromCp936(bytes, name)) {
            name.clear();
            for (char c : bytes)  // shows what it can
                name.push_back(static_cast<unsigned char>(c));
        }
        ReportLine(Text(msg::ComparePlcTypeName) + name);
    }
    ProjectDifference d = DiffProjects(reference, owned, kPlcScope);
    // The type name is said above; its words again would say nothing new.
    std::erase_if(d.lines, [](const LineDifference& l) {
        // Only lines without a section are filtered, so a map or code line with that text stays.
        return l.section.empty() && (IsTypeNameLine(l.before) || IsTypeNameLine(l.after));
    });
    // When nothing differs, only the type name is printed.
    if (d.Empty())
        return;
    ReportLine(msg::ComparePlcOwned);
    for (const std::string& line : DiffReport(d))
        ReportLine(u"  " + FromUtf8(line));
}

}  // namespace

std::optional<ProjectDifference> CompareWithPlcWorker(const ProjectTables& reference)
{
    // When command mode cannot be entered, nothing is reported or read.
    if (!EnterCommandReporting())
        return std::nullopt;
    ReportLine(msg::CompareStart);
    ShowProgress(msg::CompareStart, 0);
    // The log in keeps a typed password in the project; a comparison changes nothing.
    std::array<uint16_t, cfg::PasswordWords> password{};
    bool modified = false;
    {
        std::lock_guard lock(DataLock());
        // Saved before LogIn, which may write a typed password into the open project.
        std::copy_n(Project().configTable.begin() + cfg::Password, cfg::PasswordWords, password.begin());
        modified = Project().modified;
    }
    std::optional<ProjectTables> plc;
    std::optional<ErrorText> failure;
    // A failure in the log in, the reading or the log off is kept, so that the restore and
    // ExitCommand below still run.
    try {
        LogIn();
        plc = ReadPlcTables(reference);
        pkg::LeavePlc(pkg::CommandDelay());
    } catch (const ErrorText& e) {
        failure = e;
    }
    {
        std::lock_guard lock(DataLock());
        // Restored after a failure as well, so the project's password and modified state are as
        // they were.
        std::copy(password.begin(), password.end(), Project().configTable.begin() + cfg::Password);
        Project().modified = modified;
    }
    HideProgress();
    try {
        ExitCommand();
    } catch (const ErrorText& e) {
        // A failure from ExitCommand is kept only when nothing failed earlier.
        if (!failure)
            failure = e;
    }
    if (failure) {
        ReportFailure(ComposeFailure(msg::CompareFailed, *failure));
        return std::nullopt;
    }
    ReportLine(msg::CompareOk);
    // What the PLC owns is information: a download cannot make it agree.
    const ProjectTables owned = WithPlcOwned(reference, *plc);
    ReportPlcOwned(reference, owned);
    // The PLC keeps no comments, pages, header or pulse table: they are not compared.
    return DiffProjects(owned, *plc, kPlcScope);
}

bool StartCompareWithPlc()
{
    if (!LinkAllows(LinkCondition::Idle))
        return false;
    ProjectTables reference;
    {
        std::lock_guard lock(DataLock());
        // Copied under DataLock, so the worker compares a snapshot while the project stays free to
        // change.
        reference = Project();
    }
    return StartCommandWorker(LinkCondition::Idle, [reference = std::move(reference)] {
        const auto difference = CompareWithPlcWorker(reference);
        if (!difference)
            return;
        for (const std::string& line : DiffReport(*difference))
            ReportLine(FromUtf8(line));
        std::u16string summary;
        // The summary goes to the output only when there are differences; the box is shown in both
        // cases.
        if (difference->Empty()) {
            summary = Text(msg::CompareSame);
        } else {
            summary = Text(msg::CompareDiffers) + DecimalText(difference->networks.size()) + Text(msg::CompareNetworks) +
                      DecimalText(difference->lines.size()) + Text(msg::CompareTableLines);
            ReportLine(summary);
            // Only the box's text gets the extra line pointing to the output.
            summary += u"\r\n" + Text(msg::CompareSeeOutput);
        }
        Services().MessageBox(summary, mb::Ok | mb::IconInformation);
    });
}

}  // namespace korvex
