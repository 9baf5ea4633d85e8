#pragma once
// The application object: chooses the language, resets the layout on the
// first start, brings the core up and creates the main window.

#include <QString>
#include <memory>

class CMainFrame;

class CLadderApp {
public:
    CLadderApp();
    ~CLadderApp();

    // Start-up in the order the program needs it; false ends the process.
    bool InitInstance();
    // At process end: tears the core state down (writes the settings file).
    void ExitInstance();

    CMainFrame* MainFrame() const { return frame_.get(); }

    // The first-run record beside the executable.
    static QString FirstRunRecordPath();
    // Reads the saved language (2 Chinese, anything else English).
    static int ReadLanguageSetting();
    static void WriteLanguageSetting(int languageIndex);
    static void DeleteSavedLayout();

private:
    std::unique_ptr<CMainFrame> frame_;
};
