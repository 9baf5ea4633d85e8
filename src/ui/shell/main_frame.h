#pragma once
// The main window: menu bar, four toolbars, the status bar, ten dockable
// panes, the command table with its enabling rules, and the single receiver
// of the core's notifications, which it routes to the panes.

#include <QBasicTimer>
#include <QMainWindow>
#include <array>
#include <functional>
#include <map>

#include "core/project/ui_notify.h"
#include "ui/base/pane_form.h"
#include "ui/shell/project_guard.h"

class CAutosave;
class CFormSimulatedFieldFrm;
class CMainProgressDlg;
class CMainStatusBar;
class CSimulatorProcess;
class QAction;
class QActionGroup;
class QDockWidget;
class QMenu;
class QToolBar;
class QUrl;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Builds bars, panes, layout, progress window and timer 0; false when it cannot.
    bool Create();

    // "Korvex - [path*]": the title, the file path and the modified mark;
    // "Korvex - Untitled*" for a project without a file yet; " [Read-Only]"
    // follows for a project opened read-only.
    static QString Caption(bool readOnly = false);
    void RecomputeCaption();

    // Commands: routed to the pane forms in PaneId order, then to the frame.
    void OnCommand(int id);
    // Enabled and checked state of a command as the menus show it.
    CommandState UpdateCommand(int id) const;
    void UpdateCommandUi();
    QAction* Action(int id) const;

    // A notification code from the core (on the UI thread).
    void OnUiNotify(korvex::NotifyCode code, const korvex::NotifyArg& arg);
    // One PaneNotification word: high byte the target, low byte the action
    // (core/common/pane_words.h).
    void RouteWord(uint16_t word, const korvex::NotifyArg& arg);

    CPaneForm* Form(PaneId pane) const { return forms_.at(static_cast<size_t>(korvex::PaneIndex(pane))); }
    QDockWidget* Dock(PaneId pane) const { return docks_.at(static_cast<size_t>(korvex::PaneIndex(pane))); }
    QToolBar* ToolBar(int index) const { return toolbars_.at(static_cast<size_t>(index)); }
    CMainProgressDlg* ProgressWindow() const { return progress_; }
    CMainStatusBar* StatusPanes() const { return status_; }
    // Recovery copies of the modified project.
    CAutosave* Autosave() const { return autosave_; }
    bool CloseWaitsForOffline() const { return timer1_.isActive(); }

    // Opens a project file as File > Open does after its dialog: asks first
    // when another Korvex has it open. False when not opened.
    bool OpenFile(const QString& path);
    // A project that came back from its recovery copy: its lock and stamp are kept from now on.
    void AdoptRestoredProject();
    // The lock and stamp of the open project.
    const CProjectGuard& Guard() const { return guard_; }
    // Asks about a project file changed on disk (done when the window is activated).
    void CheckDiskChange();

    // The unsaved-changes question; false when the command must stop: the
    // user cancelled, or answered Yes and the project was not saved.
    bool SaveQuestion();
    // The refusal shown by panes whose data may not change while online.
    static void OnlineRefusal();

    // Layout kept in QSettings ("Vosk", "Korvex", key DockLayout), with the
    // window size, screen resolution and scale it was saved at.
    void SaveLayout();
    // False (nothing restored) without a saved layout or when it was saved
    // on another screen; then the default layout is the one to take.
    bool RestoreLayout();
    void DefaultLayout();
    // View > Reset Layout: the default layout, shared out over the window as it is now.
    void ResetLayout();
    struct SavedScreen {
        QSize window;  // the main window
        QSize screen;  // the screen's resolution (logical pixels)
        double scale = 1.0;
    };
    // Whether a layout saved with `saved` is restored on the screen `now`.
    static bool LayoutFitsScreen(const SavedScreen& saved, const SavedScreen& now);
    // Width of the project tree column in the default layout of a window this wide.
    static int DefaultTreeWidth(int windowWidth);
    // The next close leaves no layout behind (a language switch is pending).
    void DropLayoutOnClose() { dropLayoutOnClose_ = true; }

    // File names are asked through this; tests replace it. Arguments: save
    // dialog or open dialog, caption. Returns the chosen path or empty.
    std::function<QString(bool save, const QString& caption)> askFileName;

    // The simulated PLC started from the port dialog (or --simulator).
    CSimulatorProcess* Simulator() const { return simulator_; }
    // The simulated field of the simulator the window started, and its dock.
    CFormSimulatedFieldFrm* FieldForm() const { return fieldForm_; }
    QDockWidget* FieldDock() const { return fieldDock_; }
    // Starts the simulator and points the link at it; false (reported) on failure.
    bool UseSimulator();

    // Starts the link worker of Open From PLC, Save To PLC or Update I/O Map
    // (command offset); tests replace it to see whether the command went on.
    std::function<bool(int offset)> startPlcWorker;

    // Help > User Guide (F1): an installed copy of the guide, else the
    // repository's; empty when there is none.
    static QString UserGuidePath();
    // Opens a file or page with the desktop's program; tests replace it.
    std::function<bool(const QUrl& url)> openUrl;

    // A project of File > Recent Files; a file no longer there is reported
    // and leaves the list. False when not opened.
    bool OpenRecentFile(const QString& path);
    // Edit > Find: the Find And Replace pane in front, the focus in its text.
    void ShowFind();

    // PLC > Run Program Tests ...: the test file is asked through this;
    // tests replace it. Gets the file remembered for the project (or empty),
    // returns the chosen path or empty.
    std::function<QString(const QString& remembered)> askTestFile;

    // Handlers the application object adds (language items, About).
    std::function<bool(int id)> appCommand;

protected:
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::array<CPaneForm*, 10> forms_{};
    std::array<QDockWidget*, 10> docks_{};
    std::array<QToolBar*, 4> toolbars_{};
    std::map<int, QAction*> actions_;
    CMainProgressDlg* progress_ = nullptr;
    CMainStatusBar* status_ = nullptr;
    CSimulatorProcess* simulator_ = nullptr;
    CFormSimulatedFieldFrm* fieldForm_ = nullptr;
    QDockWidget* fieldDock_ = nullptr;
    QMenu* panesMenu_ = nullptr;  // View > Panes
    CAutosave* autosave_ = nullptr;
    QBasicTimer timer0_;
    QBasicTimer timer1_;
    bool closeApproved_ = false;
    bool dropLayoutOnClose_ = false;
    bool captionStale_ = false;
    bool defaultSizesPending_ = false;
    // A restored layout applied again once the window has the size it was saved at.
    QByteArray pendingLayout_;
    QSize pendingLayoutSize_;
    QString lastFolder_;
    QMenu* recentMenu_ = nullptr;
    CProjectGuard guard_;
    bool checkingDisk_ = false;

    bool CreateActions();
    void CreateMenus();
    bool CreateToolBars();
    void CreatePanes();
    void CreateFieldPane();
    // Shares the window out among the panes of the default layout.
    void ApplyDefaultSizes();
    void ApplyPendingLayout();
    QMenu* AddMenu(const QString& title, std::initializer_list<int> offsets);

    // Close sequence.
    bool CloseRequest();
    bool CloseAfterOffline();

    // Frame handlers (main_frame_commands.cpp).
    bool FrameCommand(int id);
    CommandState FrameCommandState(int id) const;
    void ShowPane(PaneId pane, bool toggle);
    void RunFrameAction(korvex::FrameAction action, const korvex::NotifyArg& arg);
    void OnFileNew();
    void OnFileOpen();
    bool OnFileSave();
    bool OnFileSaveAs();
    void OnFileImport(bool comments);
    void OnPcPort();
    void OnScanStations();
    void OnPcAdvanced(bool debugVariant);
    void OnPlcCommand(int offset);
    void OnRunProgramTests();
    QString AskFile(bool save, const QString& caption);
    // main_frame_files.cpp
    void FillRecentMenu();
    void RememberFile(const QString& path);
    void OnUserGuide();

    friend class CMainFrameTestAccess;

public:
    // For tests and the Shift variant: run "Computer Advanced" directly.
    void RunPcAdvanced(bool debugVariant) { OnPcAdvanced(debugVariant); }
};
