#pragma once
// Pictures of the running program for the user guide and for people without
// a display: the whole main window, one pane, or one dialog opened the way
// the program opens it, grabbed to a PNG once the window has settled.

#include <QString>
#include <QStringList>

class CMainFrame;

struct ScreenshotRequest {
    QString file;    // the PNG to write
    QString pane;    // a name of ScreenshotPaneNames(), or empty for the whole window
    QString dialog;  // a name of ScreenshotDialogNames(), or empty
    bool online = false;  // wait for the log-in and a few refreshes first
};

// The names --pane and --dialog take.
QStringList ScreenshotPaneNames();
QStringList ScreenshotDialogNames();

// Shows the frame at the picture size and, once it is ready, arranges what
// was asked for, grabs it and ends the event loop (0 written, 1 not).
void StartScreenshot(CMainFrame* frame, const ScreenshotRequest& request);
