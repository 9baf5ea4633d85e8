// The documentation printed through a real print system: a CUPS server of
// the test's own (its own configuration, spool and socket under a scratch
// folder, no network port, nothing of the machine's print service) with a
// cups-pdf queue. QPrinter sends the documentation to that queue without a
// dialog; the PDF the queue writes is read back with the poppler tools.
// Skipped, saying why, where no such server can be started.

#include <pwd.h>
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "core/common/paths.h"
#include "core/session/project_operations.h"
#include "ladder_fixture.h"
#include "support/test_support.h"
#include "support/ui_test_main.h"
#include "ui/render/documentation.h"
#include "ui_fixture.h"

using namespace uitest;
using namespace laddertest;

namespace {

const QString kQueue = QStringLiteral("KorvexTestPDF");

QString Tool(const char* name)
{
    QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(QString::fromLatin1(name),
                                               {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return found;
}

bool WriteFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

}  // namespace

class PrintQueueTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_{QStringLiteral("/tmp/korvex-cups-XXXXXX")};
    QProcess cupsd_;
    QString why_;  // why no server runs

    QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    bool Admin(const QStringList& args)
    {
        QProcess p;
        p.start(Tool("lpadmin"), args);
        return p.waitForFinished(60000) && p.exitCode() == 0;
    }

    bool StartServer()
    {
        const QString cupsd = Tool("cupsd");
        if (cupsd.isEmpty() || Tool("lpadmin").isEmpty())
            return why_ = QStringLiteral("CUPS is not installed (scripts/setup installs cups)"), false;
        if (!QFileInfo::exists(QStringLiteral("/usr/lib/cups/backend/cups-pdf")))
            return why_ = QStringLiteral("the cups-pdf printer is not installed (scripts/setup installs it)"), false;
        if (geteuid() != 0)
            return why_ = QStringLiteral("the cups-pdf backend runs only under a CUPS server started as root"), false;
        if (!dir_.isValid())
            return why_ = QStringLiteral("no scratch folder"), false;
        // cupsd drops to the lp user for filters: the folders must let it through.
        QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                               QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                               QFileDevice::ExeGroup);
        for (const char* d : {"root", "spool", "cache", "state", "log", "tmp"}) QDir().mkpath(Path(d));
        QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("1777"), Path("tmp")});
        const QByteArray socket = Path("cups.sock").toUtf8();
        bool written =
            WriteFile(Path("root/cupsd.conf"), "Listen " + socket +
                                                   "\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                                                   "DefaultAuthType None\n<Location />\n  Order allow,deny\n"
                                                   "  Allow all\n</Location>\n<Policy default>\n  <Limit All>\n"
                                                   "    Order deny,allow\n  </Limit>\n</Policy>\n");
        const QByteArray root = dir_.path().toUtf8();
        written =
            written && WriteFile(Path("root/cups-files.conf"),
                                 "ServerRoot " + root + "/root\nRequestRoot " + root + "/spool\nTempDir " + root +
                                     "/tmp\nCacheDir " + root + "/cache\nStateDir " + root + "/state\nAccessLog " +
                                     root + "/log/access_log\nErrorLog " + root + "/log/error_log\nPageLog " + root +
                                     "/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                                     "Sandboxing Relaxed\nUser lp\nGroup lp\nSystemGroup lpadmin\n");
        if (!written)
            return why_ = QStringLiteral("cannot write the server's configuration"), false;
        // Every CUPS client of this process (Qt's printing included) talks to our server.
        qputenv("CUPS_SERVER", socket);
        cupsd_.setProcessChannelMode(QProcess::MergedChannels);
        cupsd_.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), Path("root/cupsd.conf"), QStringLiteral("-s"),
                             Path("root/cups-files.conf")});
        if (!cupsd_.waitForStarted(30000))
            return why_ = QStringLiteral("cupsd does not start"), false;
        QElapsedTimer t;
        t.start();
        while (!QFileInfo::exists(Path("cups.sock")) && t.elapsed() < 60000 && cupsd_.state() == QProcess::Running)
            QTest::qWait(100);
        if (!QFileInfo::exists(Path("cups.sock")))
            return why_ = QStringLiteral("cupsd did not open its socket: ") + QString::fromLocal8Bit(cupsd_.readAll()),
                   false;
        const QString ppd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd");
        QStringList args{QStringLiteral("-p"), kQueue, QStringLiteral("-v"), QStringLiteral("cups-pdf:/"),
                         QStringLiteral("-E")};
        if (QFileInfo::exists(ppd))
            args << QStringLiteral("-P") << ppd;
        if (!Admin(args))
            return why_ = QStringLiteral("lpadmin cannot add the cups-pdf queue"), false;
        return true;
    }

private slots:
    void initTestCase()
    {
        IsolateSettings();
        render::CreateLadderResources();
        if (Tool("pdftotext").isEmpty() || Tool("pdfinfo").isEmpty())
            QSKIP("poppler-utils are not installed (scripts/setup installs them)");
        if (!StartServer())
            QSKIP(qPrintable(QStringLiteral("no private CUPS server: ") + why_));
    }

    void cleanupTestCase()
    {
        if (cupsd_.state() == QProcess::Running) {
            cupsd_.terminate();
            if (!cupsd_.waitForFinished(30000))
                cupsd_.kill();
        }
    }

    void documentationThroughTheQueue()
    {
        // The queue is there for Qt's printing, as the print dialog would list it.
        QVERIFY2(QPrinterInfo::availablePrinterNames().contains(kQueue),
                 qPrintable(QPrinterInfo::availablePrinterNames().join(',')));

        FreshProject();
        const QString example =
            QString::fromStdString(korvex::ExecutableDir()) + QStringLiteral("/examples/conveyor.fpp");
        QVERIFY(korvex::OpenProject(example.toStdU16String()));
        QString error;
        std::optional<render::Documentation> doc = render::Documentation::Build(&error);
        QVERIFY2(doc, qPrintable(error));

        // cups-pdf writes into the PDF folder of the job's owner, named after the job.
        const passwd* user = getpwuid(geteuid());
        QVERIFY(user);
        const QDir out(QString::fromLocal8Bit(user->pw_dir) + QStringLiteral("/PDF"));
        const QString job = QStringLiteral("KorvexDoc%1x%2").arg(getpid()).arg(QDateTime::currentMSecsSinceEpoch());

        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(kQueue);
        QVERIFY(printer.isValid());
        QCOMPARE(printer.outputFormat(), QPrinter::NativeFormat);
        printer.setDocName(job);
        render::UsePaper(printer, {QPageSize::A4});
        QCOMPARE(doc->Print(printer), doc->pageCount());

        // The queue has done the job once a whole PDF of that name is there.
        QString written;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 180000) {
            const QStringList found = out.entryList({job + QStringLiteral("*.pdf")}, QDir::Files);
            if (!found.isEmpty()) {
                QProcess info;
                info.start(Tool("pdfinfo"), {out.filePath(found.first())});
                if (info.waitForFinished(30000) && info.exitCode() == 0) {
                    written = out.filePath(found.first());
                    break;
                }
            }
            QTest::qWait(250);
        }
        QString log;
        if (written.isEmpty()) {
            QFile f(Path("log/error_log"));
            if (f.open(QIODevice::ReadOnly))
                log = QString::fromLocal8Bit(f.readAll().right(3000));
        }
        QVERIFY2(!written.isEmpty(),
                 qPrintable(QStringLiteral("no PDF from the queue in %1\n%2").arg(out.path(), log)));

        // The queue's PDF comes from PostScript (cups-pdf takes nothing else),
        // which keeps the drawing but not the text's character codes: the
        // pages are checked by their count, their ink and their kind.
        auto run = [](const char* tool, const QStringList& args) {
            QProcess p;
            p.start(Tool(tool), args);
            p.waitForFinished(60000);
            return QString::fromUtf8(p.readAllStandardOutput());
        };
        const QString info = run("pdfinfo", {written});
        const QRegularExpressionMatch count = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        QVERIFY2(count.hasMatch(), qPrintable(info));
        QCOMPARE(count.captured(1).toInt(), doc->pageCount());
        // Lines and glyphs, no pictures: the ladder reached the queue drawn.
        QCOMPARE(
            run("pdfimages", {QStringLiteral("-list"), written}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(),
            2);
        QVERIFY(run("pdffonts", {written}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() > 2);
        // Every page printed something: its title block at least, the ladder page most of all.
        run("pdftoppm", {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"), written, Path("page")});
        std::vector<double> ink;
        for (const QFileInfo& png :
             QDir(dir_.path()).entryInfoList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name)) {
            const QImage page = QImage(png.filePath()).convertToFormat(QImage::Format_Grayscale8);
            long dark = 0;
            for (int y = 0; y < page.height(); ++y)
                for (int x = 0; x < page.width(); ++x)
                    dark += qGray(page.pixel(x, y)) < 250;  // the ladder's cell fill counts too
            ink.push_back(double(dark) / (page.width() * page.height()));
        }
        QFile::remove(written);
        QCOMPARE(int(ink.size()), doc->pageCount());
        for (size_t k = 0; k < ink.size(); ++k)
            QVERIFY2(ink[k] > 0.003, qPrintable(QStringLiteral("page %1 is blank").arg(k + 1)));
        const int ladder = doc->LadderPageOf(0);
        QVERIFY(ladder > 0);
        QVERIFY2(ink[size_t(ladder - 1)] > 2 * ink[1],
                 qPrintable(QStringLiteral("ink of the contents %1, of the ladder page %2")
                                .arg(ink[1])
                                .arg(ink[size_t(ladder - 1)])));
    }
};

KORVEX_UI_TEST(PrintQueueTest, "print_queue_test")
#include "print_queue_test.moc"
