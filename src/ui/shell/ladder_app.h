#pragma once
// The application object: chooses the language, resets the layout on the
// first start, brings the core up, creates the main window, and handles the
// language items and About.

#include <QString>
#include <memory>

class CMainFrame;

class CLadderApp {
public:
    CLadderApp();
    ~CLadderApp();

    struct Options {
        int language = 0;   // 0: the saved one; 1 or 2 for this run only
        bool show = true;   // show the main window maximised
    };
    // Start-up in the order the program needs it; false ends the process.
    bool InitInstance(const Options& options);
    bool InitInstance() { return InitInstance(Options{}); }
    // At process end: the main window goes, then the settings file is written.
    void ExitInstance();

    CMainFrame* MainFrame() const { return frame_.get(); }

    // The first-run record beside the executable.
    static QString FirstRunRecordPath();
    // True when the record was missing (it is created and the saved layout dropped).
    static bool CheckFirstRun();
    // Reads the saved language (2 Chinese, anything else English).
    static int ReadLanguageSetting();
    static void WriteLanguageSetting(int languageIndex);
    static void DeleteSavedLayout();
    // Qt's own texts (the standard buttons of every dialog, the file dialog)
    // in the interface language: Qt's Chinese translations for Chinese, Qt's
    // English otherwise. Called again, it replaces the earlier choice. False
    // when Chinese is asked for and Qt's translations are not installed.
    static bool UseQtTranslations(int languageIndex);

    // The language items: the question, then close, new language, no layout.
    static void OnLanguage(CMainFrame& frame, int languageIndex);
    static void OnAppAbout(CMainFrame& frame);
    // Handles the application's own commands; false for any other id.
    static bool OnAppCommand(CMainFrame& frame, int id);

private:
    std::unique_ptr<CMainFrame> frame_;
};
