#include "app/screenshot.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>

#include "core/common/link_state.h"
#include "core/common/paths.h"
#include "core/common/ui_services.h"
#include "core/link/clock_block.h"
#include "core/project/project_data.h"
#include "core/settings/link_settings.h"
#include "ui/base/command_ids.h"
#include "ui/base/pane_ids.h"
#include "ui/panes/comments/reference_comment_ctrl.h"
#include "ui/panes/comments/reference_comment_frm.h"
#include "ui/panes/config/config_table_frm.h"
#include "ui/panes/find/find_and_replace_ctrl.h"
#include "ui/panes/find/find_and_replace_frm.h"
#include "ui/panes/iomap/user_map_ctrl.h"
#include "ui/panes/iomap/user_map_frm.h"
#include "ui/panes/ladder/ladder_code_ctrl.h"
#include "ui/panes/ladder/ladder_code_frm.h"
#include "ui/panes/status/status_info_frm.h"
#include "ui/panes/usage/reference_table_ctrl.h"
#include "ui/panes/usage/reference_useage_ctrl.h"
#include "ui/panes/usage/reference_useage_frm.h"
#include "ui/shell/core_operations.h"
#include "ui/shell/main_frame.h"
#include "ui/shell/program_tests.h"
#include "ui/shell/qt_ui_services.h"

namespace {

// A pane is floated at the size a person would give it and grabbed with its caption.
struct PaneShot {
    const char* name;
    PaneId pane;
    QSize size;
    // Puts the pane into the state the picture shows (a cursor, a search).
    std::function<void(CMainFrame*)> arrange;
};

// The editor's cursor on one cell of a network, as a click would leave it.
void SelectCell(int network, int x, int y)
{
    std::lock_guard lock(korvex::DataLock());
    korvex::CellSelection& s = korvex::Project().selection;
    s.first = s.end = network;
    s.x = s.x1 = x;
    s.y = s.y1 = y;
    s.x2 = x + 1;
    s.y2 = y + 1;
}

void SelectNetwork(int network)
{
    std::lock_guard lock(korvex::DataLock());
    korvex::CellSelection& s = korvex::Project().selection;
    s.Clear();
    s.first = network;
    s.end = network + 1;
}

CFormLadderCodeCtrl* LadderView(CMainFrame* f)
{
    return static_cast<CFormLadderCodeFrm*>(f->Form(PaneId::Ladder))->View();
}

// A key typed into the ladder view, as the double-click and the keyboard reach it.
void TypeIntoLadder(CMainFrame* f, int key)
{
    CFormLadderCodeCtrl* view = LadderView(f);
    view->setFocus();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
}

const PaneShot kPanes[] = {
    {"tree", PaneId::ProjectTree, {300, 600}, {}},
    {"config", PaneId::Config, {760, 520}, [](CMainFrame* f) {
         static_cast<CFormConfigTableFrm*>(f->Form(PaneId::Config))->Tabs()->setCurrentIndex(0);
     }},
    {"latch", PaneId::Latch, {760, 440}, {}},
    {"ladder", PaneId::Ladder, {900, 560}, [](CMainFrame* f) {
         SelectCell(0, 1, 0);
         LadderView(f)->viewport()->update();
     }},
    {"iomap", PaneId::UserMap, {900, 300}, {}},
    {"comments", PaneId::Comments, {760, 300}, [](CMainFrame* f) {
         static_cast<CFormReferenceCommentFrm*>(f->Form(PaneId::Comments))->List()->SetCursor(1, 2);
     }},
    {"status", PaneId::Status, {900, 300}, {}},
    {"usage", PaneId::Usage, {820, 320}, [](CMainFrame* f) {
         static_cast<CFormReferenceUseageFrm*>(f->Form(PaneId::Usage))->UsageList()->SetCursor(2, 4);
     }},
    {"find", PaneId::Find, {560, 420}, [](CMainFrame* f) {
         auto* find = static_cast<CFormFindAndReplaceFrm*>(f->Form(PaneId::Find));
         find->Control()->FindEdit()->setText(QStringLiteral("00001"));
     }},
    {"output", PaneId::Output, {760, 220}, {}},
    {"trend", PaneId::Status, {900, 600}, [](CMainFrame* f) {
         static_cast<CFormStatusInfoFrm*>(f->Form(PaneId::Status))->ShowTrend(true);
     }},
    // PLC > Run Program Tests on the example's tests, as the output pane reports them.
    {"tests", PaneId::Output, {900, 300}, [](CMainFrame*) {
         shell::RunProgramTestFile(QString::fromStdString(korvex::DataDir()) + QStringLiteral("/examples/conveyor.test"));
     }},
    // Shown by the window's simulator (--simulator), not by a View command.
    {"field", kFieldPane, {440, 700}, {}},
};

// A dialog is opened the way the program opens it; the picture is taken
// once it is the active modal window, and then it is cancelled.
struct DialogShot {
    const char* name;
    std::function<void(CMainFrame*)> open;
};

// A fixed date, so the clock dialog looks the same every time: 2024-05-06 08:30:00, a Monday.
korvex::ClockBlock FixedClock()
{
    korvex::ClockSelection s;
    s.year = 24;
    s.month = 4;
    s.date = 5;
    s.weekDay = 0;
    s.hour = 8;
    s.minute = 30;
    return korvex::ClockFromSelection(s, 0);
}

// Settings a picture changes for its own run, put back before the end.
std::string& SavedDevice()
{
    static std::string device;
    return device;
}

const DialogShot kDialogs[] = {
    {"about", [](CMainFrame* f) { f->OnCommand(cmd::Id(cmd::About)); }},
    {"port", [](CMainFrame* f) { f->OnCommand(cmd::Id(cmd::PcPort)); }},
    {"advanced", [](CMainFrame* f) { f->OnCommand(cmd::Id(cmd::PcAdvanced)); }},
    {"password", [](CMainFrame*) { korvex::Services().AskPassword(); }},
    {"clock", [](CMainFrame*) { korvex::Services().AskClock(FixedClock()); }},
    {"element", [](CMainFrame* f) {
         SelectCell(0, 1, 0);
         TypeIntoLadder(f, Qt::Key_Space);
     }},
    {"function", [](CMainFrame* f) {
         SelectCell(1, 1, 0);
         TypeIntoLadder(f, Qt::Key_Space);
     }},
    {"comment", [](CMainFrame* f) {
         SelectNetwork(0);
         TypeIntoLadder(f, Qt::Key_C);
     }},
    {"pagename", [](CMainFrame* f) { f->Form(PaneId::Status)->OnCommand(cmd::Id(statuscmd::EditPageName)); }},
    {"module", [](CMainFrame* f) {
         f->OnCommand(cmd::Id(cmd::ShowPaneOf(PaneId::UserMap)));
         // Return on an empty slot's module cell, as a double-click would.
         CUserMapCtrl* map = static_cast<CFormUserMapFrm*>(f->Form(PaneId::UserMap))->Ctrl();
         map->setFocus();
         map->SelectCell(2, 1);
         QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
         QApplication::sendEvent(map, &press);
     }},
    {"open-failed", [](CMainFrame*) { coreops::OpenProject(u"/nonexistent/plant.fpp"); }},
    {"port-failed", [](CMainFrame* f) {
         SavedDevice() = korvex::Settings().device;
         korvex::Settings().device = "/dev/ttyKORVEX9";
         f->OnCommand(cmd::Id(cmd::ConnectPlc));
     }},
    // With --simulator: the scan of the line under way, the simulator found as station 1.
    {"scan", [](CMainFrame* f) { f->OnCommand(cmd::Id(cmd::ScanStations)); }},
};

const PaneShot* FindPane(const QString& name)
{
    for (const PaneShot& p : kPanes)
        if (name == QLatin1String(p.name))
            return &p;
    return nullptr;
}

const DialogShot* FindDialog(const QString& name)
{
    for (const DialogShot& d : kDialogs)
        if (name == QLatin1String(d.name))
            return &d;
    return nullptr;
}

// Offscreen windows have no decoration: a dialog gets a plain caption bar
// with its title, so the picture says which window it is.
QPixmap Picture(QWidget* shown)
{
    QPixmap body = shown->grab();
    if (!qobject_cast<QDialog*>(shown))
        return body;
    const int caption = 26;
    QPixmap out(body.width() + 2, body.height() + caption + 1);
    out.fill(QColor(96, 96, 96));
    QPainter painter(&out);
    painter.fillRect(1, 1, body.width(), caption - 1, QColor(58, 86, 128));
    QFont font = shown->font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(10, 1, body.width() - 20, caption - 1), Qt::AlignVCenter | Qt::AlignLeft,
                     shown->windowTitle());
    painter.drawPixmap(1, caption, body);
    return out;
}

void Finish(QWidget* shown, const QString& file)
{
    const bool saved = Picture(shown).save(file, "PNG");
    if (!saved)
        std::fprintf(stderr, "korvex: cannot write %s\n", qPrintable(file));
    if (!SavedDevice().empty())
        korvex::Settings().device = SavedDevice();
    if (auto* dialog = qobject_cast<QDialog*>(shown))
        dialog->reject();
    // Leave the dialog's own loop first, then the program's.
    QTimer::singleShot(0, qApp, [saved] { QApplication::exit(saved ? 0 : 1); });
}

// Waits for the dialog to become the active modal window, then grabs it.
void GrabDialogWhenShown(QObject* owner, const QString& file)
{
    auto* poll = new QTimer(owner);
    auto seen = std::make_shared<QElapsedTimer>();
    QObject::connect(poll, &QTimer::timeout, owner, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            seen->invalidate();
            return;
        }
        if (!seen->isValid())
            seen->start();
        if (seen->elapsed() < 400)
            return;
        poll->stop();
        Finish(modal, file);
    });
    poll->start(50);
}

}  // namespace

QStringList ScreenshotPaneNames()
{
    QStringList names;
    for (const PaneShot& p : kPanes)
        names << QLatin1String(p.name);
    return names;
}

QStringList ScreenshotDialogNames()
{
    QStringList names;
    for (const DialogShot& d : kDialogs)
        names << QLatin1String(d.name);
    return names;
}

void StartScreenshot(CMainFrame* frame, const ScreenshotRequest& request)
{
    // A fixed size, so pictures taken anywhere look alike, and a text cursor
    // that does not blink, so a dialog's edit box looks the same every time.
    QApplication::setCursorFlashTime(0);
    frame->resize(1280, 800);
    frame->show();
    const PaneShot* pane = FindPane(request.pane);
    const DialogShot* dialog = FindDialog(request.dialog);
    auto* poll = new QTimer(frame);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // Offline half a second; online until a few refreshes after the log-in,
    // so that the example's 3 s timer has run out and every page has been
    // read again since (a trend wants more samples), 30 s at most.
    const qint64 settle = request.pane == QLatin1String("trend") ? 9000 : 6000;
    auto onlineSince = std::make_shared<qint64>(-1);
    const bool online = request.online;
    const QString file = request.file;
    QObject::connect(poll, &QTimer::timeout, frame, [=] {
        const qint64 now = clock->elapsed();
        if (online && *onlineSince < 0 && korvex::IsOnlineActive())
            *onlineSince = now;
        const bool ready = online ? (*onlineSince >= 0 && now - *onlineSince > settle) || now > 30000 : now > 500;
        if (!ready)
            return;
        poll->stop();
        if (dialog) {
            // The dialog asked for is the picture: it is shown, not answered.
            QtUiServices::SetHeadless(false);
            GrabDialogWhenShown(frame, file);
            // The opener may not return until the dialog closes.
            QTimer::singleShot(0, frame, [=] { dialog->open(frame); });
            return;
        }
        QWidget* target = frame;
        if (pane) {
            const bool field = pane->pane == kFieldPane;
            QDockWidget* dock = field ? frame->FieldDock() : frame->Dock(pane->pane);
            if (!field)
                frame->OnCommand(cmd::Id(cmd::ShowPaneOf(pane->pane)));
            dock->show();
            dock->setFloating(true);
            dock->resize(pane->size);
            if (pane->arrange)
                pane->arrange(frame);
            target = dock;
        }
        // Let the layout and a repaint (and online a refresh) happen first.
        QTimer::singleShot(online ? 1200 : 400, frame, [=] { Finish(target, file); });
    });
    poll->start(100);
}
