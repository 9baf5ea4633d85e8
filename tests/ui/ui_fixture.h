#pragma once
// Shared pieces of the window tests: settings kept in a scratch folder, a
// main frame with its notification sink, link states and scripted clicks on
// the program's message box.

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <mutex>

#include "core/common/language.h"
#include "core/common/link_state.h"
#include "core/common/view_options.h"
#include "core/project/project_data.h"
#include "core/session/startup.h"
#include "ui/dialogs/message_box_dlg.h"
#include "ui/shell/main_frame.h"
#include "ui/shell/notify_router.h"
#include "ui/shell/qt_ui_services.h"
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

// The desktop program's own services for the lifetime of the object.
struct WindowServices {
    std::shared_ptr<korvex::UiServices> previous = korvex::SetServices(std::make_shared<QtUiServices>());
    ~WindowServices() { korvex::SetServices(previous); }
};

}  // namespace uitest
