#pragma once
// Shared pieces of the window tests: settings kept in a scratch folder, a
// main frame with its notification sink, link states and scripted clicks on
// the program's message box.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <mutex>

#include "core/common/language.h"
#include "core/common/paths.h"
#include "core/common/link_state.h"
#include "core/common/view_options.h"
#include "core/link/link_modes.h"
#include "core/link/online_connection.h"
#include "core/project/project_data.h"
#include "core/session/startup.h"
#include "ui/dialogs/message_box_dlg.h"
#include "ui/panes/output/output_message_frm.h"
#include "ui/shell/main_frame.h"
#include "ui/shell/notify_router.h"
#include "ui/shell/qt_ui_services.h"
#include "ui/shell/simulator_process.h"
#include "ui/shell/status_bar.h"

namespace uitest {

// QSettings of the tests go to a folder of their own, never the user's.
inline void IsolateSettings()
{
    static QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    QCoreApplication::setOrganizationName(QStringLiteral("Vosk"));
    QCoreApplication::setApplicationName(QStringLiteral("Korvex"));
    QSettings().clear();
}

// The simulated PLC a test program starts gets a runtime and data folder of
// the program's own (its device link and its flash image), so test programs
// running side by side never share one, nor touch the user's.
inline void IsolateSimulator()
{
    static QTemporaryDir dir;
    qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
}

// For the window tests that go online with the window's own simulated PLC
// (korvex-plcsim beside the tests): settings and simulator folders of their
// own, and the core ready. False when the simulator is not built, and the
// test is to be skipped.
inline bool PrepareSimulatorTests()
{
    IsolateSettings();
    IsolateSimulator();
    if (!CSimulatorProcess::Available())
        return false;
    korvex::InitialiseCore();
    return true;
}

// The conveyor example built beside the programs; empty when it is not.
inline std::string ExampleProject()
{
    const std::string path = korvex::ExecutableDir() + "/examples/conveyor.fpp";
    return QFile::exists(QString::fromStdString(path)) ? path : std::string();
}

inline void SetLink(bool command, bool online, bool running = false)
{
    {
        std::lock_guard lock(korvex::StateLock());
        korvex::Link().commandActive = command;
        korvex::Link().onlineActive = online;
    }
    korvex::Link().plcRunning = running;
}

inline void SetProject(const std::u16string& path, bool modified)
{
    std::lock_guard lock(korvex::DataLock());
    korvex::Project().filePath = path;
    korvex::Project().modified = modified;
}

inline bool Modified()
{
    std::lock_guard lock(korvex::DataLock());
    return korvex::Project().modified;
}

// A created main frame that receives the core's notifications.
struct Frame {
    std::unique_ptr<CMainFrame> frame;
    explicit Frame(int language = korvex::LanguageEnglish)
    {
        korvex::SetLanguage(language);
        korvex::ResetLinkFlags();
        korvex::ResetViewOptions();
        korvex::ResetToNewProject();
        frame = std::make_unique<CMainFrame>();
        shell::InstallNotifySink(frame.get());
        frame->Create();
    }
    ~Frame() { shell::RemoveNotifySink(); }
    CMainFrame* operator->() const { return frame.get(); }
};

// Clicks button `id` of the next program message box that opens, after
// `look` has seen it.
inline void AnswerNextBox(int id, std::function<void(CMessageBoxDlg*)> look)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, id, look] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<CMessageBoxDlg*>(w);
            if (!box || !box->isVisible())
                continue;
            if (look)
                look(box);
            if (auto* b = box->findChild<QPushButton*>(QStringLiteral("button%1").arg(id)))
                b->click();
            timer->stop();
            timer->deleteLater();
            return;
        }
    });
    timer->start();
}

// The same; the text the box showed is stored in `*shown` when given.
inline void AnswerNextBox(int id, QString* shown = nullptr)
{
    AnswerNextBox(id, [shown](CMessageBoxDlg* box) {
        if (shown)
            *shown = box->Message();
    });
}

// The lines of the Output pane.
inline QStringList OutputLines(CMainFrame& f)
{
    return static_cast<CFormOutputMessageFrm*>(f.Form(PaneId::Output))->List()->Lines();
}

// A key pressed in `w` alone, sent as the window would, with the text it types.
inline void Key(QWidget* w, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

// Online with the PLC the settings name; false when it is not online
// within 15 s.
[[nodiscard]] inline bool GoOnlineAndWait()
{
    return korvex::GoOnline() && QTest::qWaitFor([] { return korvex::IsOnlineActive(); }, 15000);
}

// The link idle again and its threads gone, each within 15 s; false otherwise.
[[nodiscard]] inline bool WaitForLinkIdle()
{
    if (!QTest::qWaitFor([] { return korvex::IsLinkIdle(); }, 15000) ||
        !QTest::qWaitFor([] { return korvex::RunningLinkThreads() == 0; }, 15000))
        return false;
    korvex::JoinLinkThreads();
    return true;
}

// Off line from online, through the link's own log off.
[[nodiscard]] inline bool GoOfflineAndWait() { return korvex::GoOffline() && WaitForLinkIdle(); }

// After a failed check the link may still be busy: takes it off line so that
// the next case starts from idle.
inline void LeaveLinkIdle()
{
    for (int i = 0; i < 200 && !korvex::IsLinkIdle(); ++i) {
        korvex::GoOffline();
        QTest::qWait(50);
    }
    korvex::JoinLinkThreads();
}

// The desktop program's own services for the lifetime of the object.
struct WindowServices {
    std::shared_ptr<korvex::UiServices> previous = korvex::SetServices(std::make_shared<QtUiServices>());
    ~WindowServices() { korvex::SetServices(previous); }
};

}  // namespace uitest
