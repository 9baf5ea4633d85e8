#pragma once
// The online connection: the worker that keeps the PLC logged in and
// monitored, its UI ticker, and the Go online / Go offline gatekeepers.

#include <functional>

namespace korvex {

// The online connection worker, on the calling (link) thread: enter online,
// start the UI ticker, log in when asked, run the monitoring loop until Go
// offline, log off, exit online and refresh the views. `beforeLoop` runs
// after the log in (upload uses it to ask for a new network). After a log in
// the loop also checks that the PLC holds the project's program, unless
// `checkProgram` is false (a caller without a project of its own).
void RunOnlineConnection(bool logIn, const std::function<void()>& beforeLoop = {}, bool checkProgram = true);

// Gatekeepers of the main frame. Go online: no command, not online; starts
// the connection with log in. Go offline: no command, online; asks the
// connection to end at its next yield.
bool GoOnline();
bool GoOffline();

}  // namespace korvex
