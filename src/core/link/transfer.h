#pragma once
// Upload (the PLC's program into a new, unnamed project) and download (the
// open project into the PLC): command-mode workers of fixed steps, each
// announced in the output pane and the progress window and confirmed by its
// OK text. A failure at any step puts the project back exactly as it was
// and reports the step's failure text with the reason. At the end the user
// may keep the PLC online: the worker then continues as the online
// connection on its own thread, without logging in again.

#include <functional>

namespace korvex {

// The workers, on the calling thread. True when the transfer itself
// succeeded; when the user keeps the PLC online they return only after the
// online connection has ended.
bool UploadWorker();
bool DownloadWorker();

// Gatekeepers of the main frame: no command and not online; they start the
// worker on a link thread, or refuse (false) and do nothing.
bool StartUpload();
bool StartDownload();

}  // namespace korvex
