#pragma once
// Where korvex-cli takes a password from: a file or standard input (its
// first line), or a prompt on the terminal. Arguments are seen by every
// user through ps, a file or a pipe is not.

#include <cstddef>
#include <optional>
#include <string>

namespace korvex::cli {

// A password line longer than this is refused: the PLC keeps 8 characters,
// and a file that is not a password (a device, a huge file) is not read on.
inline constexpr size_t kPasswordLineCap = 1024;

// The first line of `path` ("-": standard input) without its line break
// (LF or CR LF). False with the reason, naming the file, in `error`.
bool ReadPasswordLine(const std::string& path, std::string& line, std::string& error);

// Asks on the terminal of standard input with echo off. Ctrl-C (or another
// ending signal) at the prompt turns echo back on and ends the process by
// that signal. Nullopt when standard input is not a terminal.
std::optional<std::string> PromptPassword(const std::string& prompt);

}  // namespace korvex::cli
