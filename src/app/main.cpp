// The desktop program.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryFile>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <mutex>

#include "app/print_pdf.h"
#include "app/screenshot.h"
#include "core/common/language.h"
#include "core/common/link_state.h"
#include "core/common/safe_file_write.h"
#include "core/common/view_options.h"
#include "core/files/recovery.h"
#include "core/project/project_data.h"
#include "core/project/ui_notify.h"
#include "core/settings/link_settings.h"
#include "ui/shell/autosave.h"
#include "ui/shell/core_operations.h"
#include "ui/shell/ladder_app.h"
#include "ui/shell/main_frame.h"
#include "ui/shell/qt_ui_services.h"
#include "ui/shell/simulator_process.h"

namespace {

// A picture taken online logs in without a prompt: the simulator keeps the
// default password, which an empty answer selects.
class ScreenshotServices : public QtUiServices {
public:
    // An empty answer selects the simulator's default password, so going online for a picture
    // never stops at a prompt.
    std::optional<std::u16string> AskPassword() override { return std::u16string(); }
};

// The project's code words in the form the simulator's --program reads.
bool WriteProgram(QTemporaryFile& file)
{
    // open() creates the file under a unique name. On failure the caller leaves out --program and
    // --run.
    if (!file.open())
        return false;
    // Locked while this window lives, so that the next start removes it
    // only once this process is gone.
    korvex::HoldTemporary(static_cast<int>(file.handle()));
    QByteArray text;
    {
        // The lock is held only while the code words are read and is released before the file is
        // written.
        std::lock_guard lock(korvex::DataLock());
        // Each word becomes four uppercase hex digits and a space, so 0x1F becomes "001F " and
        // 0xA000 becomes "A000 ".
        for (uint16_t w : korvex::Project().ladderCode)
            text += QByteArray::number(w, 16).rightJustified(4, '0').toUpper() + ' ';
    }
    file.write(text + '\n');
    // The data is flushed so the simulator can read all of it while this process keeps the file
    // open.
    file.flush();
    return true;
}

// What a killed window or save left behind: the simulator program files of
// this program in the temporary folder and the temporaries of saves.
void RemoveStaleTemporaries()
{
    const QDir temp(QDir::tempPath());
    // The pattern matches QTemporaryFile's default names in the temporary folder, the application
    // name followed by six characters. Hidden and system files are listed too, and each is removed
    // only if RemoveIfStale finds it stale.
    const QString pattern = QCoreApplication::applicationName() + QStringLiteral(".??????");
    for (const QString& name : temp.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System))
        korvex::RemoveIfStale(QFile::encodeName(temp.filePath(name)).toStdString());
    // After the simulator program files, the core removes the temporaries that saves left behind.
    korvex::RemoveStaleTemporaries();
}

}  // namespace

int main(int argc, char* argv[])
{
    // The options are read before the application object exists, so that
    // --help and --version answer without a display.
    QStringList arguments;
    // All of argv is converted, program name included, because QCommandLineParser::parse expects
    // the first entry to be the program.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Korvex ladder programming and commissioning tool"));
    // Help and version are plain options handled by hand after parse(), since process() and the
    // built-in options need the application object.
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
    QCommandLineOption scale(QStringLiteral("scale"),
                             QStringLiteral("Ladder scale for this run: 0 (Smallest) to 4 (Largest)."),
                             QStringLiteral("N"));
    QCommandLineOption online(QStringLiteral("online"),
                              QStringLiteral("With --simulator: run the project's program in the simulated PLC and "
                                             "go online (watching every network) before the picture."));
    QCommandLineOption inputs(QStringLiteral("inputs"),
                              QStringLiteral("With --simulator: the simulated PLC's field inputs file (10001=1)."),
                              QStringLiteral("FILE"));
    QCommandLineOption printPdf(QStringLiteral("print-pdf"),
                                QStringLiteral("Write the printed ladder of FILE to a PDF and exit (no window, no display)."),
                                QStringLiteral("OUT"));
    QCommandLineOption networks(QStringLiteral("networks"),
                                QStringLiteral("With --print-pdf: only networks A to B, as when printing a selection."),
                                QStringLiteral("A-B"));
    QCommandLineOption documentation(
        QStringLiteral("documentation"),
        QStringLiteral("With --print-pdf: the whole project documentation (cover, contents, I/O map, ladder, "
                       "cross-reference, comments, status pages) instead of the ladder alone."));
    QCommandLineOption paper(QStringLiteral("paper"),
                             QStringLiteral("With --print-pdf: the paper, A4, A3, Letter or Legal (default: the "
                                            "locale's, A4 or Letter)."),
                             QStringLiteral("SIZE"));
    QCommandLineOption landscape(QStringLiteral("landscape"),
                                 QStringLiteral("With --print-pdf: the paper turned sideways."));
    // The help for --pane and --dialog lists the accepted names, and the same lists are used to
    // check the values below.
    QCommandLineOption pane(QStringLiteral("pane"),
                            QStringLiteral("With --screenshot: only this pane, floated at a fixed size: ") +
                                ScreenshotPaneNames().join(QStringLiteral(", ")) + QLatin1Char('.'),
                            QStringLiteral("NAME"));
    QCommandLineOption dialog(QStringLiteral("dialog"),
                              QStringLiteral("With --screenshot: open this dialog as the program does and take it: ") +
                                  ScreenshotDialogNames().join(QStringLiteral(", ")) + QLatin1Char('.'),
                              QStringLiteral("NAME"));
    parser.addOptions({screenshot, simulator, language, scale, online, inputs, printPdf, networks, documentation, paper,
                       landscape, pane, dialog});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A project file (*.fpp) to open."),
                                 QStringLiteral("[FILE]"));
    // Unknown options and missing values end here. Every usage error returns 2, while a failed
    // start or run returns 1.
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
    CLadderApp::Options options;
    // The language is read before the PDF branch because PrintPdf takes options.language as well.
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
    // This is empty when no file is given, since value(0) on an empty list gives an empty string.
    const QString project = parser.positionalArguments().value(0);
    if (parser.isSet(printPdf)) {
        if (project.isEmpty()) {
            std::fprintf(stderr, "korvex: --print-pdf needs a project file\n");
            return 2;
        }
        // No window is shown: no display is needed either.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (parser.isSet(documentation) && parser.isSet(networks)) {
            std::fprintf(stderr, "korvex: --documentation prints every network; --networks does not go with it\n");
            return 2;
        }
        // The default paper follows the locale. --paper replaces only its size and --landscape
        // only its orientation.
        render::Paper sheet = render::DefaultPaper();
        if (parser.isSet(paper)) {
            const std::optional<QPageSize::PageSizeId> size = render::PaperSizeNamed(parser.value(paper));
            if (!size) {
                std::fprintf(stderr, "korvex: --paper takes A4, A3, Letter or Legal\n");
                return 2;
            }
            sheet.size = *size;
        }
        if (parser.isSet(landscape))
            sheet.orientation = QPageLayout::Landscape;
        // The application object is made only after every PDF option is checked, and PrintPdf's
        // result becomes the exit code.
        QApplication app(argc, argv);
        return PrintPdf(parser.value(printPdf), project, parser.value(networks), options.language,
                        parser.isSet(documentation), sheet);
    }
    // Outside --print-pdf these options are errors rather than being ignored.
    if (parser.isSet(networks) || parser.isSet(documentation) || parser.isSet(paper) || parser.isSet(landscape)) {
        std::fprintf(stderr, "korvex: --networks, --documentation, --paper and --landscape go with --print-pdf\n");
        return 2;
    }
    QApplication app(argc, argv);
    int scaleIndex = -1;
    if (parser.isSet(scale)) {
        bool ok = false;
        scaleIndex = parser.value(scale).toInt(&ok);
        // A value that is not a number, or lies outside 0 to 4, is refused.
        if (!ok || scaleIndex < 0 || scaleIndex > 4) {
            std::fprintf(stderr, "korvex: --scale takes 0 to 4\n");
            return 2;
        }
    }
    if ((parser.isSet(pane) || parser.isSet(dialog)) && !parser.isSet(screenshot)) {
        std::fprintf(stderr, "korvex: --pane and --dialog go with --screenshot\n");
        return 2;
    }
    if (parser.isSet(pane) && parser.isSet(dialog)) {
        std::fprintf(stderr, "korvex: --pane or --dialog, not both\n");
        return 2;
    }
    if (parser.isSet(pane) && !ScreenshotPaneNames().contains(parser.value(pane))) {
        std::fprintf(stderr, "korvex: --pane takes one of: %s\n", qPrintable(ScreenshotPaneNames().join(' ')));
        return 2;
    }
    if (parser.isSet(dialog) && !ScreenshotDialogNames().contains(parser.value(dialog))) {
        std::fprintf(stderr, "korvex: --dialog takes one of: %s\n", qPrintable(ScreenshotDialogNames().join(' ')));
        return 2;
    }
    const bool useSimulator = parser.isSet(simulator);
    // --online counts only together with --simulator; without it the option is ignored.
    const bool goOnline = useSimulator && parser.isSet(online);
    const bool shot = parser.isSet(screenshot);
    // With --screenshot the window is built but not shown.
    options.show = !shot;

    // A picture is taken without showing a window: no one could answer a box.
    QtUiServices::SetHeadless(shot);
    CLadderApp ladderApp;
    if (!ladderApp.InitInstance(options))
        return 1;
    CMainFrame* frame = ladderApp.MainFrame();
    // Stale temporaries are removed only after InitInstance has succeeded.
    RemoveStaleTemporaries();
    if (scaleIndex >= 0)
        korvex::View().scaleIndex = scaleIndex;

    // Settings changed for this run only, put back at the end so the options
    // do not change the user's settings file.
    const std::string savedDevice = korvex::Settings().device;
    const bool savedPageOnlySelect = korvex::Settings().updatePageOnlySelect;
    std::shared_ptr<korvex::UiServices> previousServices;
    if (goOnline) {
        // The empty-password services and the updatePageOnlySelect change are made only for
        // --online, and both are put back after the event loop.
        previousServices = korvex::SetServices(std::make_shared<ScreenshotServices>());
        korvex::Settings().updatePageOnlySelect = false;
    }
    // The file lives in main's scope, so it still exists while the simulator reads it and while
    // the lambda below, which captures by reference, runs.
    QTemporaryFile programFile;
    const QString inputsFile = parser.value(inputs);
    // A zero-delay timer defers this until QApplication::exec has started the event loop.
    QTimer::singleShot(0, frame, [&] {
        // A run that ended without saving or closing may have left recovery
        // copies; a restored one takes the place of the project named here.
        if (!shot && CAutosave::OfferRecovery()) {
            frame->AdoptRestoredProject();
            return;
        }
        // A screenshot only looks: it takes no lock and asks nothing.
        if (!project.isEmpty() && shot && coreops::OpenProject(project.toStdU16String()))
            korvex::UiNotify(korvex::NotifyCode::ProjectReplaced);
        else if (!project.isEmpty() && !shot)
            frame->OpenFile(project);
        if (!useSimulator)
            return;
        QStringList extra;
        // --program and --run are passed only when going online and the file was written.
        // Otherwise the simulator starts without a program.
        if (goOnline && WriteProgram(programFile))
            extra << QStringLiteral("--program") << programFile.fileName() << QStringLiteral("--run");
        if (!inputsFile.isEmpty())
            extra << QStringLiteral("--inputs") << inputsFile;
        // The extra arguments are set before UseSimulator is called.
        frame->Simulator()->SetExtraArguments(extra);
        // Going online starts only if UseSimulator returns true.
        if (frame->UseSimulator() && goOnline)
            coreops::StartOnline();
    });

    // The screenshot is set up before exec, so it proceeds inside the event loop.
    if (shot)
        StartScreenshot(frame, {parser.value(screenshot), parser.value(pane), parser.value(dialog), goOnline});
    int rc = QApplication::exec();
    if (goOnline) {
        // Log off before the end, as closing the window would.
        coreops::GoOffline();
        QElapsedTimer wait;
        wait.start();
        while (!korvex::IsLinkIdle() && wait.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // The page setting and the previous services are restored only in the --online case, which
        // is the only case that changed them.
        korvex::Settings().updatePageOnlySelect = savedPageOnlySelect;
        korvex::SetServices(previousServices);
    }
    // The device is restored whenever --simulator was given, since the simulator run changes the
    // link's device.
    if (useSimulator)
        korvex::Settings().device = savedDevice;
    // ExitInstance runs before the return code is adjusted, whatever exec returned.
    ladderApp.ExitInstance();
    // The picture is written even so, but the run tells that a box reported a failure.
    if (rc == 0 && shot && QtUiServices::HeadlessFailures() > 0)
        rc = 1;
    return rc;
}
