#pragma once
// Command and online mode, the log in with the PLC password, the way link
// workers report, and the threads they run on.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/error_text.h"
#include "core/common/message_table.h"

namespace korvex {

// Mode switches, used only by the workers. Each throws ErrorText on failure
// and then leaves the flags as they were.
// Sets CommandActive, takes PortLock (waiting for the online connection to
// yield it) and opens the port when it is closed.
void EnterCommand();
// Closes the port unless online, releases PortLock, clears CommandActive.
void ExitCommand();
// Sets OnlineActive, takes PortLock, opens the port when it is closed; UiNotify 4106.
void EnterOnline();
// Closes the port unless a command is active, releases PortLock, clears OnlineActive; UiNotify 4107.
void ExitOnline();

// A typed password as the PLC stores it: four words (FFFF four times for
// the empty password).
std::vector<uint16_t> PasswordWords(std::string_view typed);

// Log in: asks for the password, stores its words as the project's password
// (when the prompt was confirmed, an empty password too), reads the
// configuration table with it (a cancelled prompt sends none) and accepts
// the PLC's stored password when it is the default, the factory or the typed
// one; else "Password Error.". Returns the table as read (128 bytes, words
// little-endian). The caller holds the port.
std::vector<uint8_t> LogIn();

// Reporting of the workers.
// A result line in the output pane.
void ReportLine(std::u16string_view text);
void ReportLine(const MessageText& text);
// A failure: output pane and the message box with the information icon; an
// empty text reports nothing.
void ReportFailure(std::u16string_view text);
// failure + CR LF + " Reason : " + the error; empty when the error is silent.
std::u16string ComposeFailure(const MessageText& failure, const ErrorText& error);
// The progress window; step 100 hides the step bar, overall 100 the window.
void ShowProgress(const MessageText& text, int overall, int step = 100);
void HideProgress();

// Link worker threads: every worker, the online connection and its ticker
// run on threads started here, so that tests, the command-line tool and
// shutdown can wait for them. JoinLinkThreads must not be called from a link
// thread, nor from the UI thread while a worker may wait for it.
void StartLinkThread(std::function<void()> work);
void JoinLinkThreads();
// Link threads that have not finished their work yet.
int RunningLinkThreads();

// What a gatekeeper asks of the link before it starts a worker. Every
// condition also requires that no command is active.
enum class LinkCondition {
    Idle,              // not online
    Online,            // online
    OnlineStopped,     // online, PLC not running
    OnlineRunning,     // online, PLC running
};
// Reads the flags under StateLock.
bool LinkAllows(LinkCondition condition);
// Starts `worker` on a link thread when the condition holds; false otherwise
// and nothing happens.
bool StartCommandWorker(LinkCondition condition, std::function<void()> worker);

}  // namespace korvex
