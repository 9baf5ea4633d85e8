/*
 * Gets a password line in one of two ways: from a file, or "-" for standard input, with a byte
 * cap; or by prompting on a terminal with echo turned off. The prompt path saves the terminal
 * state in g_saved and installs OnSignalAtPrompt for the ending signals, so an interrupt during
 * typing restores echo before the process dies. After the read, echo comes back first and then the
 * previous handlers. The prompt and its line break go to stderr, which keeps stdout for data only.
 */
#include "cli/password_input.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "core/common/bounded_line.h"

namespace korvex::cli {
namespace {

// The terminal as it was before the prompt, for the signal handler.
termios g_saved{};
// g_previous[i] keeps the handler that was replaced for kEndingSignals[i], so it can be put back
// after the prompt.
constexpr std::array kEndingSignals{SIGINT, SIGTERM, SIGQUIT, SIGHUP};
std::array<struct sigaction, kEndingSignals.size()> g_previous{};

// Only async-signal-safe calls: echo back on, then the signal's default
// action, which ends the process as the signal would have.
void OnSignalAtPrompt(int signal)
{
    ::tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
    // Ends the prompt line, since the user's keystrokes were not echoed.
    const char lineBreak = '\n';
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, &lineBreak, 1);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

bool ReadPasswordLine(const std::string& path, std::string& line, std::string& error)
{
    const bool standardInput = path == "-";
    const std::string name = standardInput ? std::string("standard input") : path;
    // O_NOCTTY keeps a terminal named as the file from becoming the controlling terminal.
    const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = "korvex-cli: cannot read the password from " + name + ": " + std::strerror(errno);
        return false;
    }
    const LineRead result = ReadBoundedLine(fd, kPasswordLineCap, line);
    // errno is saved before close, which may overwrite it.
    const int readError = errno;
    if (!standardInput)
        ::close(fd);
    if (result == LineRead::Ok)
        return true;
    // A failed read leaves no partial password in the caller's string.
    line.clear();
    error = result == LineRead::TooLong
                ? "korvex-cli: the password line of " + name + " is longer than " + std::to_string(kPasswordLineCap) +
                      " bytes"
                : "korvex-cli: cannot read the password from " + name + ": " + std::strerror(readError);
    return false;
}

std::optional<std::string> PromptPassword(const std::string& prompt)
{
    // Without a terminal nothing is read, and the caller decides what to do.
    if (!::isatty(STDIN_FILENO))
        return std::nullopt;
    [[maybe_unused]] const ssize_t shown = ::write(STDERR_FILENO, prompt.data(), prompt.size());
    // If tcgetattr fails, the line is still read, but with echo on and no handlers. Otherwise the
    // handlers go in before echo is switched off, so no signal can leave the terminal silent.
    const bool quiet = ::tcgetattr(STDIN_FILENO, &g_saved) == 0;
    if (quiet) {
        struct sigaction action {};
        action.sa_handler = OnSignalAtPrompt;
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < kEndingSignals.size(); ++i)
            ::sigaction(kEndingSignals[i], &action, &g_previous[i]);
        termios noEcho = g_saved;
        noEcho.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &noEcho);
    }
    std::string typed;
    // A line past the cap is cut there; the rest of it is dropped.
    if (ReadBoundedLine(STDIN_FILENO, kPasswordLineCap, typed) == LineRead::TooLong) {
        std::string rest;
        while (ReadBoundedLine(STDIN_FILENO, kPasswordLineCap, rest) == LineRead::TooLong) {
        }
    }
    // Echo is restored before the old handlers return, while OnSignalAtPrompt still covers this
    // step.
    if (quiet) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
        for (size_t i = 0; i < kEndingSignals.size(); ++i)
            ::sigaction(kEndingSignals[i], &g_previous[i], nullptr);
    }
    [[maybe_unused]] const ssize_t done = ::write(STDERR_FILENO, "\n", 1);
    return typed;
}

}  // namespace korvex::cli
