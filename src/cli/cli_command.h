#pragma once
// The command table of korvex-cli. Each source file of commands registers
// its own with a static CommandRegistrar, so a new group of commands is a
// new file and nothing else changes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

struct Command {
    const char* name;
    const char* arguments;  // as the usage text shows them, e.g. "FILE"
    const char* summary;
    size_t argumentCount;   // exact number of arguments after the name
    // Runs with the core initialised; returns kExitOk or kExitFailed.
    int (*run)(const std::vector<std::string>& arguments);
    size_t optionalCount = 0;  // arguments that may follow the required ones
    // The command's own flags, blank-separated ("--show-password"); see FlagGiven.
    const char* flags = "";
    // A PLC command reads its own options (they take values: --device PATH)
    // and runs with argv[0] its name; `run` is then unused. `help` is its
    // usage entry as printed.
    int (*runWithOptions)(int argc, char* argv[]) = nullptr;
    const char* help = nullptr;
    // The command's own options that take a value ("--junit --filter"); see FlagValue.
    const char* valueFlags = "";
};

struct CommandRegistrar {
    explicit CommandRegistrar(const Command& command);
};

// Every registered command, sorted by name.
std::vector<Command> Commands();
// The registered command called `name`, or nullptr.
const Command* FindCommand(std::string_view name);

// One of the running command's own flags was given.
bool FlagGiven(std::string_view flag);
void GiveFlag(std::string_view flag);
// The value given with one of the running command's value options (the last
// one when given twice), or nullptr.
const std::string* FlagValue(std::string_view flag);
void GiveFlagValue(std::string_view flag, std::string value);

// --force was given: commands may replace an existing file.
bool& ReplaceAllowed();
// A command about to write `path` asks this first: true (with the reason on
// stderr) when a file (or a link to one) is there and --force was not given.
// A terminal, device, pipe or /dev/stdout is written, not replaced, and "-"
// is standard output: none is refused. The writer checks again when it writes.
bool RefuseToReplace(const std::string& path);
// After a failure concerning a file: " File : PATH" on stderr.
void ReportFilePath(const std::string& path);

// Text for a terminal: UTF-8, with the core's CR LF line breaks as LF.
std::string TerminalText(std::u16string_view text);
// One line of the command's own output (its data) on stdout, as UTF-8.
void PrintLine(std::u16string_view text);
void PrintLine(std::string_view utf8);
// One line of the output pane (reports, warnings, failures) on stderr.
void ReportLine(std::u16string_view text);

}  // namespace korvex::cli
