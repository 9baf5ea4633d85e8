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
};

struct CommandRegistrar {
    explicit CommandRegistrar(const Command& command);
};

// Every registered command, sorted by name.
std::vector<Command> Commands();

// Text for a terminal: UTF-8, with the core's CR LF line breaks as LF.
std::string TerminalText(std::u16string_view text);
// One line of output on stdout, as UTF-8.
void PrintLine(std::u16string_view text);
void PrintLine(std::string_view utf8);

}  // namespace korvex::cli
