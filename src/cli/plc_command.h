#pragma once
// The frame of korvex-cli's PLC commands: their options (link settings,
// passwords, answers to questions and each command's own), read the same
// way for all of them, and the run: services, core, the link settings, the
// command's body, the exit code.

#include <atomic>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_services.h"

namespace korvex::cli {

struct Options {
    std::string command;
    std::optional<std::string> device;
    std::optional<int> station, baud, parity;
    std::optional<bool> answer;  // --yes / --no
    std::optional<std::string> password;
    std::optional<std::string> passwordFile;  // --password-file FILE, or "-" for --password-stdin
    bool showPassword = false;                // read-config and compare: the password words as they are
    enum class Time { None, Now, Set, Get } time = Time::None;
    std::tm setTime{};
    std::optional<std::string> oldPassword, newPassword;
    std::optional<std::string> oldPasswordFile, newPasswordFile;
    // watch and write
    std::vector<std::string> positional;
    int format = 0;
    std::optional<long> count;
    std::optional<uint8_t> force;  // write: 0 forces, 1 releases
    std::string file;                 // upload and download
    std::optional<std::string> project;  // watch and write: check the PLC's program against it
    bool replace = false;             // upload: --force replaces an existing file
    std::optional<bool> flash, run;   // download's questions
    std::optional<bool> writeMap;     // download: --write-map (true) / --take-map (false)
    // scan and backup: the stations of the line, backup's folder (in `file`)
    // and --compare, and a scan's first-byte wait (ms, 0: the default)
    std::optional<std::vector<uint8_t>> stations;
    bool compare = false;
    int scanWait = 0;
};

// Runs a PLC command: argv[0] is its name. Reads the options (exit 2 on bad
// usage), the passwords, sets up the services and the link, then `body`.
int RunPlcCommand(int argc, char* argv[], int (*body)(const Options&, CliServices&));

// The answers the options give to the core's questions.
Answers AnswersOf(const Options& o);

// Opens --project FILE when given; false (reported, naming the file) when it cannot.
bool OpenCheckedProject(const Options& o);

// Starts the online connection on a link thread and waits for its log in.
// False when it ended before logging in. `checkProgram`: compare the PLC's
// program with the open project once logged in.
bool GoOnlineAndWait(CliServices& face, std::atomic<bool>& ended, bool checkProgram);

// The "link options" part of the usage text.
void LinkOptionsUsage(std::FILE* out);

}  // namespace korvex::cli
