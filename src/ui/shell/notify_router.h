#pragma once
// Connects the core's UiNotify to the main frame. A code sent from a worker
// thread is carried to the UI thread and handled there while the worker
// waits; on the UI thread it is handled at once. Nothing on this path waits
// for DataLock, so a worker may notify while it holds the project.

class CMainFrame;

namespace shell {

// Registers the sink that hands codes to `frame`; the frame also answers the
// core's questions (the services' owner window and progress window).
void InstallNotifySink(CMainFrame* frame);
// Unregisters the sink; later codes go nowhere.
void RemoveNotifySink();
// The frame in use (UI thread only); null before InstallNotifySink.
CMainFrame* CurrentFrame();

}  // namespace shell
