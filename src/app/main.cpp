// The desktop program.

#include <QApplication>
#include <QCommandLineParser>
#include <QPixmap>
#include <QTimer>
#include <cstdio>

#include "core/common/language.h"
#include "core/common/ui_notify.h"
#include "core/project/link_settings.h"
#include "ui/shell/autosave.h"
#include "ui/shell/core_operations.h"
#include "ui/shell/ladder_app.h"
#include "ui/shell/main_frame.h"

int main(int argc, char* argv[])
{
    // The options are read before the application object exists, so that
    // --help and --version answer without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Korvex ladder programming and commissioning tool"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the program version and exit."));
    parser.addOption(help);
    parser.addOption(version);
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
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "korvex: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet(help)) {
        // Without an application object the parser cannot know our name.
        QString text = parser.helpText();
        text.replace(QStringLiteral("<executable_name>"), QStringLiteral("korvex"));
        std::fputs(qPrintable(text), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("korvex %s\n", KORVEX_VERSION);
        return 0;
    }
    if (parser.positionalArguments().size() > 1) {
        std::fprintf(stderr, "korvex: one project file at most\n");
        return 2;
    }
    QApplication app(argc, argv);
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
    QTimer::singleShot(0, frame, [frame, project, shot, useSimulator = parser.isSet(simulator)] {
        if (useSimulator)
            frame->UseSimulator();
        // A run that ended without saving or closing may have left recovery
        // copies; a restored one takes the place of the project named here.
        if (!shot && CAutosave::OfferRecovery())
            return;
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
