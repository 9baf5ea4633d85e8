#pragma once
// Carrying calls from worker threads to the UI thread. A worker's call runs
// on the UI thread while the worker waits (a direct call when already on the
// UI thread), so arguments on the worker's stack live long enough. Once the
// UI is closed, calls are dropped instead of waiting for an event loop that
// no longer runs.

#include <functional>

namespace uithread {

// Runs `f` on the UI thread and waits for it; false when the UI is closed
// (or no application exists) and `f` did not run.
bool Call(const std::function<void()>& f);
bool OnUiThread();
// True on the UI thread while it runs a call made by another thread: that
// thread is blocked until the call returns.
bool InForeignCall();
// Accepts calls again (start-up) / refuses new calls and lets those in
// flight finish (shutdown, on the UI thread).
void Open();
void Close();

}  // namespace uithread
