/*
 * Holds korvex-cli's command table, which static registrars fill, along with the running command's
 * given flags and option values, the --force switch and the output helpers. The table and given
 * lists live in function-local statics, so registrars in other files can use them during static
 * initialisation. Data lines go to stdout and reports go to stderr. The core's CR LF line breaks
 * become LF on the way out.
 */
#include "cli/cli_command.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "cli/link_cli_messages.h"
#include "core/common/text_conv.h"
#include "core/common/safe_file_write.h"

namespace korvex::cli {
namespace {

// A function-local list: registrars in other files may run before any global here.
std::vector<Command>& Table()
{
    static std::vector<Command> table;
    return table;
}

}  // namespace

CommandRegistrar::CommandRegistrar(const Command& command) { Table().push_back(command); }

std::vector<Command> Commands()
{
    // Sorts a copy, so the table itself keeps registration order; names compare bytewise with
    // strcmp.
    std::vector<Command> sorted = Table();
    std::sort(sorted.begin(), sorted.end(),
              [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
    return sorted;
}

const Command* FindCommand(std::string_view name)
{
    // Searches in registration order, so with two commands of the same name the first registered
    // one is found.
    for (const Command& c : Table())
        if (name == c.name)
            return &c;
    return nullptr;
}

std::string TerminalText(std::u16string_view text)
{
    std::string utf8 = ToUtf8(text);
    std::string out;
    out.reserve(utf8.size());
    // Drops a CR only when an LF follows it: "a\r\nb" becomes "a\nb", while "a\rb" is left as it
    // is.
    for (size_t i = 0; i < utf8.size(); ++i)
        if (!(utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n'))
            out.push_back(utf8[i]);
    return out;
}

namespace {
std::vector<std::string>& GivenFlags()
{
    static std::vector<std::string> flags;
    return flags;
}
}  // namespace

bool FlagGiven(std::string_view flag)
{
    return std::find(GivenFlags().begin(), GivenFlags().end(), flag) != GivenFlags().end();
}

void GiveFlag(std::string_view flag) { GivenFlags().emplace_back(flag); }

namespace {
std::vector<std::pair<std::string, std::string>>& GivenValues()
{
    static std::vector<std::pair<std::string, std::string>> values;
    return values;
}
}  // namespace

const std::string* FlagValue(std::string_view flag)
{
    const auto& values = GivenValues();
    // Searches from the back, so an option given twice yields its last value.
    for (auto it = values.rbegin(); it != values.rend(); ++it)
        if (it->first == flag)
            return &it->second;
    return nullptr;
}

void GiveFlagValue(std::string_view flag, std::string value) { GivenValues().emplace_back(flag, std::move(value)); }

bool& ReplaceAllowed()
{
    static bool allowed = false;
    return allowed;
}

bool RefuseToReplace(const std::string& path)
{
    // "-" means standard output and is never refused; every other path is refused only when a file
    // is there and --force was not given.
    if (ReplaceAllowed() || path == "-" || !WouldReplaceAFile(path))
        return false;
    ReportLine(Text(msg::CliFileExists) + FromUtf8(path));
    return true;
}

void ReportFilePath(const std::string& path) { ReportLine(Text(msg::CliFile) + FromUtf8(path)); }

// Converts to UTF-8 with CR LF collapsed, then writes through the byte overload.
void PrintLine(std::u16string_view text) { PrintLine(TerminalText(text)); }

void ReportLine(std::u16string_view text)
{
    // Flushes stdout first so that data already printed appears before this report when both
    // streams share a terminal.
    std::fflush(stdout);
    const std::string line = TerminalText(text);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

void PrintLine(std::string_view utf8)
{
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fputc('\n', stdout);
}

}  // namespace korvex::cli
