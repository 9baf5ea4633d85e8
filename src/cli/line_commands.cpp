// korvex-cli's commands for a line of several stations: scan (which
// stations answer, and what each reports) and backup (each station's
// program into a folder, or a comparison with what the folder holds).

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cli/cli_command.h"
#include "cli/link_cli_messages.h"
#include "cli/plc_command.h"
#include "core/common/error_text.h"
#include "core/common/safe_file_write.h"
#include "core/common/text_conv.h"
#include "core/compare/project_diff.h"
#include "core/files/fresh_project.h"
#include "core/files/project_file.h"
#include "core/files/project_text.h"
#include "core/link/link_messages.h"
#include "core/link/plc_compare.h"
#include "core/link/station_scan.h"
#include "core/link/transfer.h"
#include "core/plcconfig/config_table.h"
#include "core/settings/link_settings.h"
#include "core/session/project_operations.h"

namespace korvex::cli {
namespace {

namespace fs = std::filesystem;

// Builds the default station list, 1 through 247 in ascending order (247 entries), used when no
// --stations list is given.
std::vector<uint8_t> AllStations()
{
    std::vector<uint8_t> all;
    for (int s = 1; s <= 247; ++s)
        all.push_back(static_cast<uint8_t>(s));
    return all;
}

// Scans `stations`, with the progress bar on a terminal; nullopt when the
// port could not be opened (reported).
std::optional<std::vector<StationReport>> Scan(CliServices& face, const std::vector<uint8_t>& stations, int waitMs,
                                               bool printEach)
{
    ScanRequest request;
    request.stations = stations;
    request.waitMs = waitMs;
    // The percentage is the station's index times 100 divided by the list size. For example, index
    // 12 of 247 stations shows 1200 / 247 = 4.
    request.progress = [&](size_t index, uint8_t station) {
        face.Progress(Text(msg::CliScanning) + FromUtf8(std::to_string(station)),
                      static_cast<int>(index * 100 / stations.size()), 100);
        return true;
    };
    if (printEach)
        request.found = [&](const StationReport& r) { face.Print(StationReportLine(r)); };
    std::optional<std::vector<StationReport>> found;
    // An ErrorText from the scan is reported through Fail and leaves `found` as nullopt, which
    // callers turn into kExitFailed.
    try {
        found = ScanStations(request);
    } catch (const ErrorText& e) {
        face.Fail(e.text());
    }
    // Runs on both the success and the error path, so the bar always ends at 100 with an empty
    // text.
    face.Progress(u"", 100, 100);
    return found;
}

int ScanLine(const Options& o, CliServices& face)
{
    // Exit code: failed when the port could not be opened or no station answered, and OK when at
    // least one answered.
    const auto found = Scan(face, o.stations.value_or(AllStations()), o.scanWait, true);
    if (!found)
        return kExitFailed;
    if (found->empty())
        face.Report(Text(msg::CliNoStationAnswered));
    return found->empty() ? kExitFailed : kExitOk;
}

std::string StationName(uint8_t station, const char* extension)
{
    char name[32];
    // %03d pads to three digits, so station 5 with "fpp" gives "station-005.fpp", 15 characters.
    // StationsInFolder matches exactly this shape.
    std::snprintf(name, sizeof name, "station-%03d.%s", station, extension);
    return name;
}

std::string StationFile(const std::string& dir, uint8_t station, const char* extension)
{
    // fs::path supplies the separator between the folder and the file name.
    return (fs::path(dir) / StationName(station, extension)).string();
}

std::string StationLabel(uint8_t station)
{
    return ToUtf8(Text(msg::ScanStation)) + std::to_string(station) + ": ";
}

// A project file's tables as the compare command reads them.
void ReadStored(const std::string& path, ProjectTables& tables)
{
    // These are the same reset steps the compare command takes before reading, so both comparisons
    // start from the same table state.
    SetNewState(tables, false);
    tables.statusPages.clear();
    ReadProjectPath(path, tables);
}

// One station into the opened folder: the project and its text form,
// written by name into that folder and through no link but our own. False
// (reported) on failure.
bool BackUpStation(CliServices& face, const WriteFolder& folder, uint8_t station)
{
    // The upload runs with this station in the link settings; Backup restores the original station
    // afterwards.
    Settings().station = station;
    // The failure count is taken before the upload, so a failure reported during a worker that
    // still returns true counts as failure.
    const unsigned failures = face.Failures();
    // The full paths are used only in messages; the files themselves are written by name inside
    // the already opened folder.
    const std::string project = StationFile(folder.path(), station, "fpp");
    const std::string text = StationFile(folder.path(), station, "txt");
    if (!UploadWorker() || face.Failures() != failures)
        return false;
    ProjectTables tables;
    // Tracks which file is being written, the project first and then the text (switched below), so
    // an error names the right file.
    std::string current = project;
    try {
        const std::vector<uint8_t> bytes = SerialiseProject(Project());
        // The project file, which holds the password, uses the SecretFile options; the text file
        // gets default options, and both write only through the folder's own links.
        FileWriteOptions options = SecretFile();
        options.ownLinksOnly = true;
        WriteFileReplacingIn(folder, StationName(station, "fpp"), bytes, options);
        // The uploaded project now matches the file just written, so it is no longer marked
        // modified.
        Project().modified = false;
        // The text form comes from the bytes just written, as a read of the file would.
        SetNewState(tables, false);
        tables.statusPages.clear();
        ReadProjectBytes(bytes, tables);
        // The text form is made to be kept in version control: no password in it.
        ClearPassword(tables.configTable);
        const std::string form = ProjectToText(tables);
        current = text;
        FileWriteOptions textOptions;
        textOptions.ownLinksOnly = true;
        WriteFileReplacingIn(folder, StationName(station, "txt"),
                             std::span(reinterpret_cast<const uint8_t*>(form.data()), form.size()), textOptions);
    } catch (const ErrorText& e) {
        face.Fail(e.text());
        ReportFilePath(current);
        return false;
    }
    // The summary line counts networks with SplitNetworks and words as the ladder code's size, for
    // example "(4 networks, 120 words)" in the chosen language.
    const size_t networks = SplitNetworks(tables.ladderCode).size();
    face.Print(StationLabel(station) + project + ", " + text + " (" + std::to_string(networks) +
               ToUtf8(Text(msg::ScanNetworks)) + ", " + std::to_string(tables.ladderCode.size()) +
               ToUtf8(Text(msg::ScanWords)) + ")");
    return true;
}

// Compares one station with its file in DIR: 0 equal, 1 different, 2 trouble.
int CompareStation(CliServices& face, const std::string& dir, uint8_t station)
{
    Settings().station = station;
    const std::string project = StationFile(dir, station, "fpp");
    ProjectTables tables;
    try {
        // When the stored file cannot be read, the result is 2 and the PLC is not asked anything.
        ReadStored(project, tables);
    } catch (const ErrorText& e) {
        face.Fail(e.text());
        ReportFilePath(project);
        return 2;
    }
    const unsigned failures = face.Failures();
    const auto difference = CompareWithPlcWorker(tables);
    // No result, or a failure reported during the worker, counts as trouble (2) for this station.
    if (!difference || face.Failures() != failures) {
        face.Report(FromUtf8(StationLabel(station)) + Text(msg::CliStationTrouble));
        return 2;
    }
    if (difference->Empty()) {
        face.Print(StationLabel(station) + ToUtf8(Text(msg::CliStationEqual)));
        return 0;
    }
    face.Print(StationLabel(station) + ToUtf8(Text(msg::CliStationChanged)));
    // Every difference line is prefixed with the station label, so lines from several stations in
    // one run can be told apart.
    for (const std::string& line : DiffReport(*difference))
        face.Print(StationLabel(station) + line);
    return 1;
}

// The stations that have a backup in DIR, for a comparison without --stations.
std::vector<uint8_t> StationsInFolder(const std::string& dir)
{
    std::vector<uint8_t> stations;
    // The error_code overload makes a missing or unreadable folder yield no entries instead of
    // throwing, so the caller reports CliNoBackups.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        // station-NNN.fpp
        if (name.size() != 15 || name.rfind("station-", 0) != 0 || name.compare(11, 4, ".fpp") != 0 ||
            name.find_first_not_of("0123456789", 8) != 11)
            continue;
        const int n = std::stoi(name.substr(8, 3));
        // Station 000 is dropped; up to 255 is accepted, which is wider than the scan's default of
        // 1-247.
        if (n >= 1 && n <= 255)
            stations.push_back(static_cast<uint8_t>(n));
    }
    // Directory order is unspecified, so the list is sorted and comparisons run in station order.
    std::sort(stations.begin(), stations.end());
    return stations;
}

int Backup(const Options& o, CliServices& face)
{
    const std::string& dir = o.file;
    // The station in the settings is saved because BackUpStation and CompareStation overwrite it.
    // Every early return below comes before any station is changed.
    const uint8_t station = Settings().station;
    std::vector<uint8_t> stations;
    if (o.stations) {
        stations = *o.stations;
    } else if (o.compare) {
        stations = StationsInFolder(dir);
        if (stations.empty()) {
            face.Fail(Text(msg::CliNoBackups) + FromUtf8(dir));
            return 2;
        }
    } else {
        // Every station that answers.
        const auto found = Scan(face, AllStations(), 0, false);
        if (!found)
            return kExitFailed;
        for (const StationReport& r : *found)
            stations.push_back(r.station);
        if (stations.empty()) {
            face.Fail(Text(msg::CliNoStationAnswered));
            return kExitFailed;
        }
    }
    int rc = 0;
    if (o.compare) {
        // Every station is compared even after trouble, and the worst code wins. For example,
        // results 0, 1, 0 give 1, and any 2 gives 2.
        int worst = 0;
        for (uint8_t s : stations)
            worst = std::max(worst, CompareStation(face, dir, s));
        rc = worst;
    } else {
        // The folder is opened once: every station file goes into it, wherever
        // its name points later. One that another user owns or may fill is
        // not written into unless asked for.
        WriteFolder folder;
        try {
            folder = OpenWriteFolder(dir, true);
        } catch (const ErrorText& e) {
            face.Fail(e.text());
            return kExitFailed;
        }
        // A folder that is not private is refused unless --force or ReplaceAllowed() permits
        // writing there.
        if (!folder.Private() && !o.replace && !ReplaceAllowed()) {
            face.Fail(Text(msg::CliFolderNotPrivate) + FromUtf8(dir));
            return kExitFailed;
        }
        int failed = 0;
        // Each station is tried even after an earlier one failed, and each failure is counted and
        // named.
        for (uint8_t s : stations)
            if (!BackUpStation(face, folder, s)) {
                face.Report(FromUtf8(StationLabel(s)) + Text(msg::CliStationTrouble));
                ++failed;
            }
        rc = failed ? kExitFailed : kExitOk;
    }
    Settings().station = station;
    return rc;
}

int RunScan(int argc, char* argv[]) { return RunPlcCommand(argc, argv, ScanLine); }
int RunBackup(int argc, char* argv[]) { return RunPlcCommand(argc, argv, Backup); }

// A namespace-scope registrar, constructed during static initialisation; its last field is the
// help text for the command.
const CommandRegistrar kScan({"scan", "", "", 0, nullptr, 0, "", RunScan,
                              "  scan [--stations LIST] [--wait MS]\n"
                              "                 ask each station of the line (LIST like 1,2,5 or 1-3; default\n"
                              "                 1-247) and print one line for each that answers: its number,\n"
                              "                 run state, networks, memory and reference counts. MS is the\n"
                              "                 wait for each (default 100, on a network device 150); exit 0\n"
                              "                 when any answered, 1 when none did. Needs no password\n"});
const CommandRegistrar kBackup(
    {"backup", "", "", 0, nullptr, 0, "", RunBackup,
     "  backup DIR [--stations LIST] [--compare] [--force]\n"
     "                 upload each station (default: each that answers) into\n"
     "                 DIR/station-NNN.fpp and its text form DIR/station-NNN.txt (without\n"
     "                 the password), replacing earlier backups there; exit 1 when any\n"
     "                 failed. A DIR of another user's, or one every user may write,\n"
     "                 needs --force. --compare instead compares each station (default:\n"
     "                 each with a backup in DIR) with its backup: exit 0 all equal, 1 any differ\n"
     "                 (each changed station and its differences named), 2 trouble\n"});

}  // namespace
}  // namespace korvex::cli
