// Commands for projects kept in version control: export (the text form),
// import (back to a project file) and diff (two project files). Files are
// read exactly as stored, without the rebuild that Open makes, so the text
// shows what the file holds and import gives back the same bytes.

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "core/common/error_text.h"
#include "core/common/safe_file_write.h"
#include "core/common/text_conv.h"
#include "core/compare/project_diff.h"
#include "core/files/project_file.h"
#include "core/files/project_messages.h"
#include "core/files/project_text.h"
#include "core/files/project_text_messages.h"
#include "core/plcconfig/config_table.h"
#include "core/project/project_data.h"
#include "core/session/project_operations.h"

namespace korvex::cli {
namespace {

// The tables of a project file as stored; false (reported, naming the file) on failure.
bool ReadTables(const std::string& path, ProjectTables& tables)
{
    SetNewState(tables, false);
    // Only the pages the file holds: the New state's first page is not in every file.
    tables.statusPages.clear();
    try {
        ReadProjectPath(path, tables);
        return true;
    } catch (const ErrorText& e) {
        ReportLine(e.text());
        ReportFilePath(path);
        return false;
    }
}

// Standard output for "-" (as import reads standard input from "-").
bool WriteStandardOutput(std::string_view bytes)
{
    errno = 0;
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    const int error = errno ? errno : EIO;
    ReportLine(Text(msg::FileCanNotBeWritten) + Text(msg::ParseFileSeparator) + PathReason("-", error));
    return false;
}

// `secret`: the bytes hold the PLC's password, and a new file is the user's alone.
bool WriteBytes(const std::string& path, std::string_view bytes, bool secret)
{
    if (path == "-")
        return WriteStandardOutput(bytes);
    try {
        FileWriteOptions options(ReplaceAllowed());
        options.secret = secret;
        WriteFileReplacing(path, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), options);
        return true;
    } catch (const ErrorText& e) {
        ReportLine(e.text());
        ReportFilePath(path);
        return false;
    }
}

int RunExport(const std::vector<std::string>& args)
{
    if (args.size() > 1 && RefuseToReplace(args[1]))
        return kExitFailed;
    ProjectTables tables;
    if (!ReadTables(args[0], tables))
        return kExitFailed;
    const bool withPassword = !FlagGiven("--no-password");
    if (!withPassword)
        ClearPassword(tables.configTable);
    const std::string text = ProjectToText(tables);
    return WriteBytes(args.size() > 1 ? args[1] : "-", text, withPassword) ? kExitOk : kExitFailed;
}

// The whole of a file, or of stdin for "-"; false (reported) when it cannot
// be read or is larger than any project text (read no further than that).
bool ReadText(const std::string& path, std::string& text)
{
    std::ifstream file;
    if (path != "-") {
        file.open(path, std::ios::binary);
        if (!file) {
            ReportLine(ParseFileFailedText(Text(msg::FileCanNotBeOpened)));
            ReportFilePath(path);
            return false;
        }
    }
    std::istream& in = path == "-" ? std::cin : file;
    text.clear();
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        if (text.size() > kProjectTextLimit) {
            ReportLine(Text(msg::TextTooLarge));
            ReportFilePath(path);
            return false;
        }
    }
    return true;
}

int RunImport(const std::vector<std::string>& args)
{
    if (RefuseToReplace(args[1]))
        return kExitFailed;
    std::string text;
    if (!ReadText(args[0], text))
        return kExitFailed;
    std::vector<uint8_t> bytes;
    try {
        bytes = SerialiseProject(ProjectFromText(text));
    } catch (const ErrorText& e) {
        ReportLine(e.text());
        ReportFilePath(args[0]);
        return kExitFailed;
    }
    return WriteBytes(args[1], std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), true)
               ? kExitOk
               : kExitFailed;
}

// As diff(1): 0 equal, 1 different, 2 trouble.
int RunDiff(const std::vector<std::string>& args)
{
    ProjectTables a, b;
    if (!ReadTables(args[0], a) || !ReadTables(args[1], b))
        return kExitUsage;
    const ProjectDifference d = DiffProjects(a, b);
    for (const std::string& line : DiffReport(d, FlagGiven("--show-password")))
        PrintLine(std::string_view(line));
    return d.Empty() ? kExitOk : kExitFailed;
}

const CommandRegistrar kExport({"export", "FILE [OUT]",
                                 "the project as text (to OUT, else or for - stdout), the PLC password left out "
                                 "with --no-password",
                                 1, RunExport, 1, "--no-password"});
const CommandRegistrar kImport({"import", "TEXT OUT", "a project text (- for stdin) as project file OUT (- for stdout)",
                                2, RunImport});
const CommandRegistrar kDiff({"diff", "A B", "differences of two projects (exit 0 equal, 1 differ, 2 trouble)", 2,
                              RunDiff, 0, "--show-password"});

}  // namespace
}  // namespace korvex::cli
