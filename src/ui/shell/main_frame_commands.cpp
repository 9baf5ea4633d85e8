// The main frame's commands: routing, enabling and the frame's own handlers.

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QToolBar>
#include <atomic>
#include <mutex>

#include "core/common/language.h"
#include "core/common/link_state.h"
#include "core/common/question.h"
#include "core/common/ui_services.h"
#include "core/common/view_options.h"
#include "core/files/project_lock.h"
#include "core/project/project_data.h"
#include "core/settings/link_settings.h"
#include "plcsim/program_test_messages.h"
#include "ui/base/command_ids.h"
#include "ui/base/command_table.h"
#include "ui/base/project_access.h"
#include "ui/base/save_path.h"
#include "ui/base/ui_text.h"
#include "ui/dialogs/advanced_config_dlg.h"
#include "ui/dialogs/port_config_dlg.h"
#include "ui/dialogs/scan_stations_dlg.h"
#include "ui/shell/autosave.h"
#include "ui/shell/core_operations.h"
#include "ui/shell/main_frame.h"
#include "ui/shell/program_tests.h"
#include "ui/shell/simulator_process.h"

using korvex::UiNotify;
using korvex::NotifyCode;

namespace {

using shell::kLastFolderKey;

// Empty both for an untitled project and when the project access is refused; OnFileSave treats
// either empty case by going on to Save As.
std::u16string ProjectPath()
{
    // File commands run on the UI thread while no worker holds the project.
    const projectaccess::ProjectAccess access;
    return access ? korvex::Project().filePath : std::u16string();
}

// The flag is read through std::atomic_ref, so the read is atomic even while another thread writes
// it.
bool ProjectModified() { return std::atomic_ref<bool>(korvex::Project().modified).load(); }

// True when the command's table rule allows it in the current link state; an id missing from the
// command table is never allowed.
bool Allowed(int id)
{
    const shell::CommandInfo* info = shell::FindCommand(id);
    return info && shell::RuleAllows(info->rule, shell::ReadLink());
}

// Run PLC and Stop PLC start or stop the machine the PLC controls: asked
// first, naming the PLC, with Cancel the default, so that a slip in the menu
// or on a key does nothing. True when the person chose to go on.
bool ConfirmRunOrStop(bool run)
{
    const korvex::LinkSettings& settings = korvex::Settings();
    const QString device = QString::fromStdString(korvex::LinkDevicePath(settings));
    // A device path that is the simulator's link is named as the simulator in the question; any
    // other device is shown by its path.
    const QString where = CSimulatorProcess::IsLinkPath(device) ? Lang(u"the simulator", u"模拟器") : device;
    const QString text =
        run ? Lang(u"Run the PLC at station %1 on %2? The machine it controls starts.",
                   u"运行 %2 上站号 %1 的 PLC? 它控制的机器将启动。")
            : Lang(u"Stop the PLC at station %1 on %2? The machine it controls stops.",
                   u"停止 %2 上站号 %1 的 PLC? 它控制的机器将停止。");
    const QString act = run ? Lang(u"Run PLC", u"运行 PLC") : Lang(u"Stop PLC", u"停止 PLC");
    // The station fills %1 and the place fills %2, so station 3 on the simulator reads "Run the
    // PLC at station 3 on the simulator?". The first button carries the action's name, and only a
    // Yes answer returns true.
    return korvex::Ask(text.arg(QString::number(settings.station), where).toStdU16String(),
                       korvex::mb::YesNo | korvex::mb::IconExclamation | korvex::mb::DefaultSecond,
                       {act.toStdU16String(), Lang(u"Cancel", u"取消").toStdU16String(), {}}) == korvex::mb::IdYes;
}

}  // namespace

// The first pane form that returns true consumes the command. The frame comes next. appCommand,
// when set, receives what the frame returns false for: ids missing from the command table, and
// English, Chinese and About.
void CMainFrame::OnCommand(int id)
{
    // The panes first, in PaneId order; the frame last.
    for (CPaneForm* form : forms_)
        if (form && form->OnCommand(id))
            return;
    if (FrameCommand(id))
        return;
    if (appCommand)
        appCommand(id);
}

// The first pane that returns a state decides it; when every pane returns none, the frame's own
// table decides.
CommandState CMainFrame::UpdateCommand(int id) const
{
    for (CPaneForm* form : forms_)
        if (form)
            if (auto state = form->CommandUpdate(id))
                return *state;
    return FrameCommandState(id);
}

// Every registered action is refreshed from UpdateCommand. Check marks are applied only to
// checkable actions.
void CMainFrame::UpdateCommandUi()
{
    for (auto& [id, action] : actions_) {
        const CommandState s = UpdateCommand(id);
        action->setEnabled(s.enabled);
        if (action->isCheckable())
            action->setChecked(s.checked);
    }
}

// An unknown id gets a default state. Enabling follows the command's rule, and the check mark is
// chosen by the offset's range. For example the command at ScaleFirst + 2 is checked when
// scaleIndex is 2, and the toolbar and pane commands mirror whether their widget is visible.
CommandState CMainFrame::FrameCommandState(int id) const
{
    const shell::CommandInfo* info = shell::FindCommand(id);
    if (!info)
        return {};
    CommandState s;
    s.enabled = shell::RuleAllows(info->rule, shell::ReadLink());
    const int n = cmd::Offset(id);
    const korvex::ViewOptions& v = korvex::View();
    if (n >= cmd::ScaleFirst && n <= cmd::ScaleLast)
        s.checked = v.scaleIndex == n - cmd::ScaleFirst;
    else if (n >= cmd::FormatFirst && n <= cmd::FormatLast)
        s.checked = v.numberFormat == n - cmd::FormatFirst;
    else if (n == cmd::ShowReference)
        s.checked = v.showReference;
    else if (n == cmd::ShowComment)
        s.checked = v.showComment;
    else if (n == cmd::DebugMode)
        s.checked = v.showLinkWarnings;
    else if (n >= cmd::ToolbarFirst && n <= cmd::ToolbarLast)
        s.checked = ToolBar(n - cmd::ToolbarFirst)->isVisible();
    else if (n >= cmd::ShowPaneFirst && n <= cmd::ShowPaneLast)
        s.checked = Form(cmd::PaneShownBy(n))->isVisible();
    else if (n == cmd::English)
        s.checked = korvex::LanguageIndex() == korvex::LanguageEnglish;
    else if (n == cmd::Chinese)
        s.checked = korvex::LanguageIndex() == korvex::LanguageChinese;
    return s;
}

// Returns true once a command is consumed, even when its rule refuses it, so a refused command
// never reaches appCommand. After any handled command the whole command UI is refreshed, because
// toggles and file commands change checks and enabling.
bool CMainFrame::FrameCommand(int id)
{
    const int n = cmd::Offset(id);
    const shell::CommandInfo* info = shell::FindCommand(id);
    // Commands of the panes (Edit, I/O map) that no pane took do nothing.
    if (!info || info->rule == shell::Rule::Pane)
        return info != nullptr;
    if (n == cmd::English || n == cmd::Chinese || n == cmd::About)
        return false;  // the application object's
    // Every handler checks its rule again: a button may be pressed just as a worker starts.
    if (!Allowed(id))
        return true;
    korvex::ViewOptions& v = korvex::View();
    // Scale and number format store the command's distance from the first of its range, so
    // FormatFirst + 2 stores 2, and then the change is announced. Pane commands toggle, so a shown
    // pane is hidden again.
    if (n >= cmd::ScaleFirst && n <= cmd::ScaleLast) {
        v.scaleIndex = n - cmd::ScaleFirst;
        UiNotify(NotifyCode::ScaleChanged);
    } else if (n >= cmd::FormatFirst && n <= cmd::FormatLast) {
        v.numberFormat = n - cmd::FormatFirst;
        UiNotify(NotifyCode::NumberFormatChanged);
    } else if (n >= cmd::ToolbarFirst && n <= cmd::ToolbarLast) {
        QToolBar* bar = ToolBar(n - cmd::ToolbarFirst);
        bar->setVisible(!bar->isVisible());
    } else if (n >= cmd::ShowPaneFirst && n <= cmd::ShowPaneLast) {
        ShowPane(cmd::PaneShownBy(n), true);
    } else {
        switch (n) {
        case cmd::New: OnFileNew(); break;
        case cmd::Open: OnFileOpen(); break;
        case cmd::Save: OnFileSave(); break;
        case cmd::SaveAs: OnFileSaveAs(); break;
        case cmd::ImportComment: OnFileImport(true); break;
        case cmd::ImportStatus: OnFileImport(false); break;
        case cmd::Exit: close(); break;
        case cmd::Find: ShowFind(); break;
        case cmd::ResetLayout: ResetLayout(); break;
        case cmd::UserGuide: OnUserGuide(); break;
        case cmd::ShowReference:
            v.showReference = !v.showReference;
            UiNotify(NotifyCode::ShowReferenceChanged);
            break;
        case cmd::ShowComment:
            v.showComment = !v.showComment;
            UiNotify(NotifyCode::ShowCommentChanged);
            break;
        case cmd::DebugMode:
            v.showLinkWarnings = !v.showLinkWarnings;
            UiNotify(NotifyCode::DebugModeChanged);
            break;
        case cmd::PcPort: OnPcPort(); break;
        case cmd::ScanStations: OnScanStations(); break;
        case cmd::PcAdvanced:
            // The debug variant opens when Shift is held at the moment the command runs.
            OnPcAdvanced(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));
            break;
        // Every offset not matched above goes to OnPlcCommand, which ignores the ones it does not
        // list.
        default: OnPlcCommand(n); break;
        }
    }
    UpdateCommandUi();
    return true;
}

// With toggle set, a visible pane is hidden; otherwise its dock is shown and brought to the front.
// The ladder focus code is always sent. The map code is sent unless the pane is the project tree,
// and the tree code only for panes other than the tree and the user map.
void CMainFrame::ShowPane(PaneId pane, bool toggle)
{
    QDockWidget* dock = Dock(pane);
    if (toggle && Form(pane)->isVisible()) {
        dock->hide();
    } else {
        dock->show();
        dock->raise();
    }
    // Who answers the shared Edit commands: the ladder, the I/O map, the tree.
    UiNotify(NotifyCode::LadderCommandFocus, pane == PaneId::Ladder ? 1 : 0);
    if (pane != PaneId::ProjectTree)
        UiNotify(NotifyCode::MapCommandFocus, pane == PaneId::UserMap ? 2 : 0);
    if (pane != PaneId::ProjectTree && pane != PaneId::UserMap)
        UiNotify(NotifyCode::TreeCommandFocus, 0);
}

// When askFileName is set, it answers instead of the dialog. The start folder comes from settings
// once, the home folder by default, and each accepted choice stores its folder back. A cancel
// returns an empty string.
QString CMainFrame::AskFile(bool save, const QString& caption)
{
    if (askFileName)
        return askFileName(save, caption);
    QSettings settings;
    if (lastFolder_.isEmpty())
        lastFolder_ = settings.value(QString::fromLatin1(kLastFolderKey), QDir::homePath()).toString();
    QFileDialog dialog(this, caption, lastFolder_);
    if (save) {
        // Beside the project, under its name: a copy lands where the project lives.
        const QString start =
            shell::SuggestedSavePath(QString::fromStdU16String(ProjectPath()), lastFolder_, QStringLiteral("fpp"));
        // When the suggestion equals lastFolder_, the dialog keeps that folder with no file
        // preselected. Otherwise it opens in the suggestion's folder with its file name filled in.
        if (start != lastFolder_) {
            dialog.setDirectory(QFileInfo(start).absolutePath());
            dialog.selectFile(QFileInfo(start).fileName());
        }
    }
    dialog.setNameFilters({Lang(u"Korvex Project Files (*.fpp)", u"Korvex 工程文件 (*.fpp)"),
                           Lang(u"All Files (*)", u"所有文件 (*)")});
    dialog.setDefaultSuffix(QStringLiteral("fpp"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString path = dialog.selectedFiles().first();
    lastFolder_ = QFileInfo(path).absolutePath();
    settings.setValue(QString::fromLatin1(kLastFolderKey), lastFolder_);
    return path;
}

// Canceling the save question leaves the project alone. After a new project is made, the guard
// stops tracking the old file and ProjectReplaced is sent.
void CMainFrame::OnFileNew()
{
    if (!SaveQuestion())
        return;
    if (coreops::NewProject()) {
        guard_.Closed();
        UiNotify(NotifyCode::ProjectReplaced);
    }
}

void CMainFrame::OnFileOpen()
{
    if (!SaveQuestion())
        return;
    const QString path = AskFile(false, Lang(u"Open", u"打开"));
    if (path.isEmpty())
        return;
    OpenFile(path);
}

// The guard may cancel the open or choose read-only. After the open, the guard tracks the path the
// core reports rather than the dialog's, and the file joins the recent list. Returns false on
// cancel or on a failed open.
bool CMainFrame::OpenFile(const QString& path)
{
    const CProjectGuard::OpenChoice choice = guard_.BeforeOpen(path.toStdU16String());
    if (choice == CProjectGuard::OpenChoice::Cancel)
        return false;
    if (!coreops::OpenProject(path.toStdU16String()))
        return false;
    guard_.Opened(ProjectPath(), choice == CProjectGuard::OpenChoice::ReadOnly);
    RememberFile(path);
    UiNotify(NotifyCode::ProjectReplaced);
    return true;
}

// Registers an already loaded project with the guard; an untitled project, whose path is empty, is
// not registered.
void CMainFrame::AdoptRestoredProject()
{
    const std::u16string path = ProjectPath();
    // Another Korvex editing the same file keeps it; this one then saves under another name.
    if (!path.empty()) {
        guard_.Opened(path, korvex::InspectLock(path).state == korvex::LockState::Held);
        UiNotify(NotifyCode::TitleChanged);  // "[Read-Only]" when it is
    }
}

void CMainFrame::CheckDiskChange()
{
    // Not while a dialog is up, a question is open, or the link holds the project.
    if (checkingDisk_ || QApplication::activeModalWidget() || !korvex::IsLinkIdle())
        return;
    // The check runs only while the guard watches the loaded file.
    if (ProjectPath() != guard_.Path())
        return;
    // The flag brackets CheckDisk, so a call arriving before CheckDisk returns is turned away at
    // the top.
    checkingDisk_ = true;
    const CProjectGuard::DiskChange change = guard_.CheckDisk(ProjectModified());
    checkingDisk_ = false;
    if (change != CProjectGuard::DiskChange::Reload)
        return;
    const std::u16string path = guard_.Path();
    // The reload reopens the same path and keeps the read-only state; if the reopen fails, the
    // guard and the panes stay as they were.
    if (coreops::OpenProject(path)) {
        guard_.Opened(path, guard_.ReadOnly());
        if (autosave_)
            autosave_->ProjectSaved();  // the changes given up leave no recovery copy
        UiNotify(NotifyCode::ProjectReplaced);
    }
}

// A read-only file saved under its own path is explained and then goes to Save As. On success the
// guard records the save, the file joins the recent list and autosave is told.
bool CMainFrame::OnFileSave()
{
    if (!Allowed(cmd::Id(cmd::Save)))
        return false;
    const std::u16string path = ProjectPath();
    if (path.empty())
        return OnFileSaveAs();
    if (guard_.ReadOnly() && path == guard_.Path()) {
        guard_.ExplainReadOnly();
        return OnFileSaveAs();
    }
    // When the guard refuses, nothing is written and the caption is not refreshed.
    if (!guard_.BeforeSave(path))
        return false;
    const bool ok = coreops::SaveProject(path);
    if (ok) {
        guard_.Saved(path);
        RememberFile(QString::fromStdU16String(path));
    }
    if (ok && autosave_)
        autosave_->ProjectSaved();
    // The caption follows whether or not the save succeeded.
    UiNotify(NotifyCode::TitleChanged);
    return ok;
}

// Like Save, but to a name chosen in the dialog. A cancel, a guard refusal or a failed write
// returns false before anything is recorded.
bool CMainFrame::OnFileSaveAs()
{
    if (!Allowed(cmd::Id(cmd::SaveAs)))
        return false;
    const QString path = AskFile(true, Lang(u"Save As", u"另存为"));
    if (path.isEmpty())
        return false;
    if (!guard_.BeforeSave(path.toStdU16String()))
        return false;
    if (!coreops::SaveProject(path.toStdU16String()))
        return false;
    guard_.Saved(path.toStdU16String());
    RememberFile(path);
    if (autosave_)
        autosave_->ProjectSaved();
    UiNotify(NotifyCode::TitleChanged);
    return true;
}

// True imports reference comments, false imports status information; only a successful import
// sends ProjectReplaced.
void CMainFrame::OnFileImport(bool comments)
{
    const QString path = AskFile(false, Lang(u"Open", u"打开"));
    if (path.isEmpty())
        return;
    const bool ok = comments ? coreops::ImportReferenceComments(path.toStdU16String())
                             : coreops::ImportStatusInformation(path.toStdU16String());
    if (ok)
        UiNotify(NotifyCode::ProjectReplaced);
}

// On failure the simulator's error text follows the message on its own line, and the settings stay
// unchanged. On success the link device becomes the simulator's path.
bool CMainFrame::UseSimulator()
{
    QString error;
    if (!simulator_->Start(&error)) {
        korvex::Services().MessageBox(
            Lang(u"The Simulator Could Not Be Started.", u"无法启动模拟器。").toStdU16String() + u"\r\n" +
                error.toStdU16String(),
            korvex::mb::Ok | korvex::mb::IconInformation);
        return false;
    }
    korvex::Settings().device = CSimulatorProcess::LinkPath().toStdString();
    // Saved as the choice of the simulator, not as this run's private path.
    korvex::SetSimulatorLink(korvex::Settings().device);
    return true;
}

// The dialog gets the simulator's link path only when the simulator is available, and an empty
// string otherwise.
void CMainFrame::OnPcPort()
{
    const QString simulatorLink = CSimulatorProcess::Available() ? CSimulatorProcess::LinkPath() : QString();
    CMainPortConfigDlg dialog(korvex::Settings(), simulatorLink, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The link may have started while the dialog was open.
    if (!korvex::IsLinkIdle())
        return;
    // The dialog's settings replace the current ones whole. Choosing the simulator starts it; any
    // other device stops it and clears the saved simulator link.
    korvex::Settings() = dialog.Result();
    if (dialog.SimulatorChosen()) {
        UseSimulator();
    } else {
        simulator_->Stop();
        korvex::SetSimulatorLink({});
    }
    UiNotify(NotifyCode::PcPortConfirmed);
}

// The scan starts before the dialog is shown. A negative ChosenStation means none was picked, and
// the chosen number is stored as a uint8_t station.
void CMainFrame::OnScanStations()
{
    CScanStationsDlg dialog(this);
    dialog.StartScan();
    if (dialog.exec() != QDialog::Accepted || dialog.ChosenStation() < 0 || !korvex::IsLinkIdle())
        return;
    korvex::Settings().station = static_cast<uint8_t>(dialog.ChosenStation());
    UiNotify(NotifyCode::PcPortConfirmed);
}

// The dialog's result replaces the settings only if the link is still idle when the dialog closes.
void CMainFrame::OnPcAdvanced(bool debugVariant)
{
    if (!Allowed(cmd::Id(cmd::PcAdvanced)))
        return;
    CMainAdvancedConfigDlg dialog(korvex::Settings(), debugVariant, this);
    if (dialog.exec() != QDialog::Accepted || !korvex::IsLinkIdle())
        return;
    korvex::Settings() = dialog.Result();
    UiNotify(NotifyCode::PcAdvancedConfirmed);
}

// n is the command's offset. Upload, download and I/O map update go through the save question
// first. When startPlcWorker is set, it receives the offset in place of the core start function.
// Run and Stop need the confirmation, and the other commands start at once.
void CMainFrame::OnPlcCommand(int n)
{
    // The commands that replace the project or send it ask the save question first.
    auto afterSaveQuestion = [this, n](bool (*start)()) {
        if (!SaveQuestion())
            return;
        if (startPlcWorker)
            startPlcWorker(n);
        else
            start();
    };
    switch (n) {
    case cmd::OpenFromPlc: afterSaveQuestion(coreops::StartUpload); break;
    case cmd::SaveToPlc: afterSaveQuestion(coreops::StartDownload); break;
    case cmd::ConnectPlc: coreops::StartOnline(); break;
    case cmd::DisconnectPlc: coreops::GoOffline(); break;
    case cmd::RunPlc:
        if (ConfirmRunOrStop(true))
            coreops::StartRunPlc();
        break;
    case cmd::StopPlc:
        if (ConfirmRunOrStop(false))
            coreops::StartStopPlc();
        break;
    case cmd::UpdateIoMap: afterSaveQuestion(coreops::StartUpdateMap); break;
    case cmd::SetPlcTime: coreops::StartSetTime(); break;
    case cmd::WriteFlash: coreops::StartWriteFlash(); break;
    case cmd::CompareWithPlc: coreops::StartCompareWithPlc(); break;
    case cmd::RunProgramTests: OnRunProgramTests(); break;
    default: break;
    }
}

// The test file comes from askTestFile when set, else from a file dialog that falls back to
// lastFolder_ when there is neither a remembered file nor a project path. A chosen file is
// remembered by its absolute path and run at once.
void CMainFrame::OnRunProgramTests()
{
    const QString project = QString::fromStdU16String(ProjectPath());
    const QString remembered = shell::RememberedTestFile(project);
    QString file;
    if (askTestFile) {
        file = askTestFile(remembered);
    } else {
        // Where the last file was, else beside the project.
        const QString start = !remembered.isEmpty() ? remembered
                              : !project.isEmpty()  ? QFileInfo(project).absolutePath()
                                                    : lastFolder_;
        file = QFileDialog::getOpenFileName(this, QString::fromStdU16String(korvex::Text(korvex::msg::TestChooseFile)),
                                            start,
                                            QString::fromStdU16String(korvex::Text(korvex::msg::TestFileFilter)));
    }
    if (file.isEmpty())
        return;
    shell::RememberTestFile(project, QFileInfo(file).absoluteFilePath());
    shell::RunProgramTestFile(file);
}
