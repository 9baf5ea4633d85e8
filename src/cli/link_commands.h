#pragma once
// korvex-cli commands that talk to a PLC: run, stop, flash, time,
// read-config, password, upload, download, watch, write.

#include <cstdio>
#include <string>

namespace korvex::cli {

bool IsLinkCommand(const std::string& command);
void LinkUsage(std::FILE* out);
// argv[0] is the command; returns the exit code (0 success, 1 failure, 2 bad usage).
int RunLinkCommand(int argc, char* argv[]);

}  // namespace korvex::cli
