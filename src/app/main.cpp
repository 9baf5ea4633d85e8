// The desktop program.

#include <QApplication>
#include <QCommandLineParser>
#include <QPixmap>
#include <QTimer>
#include <cstdio>

#include "core/common/language.h"
#include "core/common/ui_notify.h"
#include "core/project/link_settings.h"
#include "ui/shell/core_operations.h"
#include "ui/shell/ladder_app.h"
#include "ui/shell/main_frame.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Korvex ladder programming and commissioning tool"));
    parser.addHelpOption();
    QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                  QStringLiteral("Render the main window to a PNG file and exit."),
                                  QStringLiteral("FILE"));
    QCommandLineOption simulator(QStringLiteral("simulator"),
                                 QStringLiteral("Start the simulated PLC and link to it (for this run only)."));
    QCommandLineOption language(QStringLiteral("language"),
                                QStringLiteral("Interface language for this run only: en or zh."),
                                QStringLiteral("LANG"));
    parser.addOptions({screenshot, simulator, language});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A project file (*.fpp) to open."),
                                 QStringLiteral("[FILE]"));
    parser.process(app);
    const QString project = parser.positionalArguments().value(0);

    CLadderApp::Options options;
    if (parser.isSet(language)) {
        const QString l = parser.value(language);
        if (l == QStringLiteral("zh"))
            options.language = korvex::LanguageChinese;
        else if (l == QStringLiteral("en"))
            options.language = korvex::LanguageEnglish;
        else {
            std::fprintf(stderr, "korvex: --language takes en or zh\n");
            return 2;
        }
    }
    const bool shot = parser.isSet(screenshot);
    options.show = !shot;

    CLadderApp ladderApp;
    if (!ladderApp.InitInstance(options))
        return 1;
    CMainFrame* frame = ladderApp.MainFrame();

    // The device saved before --simulator, put back at the end so the option
    // does not change the user's settings file.
    std::string savedDevice = korvex::Settings().device;
    QTimer::singleShot(0, frame, [frame, project, useSimulator = parser.isSet(simulator)] {
        if (useSimulator)
            frame->UseSimulator();
        if (!project.isEmpty() && coreops::OpenProject(project.toStdU16String()))
            korvex::UiNotify(korvex::notify::ProjectReplaced);
    });

    if (shot) {
        // A fixed size, so pictures taken anywhere look alike.
        frame->resize(1280, 800);
        frame->show();
        const QString file = parser.value(screenshot);
        QTimer::singleShot(500, frame, [frame, file] {
            QPixmap picture = frame->grab();
            if (!picture.save(file, "PNG")) {
                std::fprintf(stderr, "korvex: cannot write %s\n", qPrintable(file));
                QApplication::exit(1);
            } else {
                QApplication::exit(0);
            }
        });
    }
    const int rc = QApplication::exec();
    if (parser.isSet(simulator))
        korvex::Settings().device = savedDevice;
    ladderApp.ExitInstance();
    return rc;
}
