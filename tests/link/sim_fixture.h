/*
 * A gtest fixture for link tests against the simulated PLC. SetUp picks English, resets link
 * settings, view options and link flags, installs a scripted LinkServices as the UI services,
 * installs a notification sink and a refresh counter, shortens the link's waits and pauses, and
 * starts a new project. StartPlc runs the simulator and points Settings().device at it, and
 * OpenPort then opens the port from those settings. Tests read the outcome through OutputLines,
 * Codes, Refreshes and the LinkServices accessors, and use WaitFor to wait on workers. TearDown
 * stops online work, joins the link threads and puts back everything SetUp replaced.
 */
#pragma once
// Link tests against the simulated PLC over a real pseudo-terminal, with
// short time-outs. Notifications and questions are recorded thread-safely,
// since workers report from their own threads.

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <thread>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/common/language.h"
#include "core/common/link_state.h"
#include "core/common/question.h"
#include "core/common/ui_services.h"
#include "core/common/view_options.h"
#include "core/link/link_modes.h"
#include "core/link/link_port.h"
#include "core/link/package.h"
#include "core/project/project_data.h"
#include "core/project/ui_notify.h"
#include "core/settings/link_settings.h"
#include "plcsim/plc_simulator.h"
#include "support/test_support.h"

namespace korvex::test {

// One recorded message box or question: its text, its style bits and, for Ask, the button words.
struct Box {
    std::u16string text;
    int style = 0;
    ButtonWords words;  // a question's button words; empty for a plain box
};

// Answers questions from a script and records everything, from any thread.
class LinkServices : public UiServices, public WordedQuestions {
public:
    // The caption and the last flag are ignored. The next scripted answer is used while any
    // remain. Once the queue is empty, a box whose buttons are Ok alone gets IdOk and any other
    // box gets IdYes, so an unscripted question counts as agreed.
    int MessageBox(std::u16string_view text, int style, std::u16string_view, bool) override
    {
        std::lock_guard lock(mutex_);
        boxes_.push_back({std::u16string(text), style, {}});
        if (!answers.empty()) {
            int a = answers.front();
            answers.pop_front();
            return a;
        }
        return (style & mb::ButtonMask) == mb::Ok ? mb::IdOk : mb::IdYes;
    }
    int Ask(std::u16string_view text, int style, const ButtonWords& words) override
    {
        // Going through MessageBox shares its script and its record. The lock is taken again only
        // after MessageBox has released it, because std::mutex is not recursive; the words then go
        // onto the box just recorded.
        const int answer = MessageBox(text, style, {}, true);
        std::lock_guard lock(mutex_);
        boxes_.back().words = words;
        return answer;
    }
    // Counts every prompt and returns the scripted password as it stands, nullopt when none was
    // set.
    std::optional<std::u16string> AskPassword() override
    {
        std::lock_guard lock(mutex_);
        ++passwordPrompts_;
        return password;
    }
    // Records each clock shown. Without clockAnswer it returns nullopt; otherwise it returns what
    // clockAnswer builds from the current block, called while the lock is held.
    std::optional<ClockBlock> AskClock(const ClockBlock& current) override
    {
        std::lock_guard lock(mutex_);
        shownClock_.push_back(current);
        if (!clockAnswer)
            return std::nullopt;
        return clockAnswer(current);
    }
    void Progress(std::u16string_view text, int overall, int step) override
    {
        std::lock_guard lock(mutex_);
        progress_.push_back({std::u16string(text), overall, step});
    }

    struct ProgressCall {
        std::u16string text;
        int overall, step;
    };
    // Each accessor returns a copy taken under the lock, so a test can read while workers are
    // still adding.
    std::vector<Box> Boxes() const { std::lock_guard lock(mutex_); return boxes_; }
    std::vector<ProgressCall> ProgressCalls() const { std::lock_guard lock(mutex_); return progress_; }
    std::vector<ClockBlock> ShownClocks() const { std::lock_guard lock(mutex_); return shownClock_; }
    int PasswordPrompts() const { std::lock_guard lock(mutex_); return passwordPrompts_; }

    // Set before the worker runs.
    std::optional<std::u16string> password;
    // Used front first, one answer per box or question.
    std::deque<int> answers;
    std::function<std::optional<ClockBlock>(const ClockBlock&)> clockAnswer;

private:
    mutable std::mutex mutex_;
    std::vector<Box> boxes_;
    std::vector<ProgressCall> progress_;
    std::vector<ClockBlock> shownClock_;
    int passwordPrompts_ = 0;
};

class SimLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every setting is reset first, so the short waits assigned below always start from the
        // defaults.
        SetLanguage(LanguageEnglish);
        BuildOperationNameTable();
        ResetLinkSettings();
        SetPlcPasswords("KVEX", "korvexpl");
        ResetViewOptions();
        ResetLinkFlags();
        services_ = std::make_shared<LinkServices>();
        previousServices_ = SetServices(services_);
        // The sink stores the text only when the argument carries text, else an empty string. It
        // copies the observer under notesMutex_ and calls it after the lock is released, so an
        // observer may call OutputLines or Codes, which take the same mutex, without deadlock.
        previousSink_ = SetUiNotifySink([this](NotifyCode code, const NotifyArg& arg) {
            std::function<void(NotifyCode)> observer;
            {
                std::lock_guard lock(notesMutex_);
                notes_.push_back({code, arg.isText ? std::u16string(arg.text) : std::u16string()});
                observer = observer_;
            }
            if (observer)
                observer(code);
        });
        LinkSettings& s = Settings();
        s.timeWait = 300;
        s.readIntervalTimeout = 20;
        s.timeCommandSleep = 0;
        s.timeUpdateUi = 20;
        s.timeUpdateSleep = 5;
        Pauses().yield = 20;
        Pauses().flashStep = 2;
        Pauses().mapUpdate = 2;
        // refreshes_ is atomic because the count is raised from link threads.
        previousRefresh_ = SetOnlineRefreshSink([this] { ++refreshes_; });
        // The new project's tables are built under DataLock, the same lock the link code takes on
        // the project.
        std::lock_guard lock(DataLock());
        NewProjectTables(Project());
    }
    void TearDown() override
    {
        // Whatever a failed test left running ends here.
        Link().stopOnlineRequest = true;
        // Threads are joined before the port closes, the PLC stops and the sinks are restored, so
        // no worker still uses them, or this fixture, when they go.
        JoinLinkThreads();
        SetOnlineRefreshSink(previousRefresh_);
        ResetLinkPauses();
        Port().Close();
        // plc_ is null when the test never called StartPlc.
        if (plc_)
            plc_->Stop();
        SetUiNotifySink(previousSink_);
        SetServices(previousServices_);
        ResetLinkSettings();
        ResetViewOptions();
        ResetLinkFlags();
    }

    // Starts the PLC and points the link settings at it.
    sim::PlcSimulator& StartPlc(sim::SimOptions options = {})
    {
        // Replacing plc_ destroys any earlier simulator; Start's result becomes the device the
        // link opens.
        plc_ = std::make_unique<sim::PlcSimulator>(std::move(options));
        Settings().device = plc_->Start();
        return *plc_;
    }
    // On failure ASSERT_TRUE returns only from OpenPort, so the calling test carries on unless it
    // checks HasFatalFailure.
    void OpenPort() { ASSERT_TRUE(Port().Open(PortParamsFrom(Settings()))); }

    // Valid only after StartPlc.
    sim::PlcSimulator& plc() { return *plc_; }
    LinkServices& ui() { return *services_; }

    // Texts of the OutputLine notes, in the order they arrived; Codes gives every other code, also
    // in order.
    std::vector<std::u16string> OutputLines() const
    {
        std::lock_guard lock(notesMutex_);
        std::vector<std::u16string> lines;
        for (const auto& n : notes_)
            if (n.first == NotifyCode::OutputLine)
                lines.push_back(n.second);
        return lines;
    }
    std::vector<NotifyCode> Codes() const
    {
        std::lock_guard lock(notesMutex_);
        std::vector<NotifyCode> codes;
        for (const auto& n : notes_)
            if (n.first != NotifyCode::OutputLine)
                codes.push_back(n.first);
        return codes;
    }

    // Waits until `done` holds; false after `seconds` (the test then fails, never hangs).
    static bool WaitFor(const std::function<bool()>& done, int seconds = 10)
    {
        // Polls every 2 ms against the steady clock. It returns false only after a check of done
        // has failed past the deadline, so with the default 10 the wait lasts about ten seconds at
        // most.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    bool HasLine(const std::u16string& line) const
    {
        for (const auto& l : OutputLines())
            if (l == line)
                return true;
        return false;
    }
    int Refreshes() const { return refreshes_; }
    // Also sees every code, on the thread that sends it, while the sender waits.
    void ObserveCodes(std::function<void(NotifyCode)> observer)
    {
        // Taken under the sink's mutex, so the change applies from the next notification on.
        std::lock_guard lock(notesMutex_);
        observer_ = std::move(observer);
    }

private:
    std::unique_ptr<sim::PlcSimulator> plc_;
    std::shared_ptr<LinkServices> services_;
    // The services, sink and refresh sink that SetUp replaced, put back by TearDown.
    std::shared_ptr<UiServices> previousServices_;
    UiNotifySink previousSink_;
    OnlineRefreshSink previousRefresh_;
    std::atomic<int> refreshes_{0};
    mutable std::mutex notesMutex_;
    // Each notification's code, with its text or an empty string.
    std::vector<std::pair<NotifyCode, std::u16string>> notes_;
    std::function<void(NotifyCode)> observer_;
};

}  // namespace korvex::test
