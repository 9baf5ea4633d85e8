#include "ui/shell/main_frame.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QTimerEvent>
#include <QToolBar>
#include <algorithm>
#include <atomic>
#include <mutex>

#include "core/common/common_messages.h"
#include "core/common/link_state.h"
#include "core/common/question.h"
#include "core/common/ui_services.h"
#include "core/common/view_options.h"
#include "core/project/project_data.h"
#include "core/settings/link_settings.h"
#include "ui/base/command_ids.h"
#include "ui/base/command_table.h"
#include "ui/base/project_access.h"
#include "ui/base/simulated_inputs.h"
#include "ui/base/ui_text.h"
#include "ui/base/ui_thread.h"
#include "ui/dialogs/progress_dlg.h"
#include "ui/panes/field/simulated_field_frm.h"
#include "ui/render/ladder_palette.h"
#include "ui/render/pictures.h"
#include "ui/shell/autosave.h"
#include "ui/shell/icons.h"
#include "ui/shell/pane_factory.h"
#include "ui/shell/pane_title_bar.h"
#include "ui/shell/simulator_process.h"
#include "ui/shell/status_bar.h"

namespace {

constexpr const char* kLayoutKey = "DockLayout";
// Where the layout was saved: the window's size, the screen's resolution and
// its scale. A layout is only worth restoring on the same screen.
constexpr const char* kLayoutWindowKey = "DockLayoutWindow";
constexpr const char* kLayoutScreenKey = "DockLayoutScreen";
constexpr const char* kLayoutScaleKey = "DockLayoutScale";
// 2: the ladder pane takes the centre of the window.
// 3: the comment, usage and find panes joined the default layout.
constexpr int kLayoutVersion = 3;

// Toolbar contents; 0 is a separator.
const int kFileBar[] = {cmd::New, cmd::Open, cmd::Save};
const int kEditBar[] = {cmd::Undo,         cmd::Redo,         0,
                        cmd::Cut,          cmd::Copy,         cmd::Paste,
                        0,                 cmd::Delete,       0,
                        cmd::ToolFirst,    cmd::ToolFirst + 1, cmd::ToolFirst + 2,
                        cmd::ToolFirst + 3, cmd::ToolFirst + 4, cmd::ToolFirst + 5,
                        cmd::ToolFirst + 6, cmd::ToolFirst + 7, cmd::ToolFirst + 8,
                        cmd::ToolFirst + 9, cmd::ToolFirst + 10, 0,
                        cmd::DeleteRow,    cmd::InsertRow,    cmd::DeleteColumn,
                        cmd::InsertColumn, 0,                 cmd::DeleteNetwork,
                        cmd::InsertNetwork, cmd::PrintLadder};
const int kPlcBar[] = {cmd::OpenFromPlc, cmd::SaveToPlc, 0, cmd::ConnectPlc, cmd::DisconnectPlc, 0,
                       cmd::RunPlc,      cmd::StopPlc,   0, cmd::WriteFlash};
const int kMapBar[] = {cmd::AddDrop, cmd::EditDrop, cmd::DeleteDrop, cmd::AddRack,
                       cmd::EditRack, cmd::DeleteRack, cmd::DeleteSlot};

int IdOf(int offsetOrFixed) { return offsetOrFixed >= 30000 ? offsetOrFixed : cmd::Id(offsetOrFixed); }

bool ProjectModified() { return std::atomic_ref<bool>(korvex::Project().modified).load(); }

}  // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainFrame"));
    setWindowIcon(ApplicationIcon());
    simulator_ = new CSimulatorProcess(this);
}

CMainFrame::~CMainFrame()
{
    simfield::SetInputToggle({});
    timer0_.stop();
    timer1_.stop();
}

QString CMainFrame::Caption(bool readOnly)
{
    std::u16string path;
    {
        // Never wait for a worker: while one holds the project it is either
        // blocked delivering this very notification (reading is safe then) or
        // busy, and the caption is recomputed on a later tick.
        const projectaccess::ProjectAccess access(projectaccess::Mode::OrForeignCall);
        if (!access)
            return {};
        path = korvex::Project().filePath;
    }
    const QString mark = ProjectModified() ? QStringLiteral("*") : QString();
    // A project never saved has no path to show: it is named as such.
    if (path.empty())
        return QText(korvex::msg::AppTitle) + QStringLiteral(" - ") + Lang(u"Untitled", u"未命名") + mark;
    const QString readOnlyMark = readOnly ? QStringLiteral(" ") + Lang(u"[Read-Only]", u"[只读]") : QString();
    return QText(korvex::msg::AppTitle) + QStringLiteral(" - [") + QString::fromStdU16String(path) + mark +
           QLatin1Char(']') + readOnlyMark;
}

void CMainFrame::RecomputeCaption()
{
    const QString caption = Caption(guard_.ReadOnly());
    captionStale_ = caption.isEmpty();
    if (!captionStale_)
        setWindowTitle(caption);
}

bool CMainFrame::Create()
{
    if (!CreateActions())
        return false;
    CreateMenus();
    if (!CreateToolBars())
        return false;
    status_ = new CMainStatusBar(this);
    setStatusBar(status_);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks);

    // The multi-document area of the frame; the program's views are its panes.
    auto* mdi = new QMdiArea(this);
    mdi->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(mdi);
    // Kept empty and hidden, so that the panes (the ladder first) share the whole window.
    mdi->hide();

    CreatePanes();
    if (!RestoreLayout())
        DefaultLayout();
    QTimer::singleShot(0, mdi, &QMdiArea::cascadeSubWindows);

    progress_ = new CMainProgressDlg(this);
    RecomputeCaption();
    status_->Refresh();
    UpdateCommandUi();
    timer0_.start(200, this);
    autosave_ = new CAutosave(this);
    return true;
}

bool CMainFrame::CreateActions()
{
    for (const shell::CommandInfo& info : shell::CommandTable()) {
        const int id = shell::CommandIdOf(info);
        auto* action = new QAction(shell::CommandText(info), this);
        action->setData(id);
        action->setStatusTip(shell::CommandTip(info));
        action->setToolTip(shell::CommandTip(info));
        action->setIcon(CommandIcon(info.offset));
        action->setIconVisibleInMenu(false);
        action->setCheckable(info.mark != shell::Mark::None);
        // The key works in every pane; a pane that needs it itself (a text
        // box's Ctrl+C, the ladder's Ctrl+Z) takes it before the window.
        action->setShortcut(shell::CommandShortcut(info));
        // Qt must not toggle the mark itself: UpdateCommandUi sets it from the state.
        connect(action, &QAction::triggered, this, [this, id, action] {
            OnCommand(id);
            action->setChecked(UpdateCommand(id).checked);
        });
        actions_[id] = action;
    }
    return !actions_.empty();
}

QAction* CMainFrame::Action(int id) const
{
    auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

QMenu* CMainFrame::AddMenu(const QString& title, std::initializer_list<int> offsets)
{
    QMenu* menu = menuBar()->addMenu(title);
    for (int n : offsets) {
        if (n == 0)
            menu->addSeparator();
        else if (QAction* a = Action(IdOf(n)))
            menu->addAction(a);
    }
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUi);
    return menu;
}

void CMainFrame::CreateMenus()
{
    menuBar()->setObjectName(QStringLiteral("MenuBar"));
    QMenu* file = AddMenu(Lang(u"&File", u"文件(&F)"), {cmd::New, cmd::Open, cmd::Save, cmd::SaveAs, 0});
    recentMenu_ = file->addMenu(Lang(u"Recent Files", u"最近的文件"));
    recentMenu_->setObjectName(QStringLiteral("RecentFiles"));
    connect(recentMenu_, &QMenu::aboutToShow, this, &CMainFrame::FillRecentMenu);
    FillRecentMenu();
    file->addSeparator();
    QMenu* import = file->addMenu(Lang(u"Import", u"导入"));
    import->addAction(Action(IdOf(cmd::ImportComment)));
    import->addAction(Action(IdOf(cmd::ImportStatus)));
    connect(import, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUi);
    file->addSeparator();
    file->addAction(Action(IdOf(cmd::PrintLadder)));
    file->addAction(Action(IdOf(cmd::PrintPreview)));
    file->addAction(Action(IdOf(cmd::ExportPdf)));
    file->addAction(Action(IdOf(cmd::PrintDocumentation)));
    file->addAction(Action(IdOf(cmd::ExportDocumentation)));
    file->addSeparator();
    file->addAction(Action(IdOf(cmd::Exit)));

    AddMenu(Lang(u"&Edit", u"编辑(&E)"),
            {cmd::Undo, cmd::Redo, 0, cmd::Cut, cmd::Copy, cmd::Paste, 0, cmd::Delete, 0, cmd::ToolFirst,
             cmd::ToolFirst + 1, cmd::ToolFirst + 2, cmd::ToolFirst + 3, cmd::ToolFirst + 4, cmd::ToolFirst + 5,
             cmd::ToolFirst + 6, cmd::ToolFirst + 7, cmd::ToolFirst + 8, cmd::ToolFirst + 9, cmd::ToolFirst + 10, 0,
             cmd::DeleteRow, cmd::InsertRow, cmd::DeleteColumn, cmd::InsertColumn, 0, cmd::DeleteNetwork,
             cmd::InsertNetwork, 0, cmd::Find, 0, cmd::PrintLadder});

    QMenu* view = menuBar()->addMenu(Lang(u"&View", u"视图(&V)"));
    connect(view, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUi);
    auto addSub = [&](const QString& title, int first, int last) {
        QMenu* sub = view->addMenu(title);
        for (int n = first; n <= last; ++n)
            sub->addAction(Action(IdOf(n)));
        connect(sub, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUi);
        return sub;
    };
    addSub(Lang(u"Scale", u"缩放"), cmd::ScaleFirst, cmd::ScaleLast);
    view->addSeparator();
    view->addAction(Action(IdOf(cmd::ShowReference)));
    view->addAction(Action(IdOf(cmd::ShowComment)));
    addSub(Lang(u"Number Format", u"数值格式"), cmd::FormatFirst, cmd::FormatLast);
    view->addAction(Action(IdOf(cmd::DebugMode)));
    view->addSeparator();
    addSub(Lang(u"Toolbars", u"工具栏"), cmd::ToolbarFirst, cmd::ToolbarLast);
    panesMenu_ = addSub(Lang(u"Panes", u"窗格"), cmd::ShowPaneFirst, cmd::ShowPaneLast);
    view->addAction(Action(IdOf(cmd::ResetLayout)));

    AddMenu(QStringLiteral("&PLC"),
            {cmd::OpenFromPlc, cmd::SaveToPlc, cmd::CompareWithPlc, cmd::RunProgramTests, 0, cmd::ConnectPlc,
             cmd::DisconnectPlc, 0, cmd::RunPlc, cmd::StopPlc, 0, cmd::UpdateIoMap, cmd::SetPlcTime, cmd::WriteFlash, 0,
             cmd::PcPort, cmd::PcAdvanced, cmd::ScanStations});
    AddMenu(Lang(u"&Language", u"语言(&L)"), {cmd::English, cmd::Chinese});
    AddMenu(Lang(u"&Help", u"帮助(&H)"), {cmd::UserGuide, 0, cmd::About});
}

bool CMainFrame::CreateToolBars()
{
    struct Bar {
        std::span<const int> items;
        const char* name;
        const char16_t* english;
        const char16_t* chinese;
        int iconWidth;
    };
    const Bar bars[4] = {
        {kFileBar, "FileToolBar", u"File", u"文件", 15},
        {kEditBar, "EditToolBar", u"Edit", u"编辑", 16},
        {kPlcBar, "PlcToolBar", u"PLC", u"PLC", 15},
        {kMapBar, "IoMapToolBar", u"PLC", u"PLC", 16},
    };
    for (int i = 0; i < 4; ++i) {
        auto* bar = new QToolBar(Lang(bars[i].english, bars[i].chinese), this);
        bar->setObjectName(QString::fromLatin1(bars[i].name));
        bar->setIconSize(QSize(bars[i].iconWidth, 15));
        bar->setAllowedAreas(Qt::AllToolBarAreas);
        bar->setMovable(true);
        for (int n : bars[i].items) {
            if (n == 0) {
                bar->addSeparator();
                continue;
            }
            QAction* a = Action(IdOf(n));
            if (!a)
                return false;
            bar->addAction(a);
        }
        toolbars_[static_cast<size_t>(i)] = bar;
    }
    return true;
}

void CMainFrame::CreatePanes()
{
    for (PaneId id : korvex::kPanes) {
        auto* dock = new QDockWidget(PaneCaption(id), this);
        dock->setObjectName(PaneObjectName(id));
        dock->setWindowIcon(PaneIcon(id));
        dock->setAllowedAreas(Qt::AllDockWidgetAreas);
        dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                          QDockWidget::DockWidgetFloatable);
        dock->setTitleBarWidget(new CPaneTitleBar(dock));
        CPaneForm* form = CreatePaneForm(id, dock);
        form->setMinimumSize(40, 40);
        // An empty pane still looks like a view, not like a hole in the frame.
        form->setAutoFillBackground(true);
        form->setBackgroundRole(QPalette::Base);
        dock->setWidget(form);
        dock->resize(200, 200);
        dock->hide();
        forms_[static_cast<size_t>(korvex::PaneIndex(id))] = form;
        docks_[static_cast<size_t>(korvex::PaneIndex(id))] = dock;
        addDockWidget(Qt::LeftDockWidgetArea, dock);
        dock->hide();
    }
    CreateFieldPane();
}

void CMainFrame::CreateFieldPane()
{
    fieldDock_ = new QDockWidget(PaneCaption(kFieldPane), this);
    fieldDock_->setObjectName(PaneObjectName(kFieldPane));
    fieldDock_->setAllowedAreas(Qt::AllDockWidgetAreas);
    fieldDock_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                            QDockWidget::DockWidgetFloatable);
    fieldDock_->setTitleBarWidget(new CPaneTitleBar(fieldDock_));
    fieldForm_ = static_cast<CFormSimulatedFieldFrm*>(CreatePaneForm(kFieldPane, fieldDock_));
    fieldDock_->setWidget(fieldForm_);
    addDockWidget(Qt::LeftDockWidgetArea, fieldDock_);
    fieldDock_->hide();
    // View > Panes brings it back while the simulator runs.
    QAction* toggle = fieldDock_->toggleViewAction();
    toggle->setObjectName(QStringLiteral("ShowFieldPane"));
    toggle->setEnabled(false);
    panesMenu_->addSeparator();
    panesMenu_->addAction(toggle);
    fieldForm_->SetSender([this](const QString& line) { return simulator_->SendControl(line); });
    connect(simulator_, &CSimulatorProcess::ScanStatusChanged, this,
            [this] { fieldForm_->ShowStatus(simulator_->LastStatus()); });
    connect(simulator_, &CSimulatorProcess::InputValues, fieldForm_, &CFormSimulatedFieldFrm::ShowValues);
    // The ladder's double-click on an input contact, online with this
    // simulator only.
    simfield::SetInputToggle([this](const QString& reference) {
        return simulator_->Running() && korvex::IsOnlineActive() &&
               korvex::Settings().device == CSimulatorProcess::LinkPath().toStdString() &&
               fieldForm_->ToggleInput(reference);
    });
    // Shown while the simulator runs, with the inputs as it starts them: off.
    connect(simulator_, &CSimulatorProcess::StartedOrStopped, this, [this] {
        fieldForm_->ShowStatus(simulator_->LastStatus());
        fieldDock_->toggleViewAction()->setEnabled(simulator_->Running());
        if (simulator_->Running()) {
            fieldForm_->Reload();
            fieldDock_->show();
            simulator_->SendControl(QStringLiteral("status"));
        } else {
            fieldDock_->hide();
        }
    });
}

void CMainFrame::DefaultLayout()
{
    for (QToolBar* bar : toolbars_) {
        removeToolBar(bar);
        addToolBar(Qt::TopToolBarArea, bar);
        bar->show();
    }
    for (QDockWidget* dock : docks_) {
        dock->setFloating(false);
        dock->hide();
    }
    // The ladder in the centre, the project tree on its left; below them the
    // status information with the comment, usage and find panes as tabs
    // beside it, and the output. The map, configuration and latch panes open
    // above the tree when asked for.
    addDockWidget(Qt::LeftDockWidgetArea, Dock(PaneId::UserMap));
    addDockWidget(Qt::LeftDockWidgetArea, Dock(PaneId::ProjectTree), Qt::Vertical);
    // The simulated field under the tree, beside the ladder it drives; shown
    // while the window's simulator runs.
    fieldDock_->setFloating(false);
    splitDockWidget(Dock(PaneId::ProjectTree), fieldDock_, Qt::Vertical);
    fieldDock_->setVisible(simulator_ && simulator_->Running());
    tabifyDockWidget(Dock(PaneId::UserMap), Dock(PaneId::Config));
    tabifyDockWidget(Dock(PaneId::UserMap), Dock(PaneId::Latch));
    for (PaneId id : {PaneId::Config, PaneId::Latch, PaneId::UserMap})
        Dock(id)->hide();
    addDockWidget(Qt::RightDockWidgetArea, Dock(PaneId::Ladder));
    addDockWidget(Qt::BottomDockWidgetArea, Dock(PaneId::Status));
    addDockWidget(Qt::BottomDockWidgetArea, Dock(PaneId::Output));
    splitDockWidget(Dock(PaneId::Status), Dock(PaneId::Output), Qt::Horizontal);
    for (PaneId id : {PaneId::Comments, PaneId::Usage, PaneId::Find})
        tabifyDockWidget(Dock(PaneId::Status), Dock(id));
    for (PaneId id : {PaneId::ProjectTree, PaneId::Ladder, PaneId::Comments, PaneId::Status, PaneId::Usage,
                      PaneId::Find, PaneId::Output})
        Dock(id)->show();
    Dock(PaneId::Status)->raise();
    ApplyDefaultSizes();
    // The window gets its final size later: share it out again when it shows.
    defaultSizesPending_ = true;
}

int CMainFrame::DefaultTreeWidth(int windowWidth)
{
    // The tree takes what the ladder at its scale leaves over (a wider view
    // would only show the grey background), at least enough for its texts
    // and at most a third of the window.
    const int ladder = 46 * render::ScaleOf(korvex::View().scaleIndex).u + 24;
    return std::clamp(windowWidth - ladder, 260, std::max(260, windowWidth / 3));
}

void CMainFrame::ApplyDefaultSizes()
{
    const int width = std::max(this->width(), 800);
    const int height = std::max(this->height(), 600);
    const int tree = DefaultTreeWidth(width);
    resizeDocks({Dock(PaneId::ProjectTree), Dock(PaneId::Ladder)}, {tree, width - tree}, Qt::Horizontal);
    resizeDocks({Dock(PaneId::Ladder), Dock(PaneId::Status)}, {height - height * 3 / 10, height * 3 / 10},
                Qt::Vertical);
    resizeDocks({Dock(PaneId::Status), Dock(PaneId::Output)}, {width / 2, width / 2}, Qt::Horizontal);
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (defaultSizesPending_) {
        defaultSizesPending_ = false;
        QTimer::singleShot(0, this, [this] { ApplyDefaultSizes(); });
    }
    if (!pendingLayout_.isEmpty()) {
        QTimer::singleShot(0, this, [this] { ApplyPendingLayout(); });
        // A window manager that never gives the saved size back: the first
        // restore stays, and a later resize by the user never snaps the
        // panes back to it.
        QTimer::singleShot(2000, this, [this] { pendingLayout_.clear(); });
    }
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (!pendingLayout_.isEmpty() && isVisible())
        ApplyPendingLayout();
}

void CMainFrame::ApplyPendingLayout()
{
    // Only at the size it was saved at does the state give every pane the
    // room it had; a window of another size keeps the first restore.
    if (pendingLayout_.isEmpty() || size() != pendingLayoutSize_)
        return;
    const QByteArray state = pendingLayout_;
    pendingLayout_.clear();
    restoreState(state, kLayoutVersion);
}

void CMainFrame::SaveLayout()
{
    QSettings settings;
    if (dropLayoutOnClose_) {
        for (const char* key : {kLayoutKey, kLayoutWindowKey, kLayoutScreenKey, kLayoutScaleKey})
            settings.remove(QString::fromLatin1(key));
        return;
    }
    settings.setValue(QString::fromLatin1(kLayoutKey), saveState(kLayoutVersion));
    settings.setValue(QString::fromLatin1(kLayoutWindowKey), size());
    if (const QScreen* s = screen()) {
        settings.setValue(QString::fromLatin1(kLayoutScreenKey), s->size());
        settings.setValue(QString::fromLatin1(kLayoutScaleKey), s->devicePixelRatio());
    }
}

bool CMainFrame::LayoutFitsScreen(const SavedScreen& saved, const SavedScreen& now)
{
    // Another resolution or scale would share the window out by sizes meant
    // for other pixels: the default layout is the better start there. A
    // layout without this record predates it and is not trusted either.
    return saved.screen.isValid() && saved.screen == now.screen && qFuzzyCompare(saved.scale, now.scale);
}

bool CMainFrame::RestoreLayout()
{
    QSettings settings;
    const QByteArray state = settings.value(QString::fromLatin1(kLayoutKey)).toByteArray();
    if (state.isEmpty())
        return false;
    SavedScreen saved;
    saved.window = settings.value(QString::fromLatin1(kLayoutWindowKey)).toSize();
    saved.screen = settings.value(QString::fromLatin1(kLayoutScreenKey)).toSize();
    saved.scale = settings.value(QString::fromLatin1(kLayoutScaleKey), 0.0).toDouble();
    SavedScreen now;
    if (const QScreen* s = screen()) {
        now.screen = s->size();
        now.scale = s->devicePixelRatio();
    }
    if (!LayoutFitsScreen(saved, now) || !restoreState(state, kLayoutVersion))
        return false;
    // The window does not have its size yet, and the panes shared out now
    // would keep those proportions when it grows: the same state is applied
    // again once the window is back at the size it was saved at.
    pendingLayout_ = state;
    pendingLayoutSize_ = saved.window;
    return true;
}

void CMainFrame::ResetLayout()
{
    pendingLayout_.clear();
    DefaultLayout();
    if (isVisible()) {
        // The docks take their new places on the next layout pass: share the window out after it.
        defaultSizesPending_ = false;
        QTimer::singleShot(0, this, [this] { ApplyDefaultSizes(); });
    }
}

// Close sequence: refused while a PLC operation runs, deferred until the
// link has logged off, then the save question.
bool CMainFrame::CloseRequest()
{
    const shell::LinkSnapshot link = shell::ReadLink();
    if (link.command)
        return false;
    if (link.online) {
        korvex::Link().stopOnlineRequest = true;
        if (!timer1_.isActive())
            timer1_.start(200, this);
        return false;
    }
    return CloseAfterOffline();
}

bool CMainFrame::CloseAfterOffline() { return SaveQuestion(); }

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!closeApproved_ && !CloseRequest()) {
        event->ignore();
        return;
    }
    closeApproved_ = false;
    // Whatever was not saved, the user chose so: no recovery copy stays.
    if (autosave_)
        autosave_->ProjectClosed();
    guard_.Closed();
    SaveLayout();
    timer0_.stop();
    if (progress_)
        progress_->hide();
    event->accept();
}

void CMainFrame::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == timer0_.timerId()) {
        status_->Refresh();
        UpdateCommandUi();
        if (captionStale_)
            RecomputeCaption();
    } else if (event->timerId() == timer1_.timerId()) {
        if (!korvex::IsLinkIdle())
            return;
        timer1_.stop();
        if (CloseAfterOffline()) {
            closeApproved_ = true;
            close();
        }
    } else {
        QMainWindow::timerEvent(event);
    }
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Back from another program (an editor, a terminal with `git pull`): was the file changed?
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QTimer::singleShot(0, this, &CMainFrame::CheckDiskChange);
}

// Notifications: the words of a code, each routed by its high byte.
void CMainFrame::OnUiNotify(korvex::NotifyCode code, const korvex::NotifyArg& arg)
{
    if (code == korvex::NotifyCode::FrameCommand) {
        OnCommand(static_cast<int>(arg.number));
        return;
    }
    if (code == korvex::NotifyCode::InsertNetworkRequested) {
        // The upload left nothing selected; the new network goes first, as
        // the question that asked for it promised.
        projectaccess::Edit([](korvex::ProjectData& p) {
            if (p.selection.first < 0) {
                p.selection.Clear();
                p.selection.first = 0;
                p.selection.end = 1;
            }
        });
        OnCommand(cmd::Id(cmd::InsertNetwork));
        return;
    }
    // Every change of the project, and a project replaced, is looked at by
    // the recovery copy a few seconds later.
    if (autosave_ && (korvex::CodeSetsModified(code) || code == korvex::NotifyCode::ProjectReplaced))
        autosave_->Changed();
    for (uint16_t word : korvex::PaneWordsForCode(code))
        RouteWord(word, arg);
}

void CMainFrame::RouteWord(uint16_t word, const korvex::NotifyArg& arg)
{
    const korvex::PaneId target = korvex::WordTarget(word);
    const int action = korvex::WordAction(word);
    if (target == korvex::PaneId::Frame)
        RunFrameAction(static_cast<korvex::FrameAction>(action), arg);
    else if (korvex::IsPane(target) && Form(target))
        Form(target)->OnPaneNotification(action, arg);
    // The field follows the project's I/O map.
    if (target == korvex::PaneId::UserMap && action == static_cast<int>(korvex::UserMapAction::Reload) && fieldForm_)
        fieldForm_->Reload();
}

void CMainFrame::RunFrameAction(korvex::FrameAction action, const korvex::NotifyArg&)
{
    using A = korvex::FrameAction;
    if (korvex::IsShowAction(action))
        ShowPane(korvex::PaneShownBy(action), false);
    else if (action == A::OpenPcPort)
        OnCommand(cmd::Id(cmd::PcPort));
    else if (action == A::OpenPcAdvanced)
        OnCommand(cmd::Id(cmd::PcAdvanced));
    else if (action == A::RecomputeCaption)
        RecomputeCaption();
}

bool CMainFrame::SaveQuestion()
{
    if (!ProjectModified())
        return true;
    const int answer = korvex::Ask(
        korvex::Text(korvex::msg::SaveChangesQuestion), korvex::mb::YesNoCancel | korvex::mb::IconQuestion,
        {korvex::Text(korvex::msg::SaveChangesSave), korvex::Text(korvex::msg::SaveChangesDiscard),
         korvex::Text(korvex::msg::AnswerCancel)});
    if (answer == korvex::mb::IdCancel)
        return false;
    // A save that did not happen (Save As cancelled, a failed write) stops
    // the command: the project stays open, modified, its recovery copy kept.
    if (answer == korvex::mb::IdYes)
        return OnFileSave();
    return true;
}

void CMainFrame::OnlineRefusal()
{
    korvex::Services().MessageBox(
        Lang(u"Can Not Make This Change On Line.", u"在线时不能进行此修改。").toStdU16String() + u"\r\n" +
            Lang(u"You Can Make Your Change Off Line And Then Download It To PLC.",
                 u"您可以离线修改，然后下载到PLC。")
                .toStdU16String(),
        korvex::mb::Ok | korvex::mb::IconInformation);
}
