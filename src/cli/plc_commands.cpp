// korvex-cli's commands that run, stop and look after a PLC: run, stop,
// flash, time, password, read-config.

#include <atomic>
#include <cstdio>

#include "cli/cli_command.h"
#include "cli/link_cli_messages.h"
#include "cli/plc_command.h"
#include "core/common/link_state.h"
#include "core/link/link_modes.h"
#include "core/link/maintenance.h"
#include "core/link/online_connection.h"
#include "core/link/package.h"
#include "core/link/package_builders.h"
#include "core/plcconfig/config_table.h"
#include "core/project/project_data.h"

namespace korvex::cli {
namespace {

// Reads the configuration table without the online connection. It enters command mode, takes the
// table from LogIn, leaves the PLC and then exits command mode, and each step reports its own
// error.
int ReadConfig(CliServices& face, bool showPassword)
{
    std::vector<uint8_t> table;
    try {
        EnterCommand();
    } catch (const ErrorText& e) {
        face.Fail(e.text());
        return 1;
    }
    try {
        table = LogIn();
        pkg::LeavePlc(0);
    } catch (const ErrorText& e) {
        face.Fail(e.text());
        // If logging in or leaving fails, the table is cleared so no words are printed, yet
        // ExitCommand below still runs.
        table.clear();
    }
    try {
        ExitCommand();
    } catch (const ErrorText& e) {
        face.Fail(e.text());
    }
    if (table.empty())
        return 1;
    for (int i = 0; i < kConfigTableWords; ++i) {
        char line[48];
        const unsigned w = WordAt(table, static_cast<size_t>(i));
        // Password words print as the mask unless --show-password is given; other words print as
        // decimal and hex, so 4660 prints as 4660 (0x1234).
        if (IsPasswordWord(static_cast<size_t>(i)) && !showPassword)
            std::snprintf(line, sizeof line, "%d: %s", i, kMaskedPassword.data());
        else
            std::snprintf(line, sizeof line, "%d: %u (0x%04X)", i, w, w);
        face.Print(line);
    }
    // A failure reported after the words were read, such as one from ExitCommand, still makes the
    // exit code 1.
    return face.Failed() ? 1 : 0;
}

// Goes online, runs the command's worker in the connection's yields, goes offline.
int Maintain(const Options& o, CliServices& face)
{
    std::atomic<bool> ended{false};
    // These commands have no project: there is no program to check against.
    if (GoOnlineAndWait(face, ended, false)) {
        const bool running = Link().plcRunning;
        // stop needs a running PLC, and run, flash, time and password need a stopped one. A PLC in
        // the wrong state is only reported.
        if (o.command == "stop" ? !running : running) {
            face.Fail(Text(running ? msg::CliPlcRunning : msg::CliPlcStopped));
        } else if (o.command == "run") {
            RunPlcWorker();
        } else if (o.command == "stop") {
            StopPlcWorker();
        } else if (o.command == "flash") {
            WriteFlashWorker();
        } else if (o.command == "time") {
            SetPlcTimeWorker();
        } else if (o.command == "password") {
            // newPassword is always set here: Parse demands --new or --new-file, and
            // ResolvePasswords read the file into it. A missing old password is sent as an empty
            // word list.
            WritePasswordWorker(o.oldPassword ? PasswordWords(*o.oldPassword) : std::vector<uint16_t>{},
                                PasswordWords(*o.newPassword));
        }
        GoOffline();
    }
    // The link threads are joined in every case, since the connection thread was started even when
    // the log in failed.
    JoinLinkThreads();
    // Exit 1 on any reported failure or when the log in never happened.
    return face.Failed() || !face.LoggedIn() ? 1 : 0;
}

int RunMaintenance(int argc, char* argv[]) { return RunPlcCommand(argc, argv, Maintain); }

int RunReadConfig(int argc, char* argv[])
{
    // The lambda captures nothing, so it converts to the function pointer RunPlcCommand takes.
    return RunPlcCommand(argc, argv, [](const Options& o, CliServices& face) { return ReadConfig(face, o.showPassword); });
}

// run, stop, flash, time and password share RunMaintenance, which picks the worker by the command
// name.
const CommandRegistrar kRun({"run", "", "", 0, nullptr, 0, "", RunMaintenance,
                             "  run            start the PLC\n"});
const CommandRegistrar kStop({"stop", "", "", 0, nullptr, 0, "", RunMaintenance,
                              "  stop           stop the PLC\n"});
const CommandRegistrar kFlash({"flash", "", "", 0, nullptr, 0, "", RunMaintenance,
                               "  flash          write the PLC's program memory to its flash\n"});
const CommandRegistrar kTime({"time", "", "", 0, nullptr, 0, "", RunMaintenance,
                              "  time --now | --set \"YYYY-MM-DD hh:mm:ss\" | --get\n"
                              "                 set the PLC clock from this computer or a given time, or print it\n"});
const CommandRegistrar kReadConfig({"read-config", "", "", 0, nullptr, 0, "", RunReadConfig,
                                    "  read-config [--show-password]\n"
                                    "                 print the PLC's configuration words (the password words as ****\n"
                                    "                 unless --show-password)\n"});
const CommandRegistrar kPassword({"password", "", "", 0, nullptr, 0, "", RunMaintenance,
                                  "  password [--old X | --old-file FILE] --new Y | --new-file FILE\n"
                                  "                 change the PLC password (a FILE's first line; - reads stdin)\n"});

}  // namespace
}  // namespace korvex::cli
