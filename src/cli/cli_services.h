#pragma once
// What korvex-cli shows of the core, for every command. stdout carries only
// a command's data (code words, configuration words, the clock, watched
// values); output lines, questions with their answers and boxes go to
// stderr. A line that is then also shown in an OK box is written once; a
// box that is not one of the operations' success reports is a failure and,
// once counting has started, marks the run as failed.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "cli/progress_bar.h"
#include "core/common/ui_services.h"
#include "core/project/ui_notify.h"

namespace korvex::cli {

// How the tool answers the core's questions. Anything left unset takes the
// safe answer: No, Cancel, no password, no clock.
struct Answers {
    std::optional<bool> yes;         // --yes / --no
    std::optional<bool> flash, run;  // download's questions
    std::optional<bool> writeMap;    // download: --write-map (true) / --take-map (false)
    std::optional<std::string> password;
    bool askPasswordOnTerminal = false;
    // The clock question; runs without the services' lock held.
    std::function<std::optional<ClockBlock>(const ClockBlock&)> clock;
};

class CliServices : public UiServices {
public:
    explicit CliServices(Answers answers = {});

    // The core's notifications: output lines (held until the next event so
    // that an OK box with the same text is not written twice) and the log in.
    void OnNotify(NotifyCode code, const NotifyArg& arg);

    int MessageBox(std::u16string_view text, int style, std::u16string_view title, bool) override;
    std::optional<std::u16string> AskPassword() override;
    std::optional<ClockBlock> AskClock(const ClockBlock& current) override;
    void Progress(std::u16string_view text, int overall, int step) override;

    // From here on, failures count against the exit code.
    void StartCounting();
    // Writes a held output line; call before the program ends.
    void Finish();
    bool Failed();
    // How many failures have been counted: a command that runs for several
    // stations tells each one's failure from this.
    unsigned Failures();
    // A failure of the command's own, on stderr.
    void Fail(const std::u16string& text);
    // A line of the command's data, on stdout.
    void Print(const std::string& line);
    // A report of the command's own, on stderr.
    void Report(const std::u16string& text);
    // Waits until the log in is done or `ended` holds.
    void WaitForLogIn(const std::function<bool()>& ended);
    bool LoggedIn();
    // Wakes WaitForLogIn after `ended` changed. The lock is taken first so
    // that a waiter between its check and its wait cannot miss the call.
    void Wake()
    {
        { const std::lock_guard lock(mutex_); }
        changed_.notify_all();
    }

private:
    // Draws the progress bar again once a line has been printed.
    struct BarBack {
        ProgressBar& bar;
        explicit BarBack(ProgressBar& b) : bar(b) {}
        ~BarBack() { bar.Redraw(); }
    };

    void FlushHeld();
    int AnswerMapQuestion(std::u16string_view text);
    bool AnswerFor(std::u16string_view question) const;

    const Answers answers_;
    ProgressBar bar_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::u16string> held_;
    bool loggedIn_ = false;
    bool counting_ = false;
    bool failed_ = false;
    unsigned failures_ = 0;
};

}  // namespace korvex::cli
