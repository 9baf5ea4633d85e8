#include "ui/shell/ladder_app.h"

#include "core/common/question.h"
#include "ui/panes/ladder/ladder_dialogs.h"
#include "ui/panes/ladder/ladder_edit_comment_dlg.h"
#include "ui/panes/ladder/ladder_edit_element_dlg.h"
#include "ui/panes/ladder/ladder_edit_function_dlg.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTranslator>
#include <clocale>

#include "core/common/common_messages.h"
#include "core/common/language.h"
#include "core/common/link_state.h"
#include "core/common/paths.h"
#include "core/common/ui_services.h"
#include "core/iomap/map_operations.h"
#include "core/link/link_modes.h"
#include "core/link/maintenance.h"
#include "core/session/startup.h"
#include "core/settings/link_settings.h"
#include "ui/base/command_ids.h"
#include "ui/base/ui_thread.h"
#include "ui/dialogs/about_dlg.h"
#include "ui/panes/ladder/ladder_dialogs.h"
#include "ui/panes/ladder/ladder_edit_comment_dlg.h"
#include "ui/panes/ladder/ladder_edit_element_dlg.h"
#include "ui/panes/ladder/ladder_edit_function_dlg.h"
#include "ui/render/ladder_palette.h"
#include "ui/shell/main_frame.h"
#include "ui/shell/notify_router.h"
#include "ui/shell/qt_ui_services.h"
#include "ui/shell/simulator_process.h"

namespace {
constexpr const char* kOrganisation = "Vosk";
constexpr const char* kApplication = "Korvex";
constexpr const char* kLanguageKey = "5.1.3.7/Language";
constexpr const char* kLayoutKey = "DockLayout";
}  // namespace

CLadderApp::CLadderApp() = default;
CLadderApp::~CLadderApp() = default;

QString CLadderApp::FirstRunRecordPath()
{
    // Beside the settings file: an installed copy keeps it in the user's folder.
    korvex::MakeFolders(korvex::UserConfigDir());
    return QString::fromStdString(korvex::UserConfigDir()) + QStringLiteral("/RuningRecord.gta");
}

bool CLadderApp::CheckFirstRun()
{
    QFile record(FirstRunRecordPath());
    if (record.exists())
        return false;
    // The first start after installation comes up with the default layout.
    if (record.open(QIODevice::WriteOnly))
        record.close();
    DeleteSavedLayout();
    return true;
}

int CLadderApp::ReadLanguageSetting()
{
    QSettings settings;
    bool ok = false;
    const int value = settings.value(QString::fromLatin1(kLanguageKey), -1).toInt(&ok);
    return ok && value == korvex::LanguageChinese ? korvex::LanguageChinese : korvex::LanguageEnglish;
}

void CLadderApp::WriteLanguageSetting(int languageIndex)
{
    QSettings settings;
    settings.setValue(QString::fromLatin1(kLanguageKey), languageIndex);
}

void CLadderApp::DeleteSavedLayout()
{
    QSettings settings;
    settings.remove(QString::fromLatin1(kLayoutKey));
}

bool CLadderApp::UseQtTranslations(int languageIndex)
{
    static QPointer<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    if (languageIndex != korvex::LanguageChinese)
        return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

bool CLadderApp::InitInstance(const Options& options)
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganisation));
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplication));

    CheckFirstRun();
    korvex::SetLanguage(options.language ? options.language : ReadLanguageSetting());
    UseQtTranslations(korvex::LanguageIndex());
    // Narrow text is code page 936 whatever the language; the conversion
    // helper names it explicitly, so the C locale only needs to be consistent.
    std::setlocale(LC_ALL, "C.UTF-8");

    korvex::SetServices(std::make_shared<QtUiServices>());
    korvex::InitialiseCore();
    // The ladder's colour sets and fonts, made once before any window draws.
    render::CreateLadderResources();
    // Update I/O Map replaces the maps on its worker: the map editor then
    // reloads its working copy from them.
    korvex::SetMapUpdateHooks({[] { korvex::ReloadMapEditor(); }});

    // The ladder view asks the element, function and comment dialogs through this set.
    DefaultLadderDialogs() = {EditElementDialog, EditFunctionDialog, EditCommentDialog};

    frame_ = std::make_unique<CMainFrame>();
    frame_->appCommand = [frame = frame_.get()](int id) { return OnAppCommand(*frame, id); };
    shell::InstallNotifySink(frame_.get());
    if (!frame_->Create()) {
        shell::RemoveNotifySink();
        frame_.reset();
        return false;
    }
    if (options.show) {
        // Without a window manager "maximised" means nothing: cover the screen anyway.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            frame_->setGeometry(screen->availableGeometry());
        frame_->showMaximized();
    }
    // The simulator chosen in the port settings last time is started again,
    // so the saved device is not a dangling terminal.
    const std::string device = korvex::Settings().device;
    if ((device == korvex::kSimulatorDevice || CSimulatorProcess::IsLinkPath(QString::fromStdString(device))) &&
        CSimulatorProcess::Available())
        frame_->UseSimulator();
    return true;
}

void CLadderApp::ExitInstance()
{
    // Workers that are still finishing get their last calls answered first;
    // then an online connection still running is asked to end and every
    // link thread is waited for, before the state they use goes away.
    uithread::Close();
    korvex::Link().stopOnlineRequest = true;
    korvex::JoinLinkThreads();
    shell::RemoveNotifySink();
    frame_.reset();
    korvex::ShutdownCore();
}

void CLadderApp::OnLanguage(CMainFrame& frame, int languageIndex)
{
    if (languageIndex == korvex::LanguageIndex())
        return;
    if (korvex::Ask(korvex::Text(korvex::msg::ChangeOptionsExit),
                               korvex::mb::YesNo | korvex::mb::IconInformation,
                               {korvex::Text(korvex::msg::ChangeOptionsExitNow), korvex::Text(korvex::msg::AnswerCancel),
                                {}}) != korvex::mb::IdYes)
        return;
    // The next start comes up in the new language with the default layout,
    // even when this close is refused or waits for the link.
    frame.DropLayoutOnClose();
    frame.close();
    WriteLanguageSetting(languageIndex);
    DeleteSavedLayout();
}

void CLadderApp::OnAppAbout(CMainFrame& frame)
{
    CAboutDlg dialog(&frame);
    dialog.exec();
}

bool CLadderApp::OnAppCommand(CMainFrame& frame, int id)
{
    const int n = cmd::Offset(id);
    if (n == cmd::About)
        OnAppAbout(frame);
    else if (n == cmd::English)
        OnLanguage(frame, korvex::LanguageEnglish);
    else if (n == cmd::Chinese)
        OnLanguage(frame, korvex::LanguageChinese);
    else
        return false;
    return true;
}
