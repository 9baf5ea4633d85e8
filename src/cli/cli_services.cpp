/*
 * Implements UiServices for korvex-cli. Every entry point takes `mutex_`, because notifications
 * and questions may come from the link thread while the command's own thread prints or waits. An
 * output line is held in `held_` until the next event, so an OK box with the same text is written
 * only once. Each write erases the progress bar, and a BarBack redraws it when the scope ends.
 * Questions are answered from the fixed Answers. Failure boxes raise `failed_` and `failures_`
 * only after StartCounting, and a log-in line wakes WaitForLogIn through `changed_`.
 */
#include "cli/cli_services.h"

#include <unistd.h>

#include <chrono>
#include <iostream>

#include "cli/cli_command.h"
#include "cli/link_cli_messages.h"
#include "cli/password_input.h"
#include "core/common/text_conv.h"
#include "core/link/link_messages.h"
#include "core/link/transfer_messages.h"

namespace korvex::cli {

// The bar is told whether stderr is a terminal.
CliServices::CliServices(Answers answers) : answers_(std::move(answers)), bar_(::isatty(STDERR_FILENO) == 1) {}

void CliServices::OnNotify(NotifyCode code, const NotifyArg& arg)
{
    std::lock_guard lock(mutex_);
    // Declared before the held line changes, so the bar is redrawn when the method returns.
    const BarBack back(bar_);
    if (code == NotifyCode::OutputLine && arg.isText) {
        FlushHeld();
        // Any earlier held line is written first, so output lines keep their order.
        held_ = std::u16string(arg.text);
        // The log-in is recognised only by the exact text of this output line.
        if (held_ == Text(msg::LogInPlcOk))
            loggedIn_ = true;
    }
    changed_.notify_all();
}

int CliServices::MessageBox(std::u16string_view text, int style, std::u16string_view, bool)
{
    std::lock_guard lock(mutex_);
    // Only the button bits decide the kind of box; a plain OK box is a report, and anything else
    // is a question.
    const int buttons = style & mb::ButtonMask;
    bar_.Erase();
    const BarBack back(bar_);
    if (buttons == mb::Ok) {
        const bool success = text == Text(msg::FlashWriteOk) || text == Text(msg::TimeWriteOk) ||
                             text == Text(msg::ConfigWriteOk) || text == Text(msg::PasswordWriteOk);
        // An OK box repeating the held line replaces it, so the text appears once.
        if (held_ && *held_ == text)
            held_.reset();  // shown here instead
        else
            FlushHeld();
        std::cerr << TerminalText(text) << std::endl;
        // Success reports never count. Before StartCounting no box counts at all.
        if (!success && counting_) {
            failed_ = true;
            ++failures_;
        }
        return mb::IdOk;
    }
    FlushHeld();
    // The map question has its own three-way answer and does not go through AnswerFor.
    if (text == Text(msg::DownAskMap))
        return AnswerMapQuestion(text);
    const bool yes = AnswerFor(text);
    std::cerr << TerminalText(text) << TerminalText(Text(yes ? msg::CliAnswerYes : msg::CliAnswerNo)) << std::endl;
    if (yes)
        return mb::IdYes;
    // A No answer to a Yes/No/Cancel question is returned as Cancel; for example, --no on such a
    // box yields IdCancel.
    return buttons == mb::YesNoCancel ? mb::IdCancel : mb::IdNo;
}

// The PLC's user map differs from the file's: --write-map (or --yes)
// writes the file's, --take-map keeps the PLC's; without them nothing is
// decided for the user and the download stops before writing anything.
int CliServices::AnswerMapQuestion(std::u16string_view text)
{
    std::optional<bool> write = answers_.writeMap;
    // --write-map or --take-map wins over --yes, and --no alone leaves the choice unset. So --yes
    // gives IdYes, --take-map gives IdNo, and neither gives IdCancel.
    if (!write && answers_.yes.value_or(false))
        write = true;
    const MessageText& shown = !write ? msg::CliAnswerCancel : *write ? msg::CliAnswerYes : msg::CliAnswerNo;
    std::cerr << TerminalText(text) << TerminalText(Text(shown)) << std::endl;
    if (!write) {
        std::cerr << TerminalText(Text(msg::CliMapNotChosen)) << std::endl;
        return mb::IdCancel;
    }
    return *write ? mb::IdYes : mb::IdNo;
}

// Transfers ask their own questions: flash and run follow their options,
// staying online makes no sense for a command that ends; everything else
// takes --yes / --no.
bool CliServices::AnswerFor(std::u16string_view question) const
{
    // Flash and run follow only their own options; --yes does not answer them.
    if (question == Text(msg::DownAskFlash))
        return answers_.flash.value_or(false);
    if (question == Text(msg::DownAskRun))
        return answers_.run.value_or(false);
    if (question == Text(msg::UpKeepOnline) || question == Text(msg::DownKeepOnline) ||
        question == Text(msg::UpAddNetwork))
        return false;
    return answers_.yes.value_or(false);
}

std::optional<std::u16string> CliServices::AskPassword()
{
    // A given password is used without prompting and without the lock, since `answers_` never
    // changes.
    if (answers_.password)
        return FromUtf8(*answers_.password);
    if (!answers_.askPasswordOnTerminal)
        return std::nullopt;
    std::lock_guard lock(mutex_);
    FlushHeld();
    bar_.Erase();
    const BarBack back(bar_);
    const auto typed = PromptPassword(TerminalText(Text(msg::CliPasswordPrompt)));
    return typed ? std::optional(FromUtf8(*typed)) : std::nullopt;
}

std::optional<ClockBlock> CliServices::AskClock(const ClockBlock& current)
{
    // The lock is released before the callback runs, because the callback may print through Print
    // or Report, which take the same non-recursive mutex.
    if (!answers_.clock)
        return std::nullopt;
    {
        std::lock_guard lock(mutex_);
        FlushHeld();
    }
    return answers_.clock(current);
}

void CliServices::Progress(std::u16string_view text, int overall, int step)
{
    std::lock_guard lock(mutex_);
    // Progress leaves a held line held; only the bar is updated.
    bar_.Update(text, overall, step);
}

void CliServices::StartCounting()
{
    std::lock_guard lock(mutex_);
    counting_ = true;
}

void CliServices::Finish()
{
    std::lock_guard lock(mutex_);
    FlushHeld();
}

bool CliServices::Failed()
{
    std::lock_guard lock(mutex_);
    return failed_;
}

unsigned CliServices::Failures()
{
    std::lock_guard lock(mutex_);
    return failures_;
}

void CliServices::Fail(const std::u16string& text)
{
    // Unlike a failure box, a failure of the command's own always counts, whether or not counting
    // has started.
    std::lock_guard lock(mutex_);
    FlushHeld();
    bar_.Erase();
    const BarBack back(bar_);
    std::cerr << TerminalText(text) << std::endl;
    failed_ = true;
    ++failures_;
}

void CliServices::Print(const std::string& line)
{
    std::lock_guard lock(mutex_);
    const BarBack back(bar_);
    FlushHeld();
    bar_.Erase();
    std::cout << line << std::endl;
}

void CliServices::Report(const std::u16string& text)
{
    std::lock_guard lock(mutex_);
    const BarBack back(bar_);
    FlushHeld();
    bar_.Erase();
    std::cerr << TerminalText(text) << std::endl;
}

void CliServices::WaitForLogIn(const std::function<bool()>& ended)
{
    std::unique_lock lock(mutex_);
    // Looked at again now and then as well: `ended` is the link thread's
    // own flag, so no wake-up may be the only way to see it.
    while (!changed_.wait_for(lock, std::chrono::milliseconds(200), [&] { return loggedIn_ || ended(); })) {
    }
}

bool CliServices::LoggedIn()
{
    std::lock_guard lock(mutex_);
    return loggedIn_;
}

void CliServices::FlushHeld()
{
    // The bar is erased first so the held line does not end up on the bar's row.
    if (held_) {
        bar_.Erase();
        std::cerr << TerminalText(*held_) << std::endl;
    }
    held_.reset();
}

}  // namespace korvex::cli
