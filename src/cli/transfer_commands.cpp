// korvex-cli's commands that move a whole program: upload, download and
// compare.

#include "cli/cli_command.h"
#include "cli/plc_command.h"
#include "core/common/error_text.h"
#include "core/common/text_conv.h"
#include "core/files/project_file.h"
#include "core/link/plc_compare.h"
#include "core/link/transfer.h"
#include "core/project/project_data.h"
#include "core/session/project_operations.h"

namespace korvex::cli {
namespace {

// Upload: the PLC's program into a new project, saved as FILE. Download:
// FILE's project into the PLC; the file itself is not changed.
int Transfer(const Options& o, CliServices& face)
{
    const std::u16string path = FromUtf8(o.file);
    bool ok;
    if (o.command == "upload") {
        // Refused before the PLC is asked anything.
        ReplaceAllowed() = o.replace;
        if (RefuseToReplace(o.file))
            return 1;
        ok = UploadWorker();
        // Decided again when the file is written: a file that appeared
        // during the transfer is not replaced without --force.
        if (ok && !SaveProject(path, o.replace)) {
            ReportFilePath(o.file);
            ok = false;
        }
    } else {
        ok = OpenProject(path);
        if (!ok)
            ReportFilePath(o.file);
        ok = ok && DownloadWorker();
    }
    return ok && !face.Failed() ? 0 : 1;
}

// Reads the PLC's program and tables and prints how they differ from FILE
// as stored; the file is only read. As diff(1): 0 equal, 1 different, 2 trouble.
int Compare(const Options& o, CliServices& face)
{
    ProjectTables tables;
    SetNewState(tables, false);
    tables.statusPages.clear();
    try {
        ReadProjectPath(o.file, tables);
    } catch (const ErrorText& e) {
        face.Fail(e.text());
        ReportFilePath(o.file);
        return 2;
    }
    const auto difference = CompareWithPlcWorker(tables);
    if (!difference || face.Failed())
        return 2;
    for (const std::string& line : DiffReport(*difference, o.showPassword))
        face.Print(line);
    return difference->Empty() ? 0 : 1;
}

int RunTransfer(int argc, char* argv[]) { return RunPlcCommand(argc, argv, Transfer); }
int RunCompare(int argc, char* argv[]) { return RunPlcCommand(argc, argv, Compare); }

const CommandRegistrar kUpload({"upload", "", "", 0, nullptr, 0, "", RunTransfer,
                                "  upload FILE [--force]\n"
                                "                 read the PLC's program, maps and tables into a new project FILE\n"
                                "                 (an existing FILE is replaced only with --force)\n"});
const CommandRegistrar kDownload(
    {"download", "", "", 0, nullptr, 0, "", RunTransfer,
     "  download FILE [--flash|--no-flash] [--run|--no-run] [--write-map|--take-map]\n"
     "                 write FILE's project into the PLC, then write it to flash and\n"
     "                 run the PLC when asked to (default: neither); --yes stops a\n"
     "                 running PLC first, else the download is cancelled. When the\n"
     "                 PLC's user I/O map differs from FILE's (and Config.ini does not\n"
     "                 download the map): --write-map (or --yes) writes FILE's map,\n"
     "                 --take-map keeps the PLC's; without either the download stops\n"});
const CommandRegistrar kCompare({"compare", "", "", 0, nullptr, 0, "", RunCompare,
                                 "  compare FILE [--show-password]\n"
                                 "                 read the PLC's program, maps, latch coils and configuration and\n"
                                 "                 print how they differ from FILE's (exit 0 equal, 1 differ, 2 trouble);\n"
                                 "                 what the PLC owns (type name, system I/O map) is told on stderr\n"});

}  // namespace
}  // namespace korvex::cli
