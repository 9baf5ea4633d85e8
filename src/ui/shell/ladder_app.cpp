#include "ui/shell/ladder_app.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <clocale>

#include "core/common/language.h"
#include "core/common/paths.h"
#include "core/project/startup.h"
#include "ui/shell/main_frame.h"
#include "ui/shell/qt_ui_services.h"

namespace {
constexpr const char* kOrganisation = "Vosk";
constexpr const char* kApplication = "Korvex";
constexpr const char* kLanguageKey = "5.1.3.7/Language";
}  // namespace

CLadderApp::CLadderApp() = default;
CLadderApp::~CLadderApp() = default;

QString CLadderApp::FirstRunRecordPath()
{
    return QString::fromStdString(korvex::ExecutableDir()) + QStringLiteral("/RuningRecord.gta");
}

int CLadderApp::ReadLanguageSetting()
{
    QSettings settings(kOrganisation, kApplication);
    bool ok = false;
    int value = settings.value(kLanguageKey, -1).toInt(&ok);
    return ok && value == korvex::LanguageChinese ? korvex::LanguageChinese : korvex::LanguageEnglish;
}

void CLadderApp::WriteLanguageSetting(int languageIndex)
{
    QSettings settings(kOrganisation, kApplication);
    settings.setValue(kLanguageKey, languageIndex);
}

void CLadderApp::DeleteSavedLayout()
{
    QSettings settings(kOrganisation, kApplication);
    settings.remove(QStringLiteral("DockLayout"));
}

bool CLadderApp::InitInstance()
{
    QCoreApplication::setOrganizationName(kOrganisation);
    QCoreApplication::setApplicationName(kApplication);

    // The first start after installation comes up with the default layout.
    QFile record(FirstRunRecordPath());
    if (!record.exists()) {
        if (record.open(QIODevice::WriteOnly))
            record.close();
        DeleteSavedLayout();
    }

    korvex::SetLanguage(ReadLanguageSetting());
    // Narrow text is code page 936 whatever the language; the conversion
    // helper names it explicitly, so the C locale only needs to be consistent.
    std::setlocale(LC_ALL, "C.UTF-8");

    korvex::SetServices(std::make_shared<QtUiServices>());
    korvex::InitialiseCore();

    frame_ = std::make_unique<CMainFrame>();
    if (!frame_->Create())
        return false;
    frame_->showMaximized();
    return true;
}

void CLadderApp::ExitInstance()
{
    frame_.reset();
    korvex::ShutdownCore();
}
