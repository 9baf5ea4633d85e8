// The desktop program.

#include <QApplication>
#include <QCommandLineParser>
#include <QPixmap>
#include <QTimer>
#include <cstdio>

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
    parser.addOption(screenshot);
    parser.process(app);

    CLadderApp ladderApp;
    if (!ladderApp.InitInstance())
        return 1;

    int rc = 0;
    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        QTimer::singleShot(300, [&] {
            QPixmap shot = ladderApp.MainFrame()->grab();
            if (!shot.save(file, "PNG")) {
                std::fprintf(stderr, "korvex: cannot write %s\n", qPrintable(file));
                QApplication::exit(1);
            } else {
                QApplication::exit(0);
            }
        });
    }
    rc = QApplication::exec();
    ladderApp.ExitInstance();
    return rc;
}
