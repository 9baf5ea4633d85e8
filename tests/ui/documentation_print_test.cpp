// The project documentation and the printed page's frame: the example's
// documentation written by `korvex --print-pdf --documentation` and read
// back with the poppler tools (every page framed and numbered, the contents
// pointing at the sections, a cross-reference entry per use with the page
// it is printed on, the ladder as text and lines, no pictures), tables
// breaking across pages, cancelling, and the File menu commands.

#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <climits>
#include <map>
#include <set>

#include "core/common/paths.h"
#include "core/edit/usage.h"
#include "core/iomap/map_image.h"
#include "core/iomap/map_operations.h"
#include "core/settings/module_catalogue.h"
#include "core/project/comment_edits.h"
#include "core/session/project_operations.h"
#include "ladder_fixture.h"
#include "support/test_support.h"
#include "support/ui_test_main.h"
#include "ui/base/command_ids.h"
#include "ui/panes/ladder/ladder_code_frm.h"
#include "ui/render/documentation.h"
#include "ui_fixture.h"

using namespace uitest;
using namespace laddertest;

namespace {

QString Tool(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

QString Run(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(240000))
        return QStringLiteral("timed out");
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

QStringList PageTexts(const QString& pdf)
{
    QStringList pages =
        Run(Tool("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Lines of `pdfimages -list` after its two header lines: one per picture.
QStringList Pictures(const QString& pdf)
{
    QStringList lines =
        Run(Tool("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.mid(2);
}

// The PDF's bookmarks in order, nested ones included, as (page, title).
QList<std::pair<int, QString>> Outline(const QString& pdf)
{
    const QString xml = Run(Tool("pdftohtml"), {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-q"),
                                               QStringLiteral("-stdout"), pdf});
    QList<std::pair<int, QString>> items;
    static const QRegularExpression item(QStringLiteral("<item page=\"(\\d+)\">([^<]*)</item>"));
    for (auto it = item.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        items.push_back({m.captured(1).toInt(), m.captured(2)});
    }
    return items;
}

QString Example(const char* name)
{
    return QString::fromStdString(korvex::ExecutableDir()) + QStringLiteral("/examples/") + QString::fromLatin1(name);
}

QString Korvex()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/korvex");
}

CFormLadderCodeCtrl* LadderView(Frame& f)
{
    return static_cast<CFormLadderCodeFrm*>(f->Form(PaneId::Ladder))->View();
}

}  // namespace

class DocumentationPrintTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        IsolateSettings();
        render::CreateLadderResources();
        if (Tool("pdftotext").isEmpty() || Tool("pdfimages").isEmpty() || Tool("pdftohtml").isEmpty())
            QSKIP("poppler-utils are not installed (scripts/setup installs them)");
    }

    // The example's documentation from the command line, read back.
    void exampleDocumentation()
    {
        if (!QFile::exists(Korvex()))
            QSKIP("korvex is not built beside the tests");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
        int code = -1;
        const QString output = Run(
            Korvex(), {QStringLiteral("--print-pdf"), pdf, QStringLiteral("--documentation"), Example("conveyor.fpp")},
            &code);
        QVERIFY2(code == 0, qPrintable(output));
        const QStringList pages = PageTexts(pdf);
        const int count = int(pages.size());
        QVERIFY2(count >= 7, qPrintable(QString::number(count)));

        // Every page: the project's name and its number among all.
        for (int k = 0; k < count; ++k) {
            QVERIFY2(pages[k].contains(QStringLiteral("conveyor")), qPrintable(pages[k]));
            QVERIFY2(pages[k].contains(QStringLiteral("Page %1 of %2").arg(k + 1).arg(count)), qPrintable(pages[k]));
            QVERIFY2(pages[k].contains(QStringLiteral("Last saved")), qPrintable(pages[k]));
        }
        // The cover: what the project is and holds.
        QVERIFY(pages[0].contains(QStringLiteral("Project Documentation")));
        QVERIFY(pages[0].contains(QStringLiteral("conveyor.fpp")));
        QVERIFY(pages[0].contains(QStringLiteral("Holding registers (4x)")));
        QVERIFY(QRegularExpression(QStringLiteral("Networks\\s+\\d+")).match(pages[0]).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("Port 1\\s+\\d+ bit/s")).match(pages[0]).hasMatch());

        // The contents name each section with the page it starts on.
        const QString contents = pages[1];
        const std::pair<const char*, const char*> sections[] = {{"I/O Map", "Drop"},
                                                                {"Ladder Program", "NETWORK 0"},
                                                                {"Cross-Reference", "Used on page"},
                                                                {"Reference Comments", "Description"},
                                                                {"Status Pages", "Format"}};
        std::map<QString, int> start;
        int previous = 2;
        for (auto [title, mark] : sections) {
            const QRegularExpressionMatch m =
                QRegularExpression(QRegularExpression::escape(QString::fromLatin1(title)) +
                                   QStringLiteral("[ .]*(\\d+)"))
                    .match(contents);
            QVERIFY2(m.hasMatch(), qPrintable(QString::fromLatin1(title) + QStringLiteral(" in ") + contents));
            const int page = m.captured(1).toInt();
            QVERIFY2(page > previous && page <= count, title);
            QVERIFY2(pages[page - 1].contains(QString::fromLatin1(mark)), qPrintable(pages[page - 1]));
            start[QString::fromLatin1(title)] = previous = page;
        }

        // The I/O map numbers drops, racks and slots as the window does, from 0.
        const QString io = pages[start[QStringLiteral("I/O Map")] - 1];
        QVERIFY2(QRegularExpression(QStringLiteral("\\n\\s*0\\s+0\\s+0\\s+KX-DI816\\s")).match(io).hasMatch(), qPrintable(io));
        QVERIFY2(QRegularExpression(QStringLiteral("\\n\\s*0\\s+0\\s+1\\s+KX-DO816T\\s")).match(io).hasMatch(), qPrintable(io));

        // The ladder pages are drawn, not pictured: no image anywhere, and the
        // first ladder page carries its networks' text.
        QCOMPARE(Pictures(pdf), QStringList());
        const int ladder = start[QStringLiteral("Ladder Program")];
        for (const char* text : {"NETWORK 0", "10001", "Start"})
            QVERIFY2(pages[ladder - 1].contains(QString::fromLatin1(text)), text);

        // The bookmarks, as a viewer reads them: every section at the page the
        // contents give it, and under the ladder program each network at a
        // ladder page that shows it, with its comment's first line.
        const QList<std::pair<int, QString>> outline = Outline(pdf);
        QVERIFY2(!outline.isEmpty(), "the PDF has no bookmarks");
        QCOMPARE(outline.front(), std::make_pair(1, QStringLiteral("Cover")));
        QCOMPARE(outline.at(1), std::make_pair(2, QStringLiteral("Contents")));
        for (const auto& [title, page] : start)
            QVERIFY2(outline.contains(std::make_pair(page, title)), qPrintable(title));
        int networks = 0;
        for (const auto& [page, title] : outline) {
            if (!title.startsWith(QStringLiteral("NETWORK ")))
                continue;
            QVERIFY2(page >= ladder && page < start[QStringLiteral("Cross-Reference")], qPrintable(title));
            QVERIFY2(pages[page - 1].contains(title.section(QStringLiteral("  "), 0, 0)), qPrintable(title));
            ++networks;
        }
        QCOMPARE(networks, 4);
        QVERIFY(outline.contains(
            std::make_pair(ladder, QStringLiteral("NETWORK 0  Conveyor motor: start and stop push buttons with seal-in"))));

        // The cross-reference: every use of every reference of the example,
        // with its location and the page that shows that network.
        FreshProject();
        QVERIFY(korvex::OpenProject(Example("conveyor.fpp").toStdU16String()));
        korvex::UsageIndex usage;
        korvex::BuildUsageIndex(usage, korvex::Project());
        QVERIFY(!usage.empty());
        QString table;
        for (int k = start[QStringLiteral("Cross-Reference")]; k < start[QStringLiteral("Reference Comments")]; ++k)
            table += pages[k - 1];
        int references = 0;
        for (const auto& [key, e] : usage) {
            if (e.referenceText[0] == u'#')
                continue;  // a constant, not a reference
            ++references;
            const std::optional<korvex::LadderLocation> at = korvex::ParseLocationText(e.locationText);
            QVERIFY(at);
            const int n = int(korvex::LocationNetwork(*at));
            const QString where =
                QStringLiteral("NETWORK %1 X %2 Y %3").arg(n).arg(korvex::LocationX(*at)).arg(korvex::LocationY(*at));
            const QRegularExpressionMatch m =
                QRegularExpression(QRegularExpression::escape(where) + QStringLiteral("\\s+(\\d+)")).match(table);
            QVERIFY2(m.hasMatch(), qPrintable(where));
            const int page = m.captured(1).toInt();
            QVERIFY(page >= ladder && page < start[QStringLiteral("Cross-Reference")]);
            QVERIFY2(QRegularExpression(QStringLiteral("NETWORK %1\\b(?! -)").arg(n)).match(pages[page - 1]).hasMatch(),
                     qPrintable(where + QStringLiteral(" on page %1").arg(page)));
            QVERIFY2(table.contains(QString::fromStdU16String(e.referenceText)),
                     qPrintable(QString::fromStdU16String(e.referenceText)));
        }
        QVERIFY(references > 10);
        QVERIFY(!table.contains(QStringLiteral("#30")));
        // The comment of a reference stands beside it.
        QVERIFY(QRegularExpression(QStringLiteral("10001\\s+Start")).match(table).hasMatch());
    }

    // The I/O map lists each module at the drop, rack and slot the window
    // shows it at, counted from 0, with its description whole over as many
    // lines as it takes.
    void ioMapAsTheWindowShowsIt()
    {
        FreshProject();
        korvex::LoadModuleCatalogue();
        // Two drops of four racks of eight slots.
        korvex::MapImage map = korvex::EmptyMap();
        for (int d = 0; d < 2; ++d) {
            map[korvex::DropIndex(d)] = 4;
            for (int r = 0; r < 4; ++r) map[korvex::RackIndex(d, r)] = 8;
        }
        korvex::Project().userMap = map;
        korvex::ReloadMapEditor();
        // 16 inputs, an Ethernet port and 32 outputs, the last two
        // with two of the catalogue's longest descriptions.
        const std::tuple<int, int, int, int> placed[] = {{0, 0, 0, 208}, {0, 1, 2, 241}, {1, 0, 1, 212}};
        for (auto [d, r, s, id] : placed)
            QVERIFY2(korvex::PlaceModule(d, r, s, id), qPrintable(QStringLiteral("%1 at %2 %3 %4").arg(id).arg(d).arg(r).arg(s)));

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("io.pdf"));
        QString error;
        QVERIFY2(render::ExportDocumentationPdf(pdf, &error, {}, nullptr, {QPageSize::A4}) > 0, qPrintable(error));
        // The text as drawn, cell by cell, with its ligatures taken apart.
        const QString raw = Run(Tool("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-f"), QStringLiteral("3"),
                                                    QStringLiteral("-l"), QStringLiteral("3"), pdf, QStringLiteral("-")})
                                .normalized(QString::NormalizationForm_KC);
        QVERIFY2(raw.contains(QStringLiteral("I/O Map")), qPrintable(raw));
        const QString flat = raw.simplified();
        for (auto [d, r, s, id] : placed) {
            const korvex::ModuleRecord* m = korvex::Modules().Find(id);
            QVERIFY(m);
            const QString row = QStringLiteral("%1 %2 %3 %4 ").arg(d).arg(r).arg(s).arg(QString::fromStdU16String(m->name));
            QVERIFY2(flat.contains(row + QString::fromStdU16String(m->description).simplified()),
                     qPrintable(row + QStringLiteral("in ") + flat));
        }
        QVERIFY2(!raw.contains(QChar(0x2026)), qPrintable(raw));
    }

    // The Chinese documentation: the same frame in the other language.
    void chineseFrame()
    {
        if (!QFile::exists(Korvex()))
            QSKIP("korvex is not built beside the tests");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("zh.pdf"));
        int code = -1;
        const QString output = Run(Korvex(),
                                   {QStringLiteral("--print-pdf"), pdf, QStringLiteral("--documentation"),
                                    QStringLiteral("--language"), QStringLiteral("zh"), Example("conveyor_zh.fpp")},
                                   &code);
        QVERIFY2(code == 0, qPrintable(output));
        const QStringList pages = PageTexts(pdf);
        QVERIFY(pages.size() >= 7);
        for (int k = 0; k < pages.size(); ++k)
            QVERIFY2(pages[k].contains(QStringLiteral("第 %1 页，共 %2 页").arg(k + 1).arg(pages.size())),
                     qPrintable(pages[k]));
        QVERIFY(pages[1].contains(QStringLiteral("交叉参考")));
    }

    // A table longer than a page goes on over the next ones, its header
    // repeated on each, no row lost or doubled.
    void longTablesBreakWithTheirHeader()
    {
        FreshProject();
        for (int i = 1; i <= 150; ++i) {
            const QString ref = QStringLiteral("4%1").arg(i, 4, 10, QLatin1Char('0'));
            korvex::Project().referenceComments[ref.toStdU16String()] = {
                QStringLiteral("Comment %1").arg(i).toStdU16String(), u"text"};
        }
        QString error;
        std::optional<render::Documentation> doc = render::Documentation::Build(&error);
        QVERIFY2(doc, qPrintable(error));
        const auto& sections = doc->sections();
        const auto comments = std::find_if(sections.begin(), sections.end(), [](const auto& s) {
            return s.title == QStringLiteral("Reference Comments");
        });
        QVERIFY(comments != sections.end());
        QCOMPARE(comments->pageCount, 3);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        render::UsePaper(printer, {QPageSize::A4});
        QCOMPARE(doc->Print(printer), doc->pageCount());
        const QStringList pages = PageTexts(pdf);
        QCOMPARE(int(pages.size()), doc->pageCount());
        std::map<int, int> seen;
        for (int k = comments->firstPage; k < comments->firstPage + comments->pageCount; ++k) {
            const QString& page = pages[k - 1];
            QVERIFY2(QRegularExpression(QStringLiteral("Reference\\s+Comment\\s+Description")).match(page).hasMatch(),
                     qPrintable(page));
            QCOMPARE(page.contains(QStringLiteral("(continued)")), k > comments->firstPage);
            for (auto it = QRegularExpression(QStringLiteral("Comment (\\d+)")).globalMatch(page); it.hasNext();)
                ++seen[it.next().captured(1).toInt()];
        }
        QCOMPARE(int(seen.size()), 150);
        for (const auto& [n, times] : seen) QVERIFY2(times == 1, qPrintable(QString::number(n)));
    }

    // The progress function hears of every page and can stop the job.
    void progressAndCancel()
    {
        FreshProject();
        QString error;
        std::optional<render::Documentation> doc = render::Documentation::Build(&error);
        QVERIFY(doc);
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("p.pdf")));
        render::UsePaper(printer, {QPageSize::A4});
        std::vector<std::pair<int, int>> calls;
        bool cancelled = true;
        QCOMPARE(doc->Print(
                     printer,
                     [&](int done, int total) {
                         calls.emplace_back(done, total);
                         return true;
                     },
                     &cancelled),
                 doc->pageCount());
        QVERIFY(!cancelled);
        QCOMPARE(int(calls.size()), doc->pageCount() + 1);
        QCOMPARE(calls.back(), std::make_pair(doc->pageCount(), doc->pageCount()));

        QPrinter second(QPrinter::HighResolution);
        second.setOutputFormat(QPrinter::PdfFormat);
        second.setOutputFileName(dir.filePath(QStringLiteral("c.pdf")));
        QCOMPARE(doc->Print(
                     second, [](int done, int) { return done < 2; }, &cancelled),
                 2);
        QVERIFY(cancelled);
    }

    // File > Print Documentation and Export Documentation PDF: the menu
    // holds them, the print dialog offers every page, the PDF has them all.
    void fileMenuCommands()
    {
        Frame f;
        FreshProject();
        f->resize(1280, 800);
        f->show();
        CFormLadderCodeCtrl* view = LadderView(f);
        korvex::UiNotify(korvex::NotifyCode::LadderReplaced);
        QStringList fileMenu;
        for (QAction* a : f->menuBar()->actions().first()->menu()->actions()) fileMenu << a->text();
        QVERIFY2(fileMenu.contains(QStringLiteral("Print Documentation ...")), qPrintable(fileMenu.join('|')));
        QVERIFY(fileMenu.contains(QStringLiteral("Export Documentation PDF ...")));

        QString error;
        std::optional<render::Documentation> doc = render::Documentation::Build(&error);
        QVERIFY2(doc, qPrintable(error));
        const int pages = doc->pageCount();
        QTemporaryDir dir;
        int last = -1;
        view->printDialogs.progress = [&](QWidget*, const QString&) -> render::Documentation::Progress {
            return [&](int done, int) {
                last = done;
                return true;
            };
        };
        view->printDialogs.askPdfFile = [&](QWidget*) { return dir.filePath(QStringLiteral("menu")); };
        QVERIFY(f->UpdateCommand(cmd::ExportDocumentation).enabled);
        f->OnCommand(cmd::ExportDocumentation);
        QCOMPARE(int(PageTexts(dir.filePath(QStringLiteral("menu.pdf"))).size()), pages);
        QCOMPARE(last, pages);
        // The window's export has the bookmarks too.
        QCOMPARE(Outline(dir.filePath(QStringLiteral("menu.pdf"))).size() >= 7, true);

        // Printing asks the print dialog over all pages; a range prints those.
        int asked = 0, maxPage = 0;
        view->printDialogs.print.askPrinter = [&](QPrinter& printer, int, int max) {
            ++asked;
            maxPage = max;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(2, 3);
            return true;
        };
        f->OnCommand(cmd::PrintDocumentation);
        QCOMPARE(asked, 1);
        QCOMPARE(maxPage, pages);
        const QStringList printed = PageTexts(dir.filePath(QStringLiteral("printed.pdf")));
        QCOMPARE(int(printed.size()), 2);
        QVERIFY(printed[0].contains(QStringLiteral("Page 2 of %1").arg(pages)));

        // A cancelled export leaves no file behind.
        view->printDialogs.progress = [](QWidget*, const QString&) -> render::Documentation::Progress {
            return [](int done, int) { return done < 1; };
        };
        view->printDialogs.askPdfFile = [&](QWidget*) { return dir.filePath(QStringLiteral("cancelled.pdf")); };
        f->OnCommand(cmd::ExportDocumentation);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("cancelled.pdf"))));
        // Nor does it touch an earlier export of that name.
        const QString kept = dir.filePath(QStringLiteral("kept.pdf"));
        {
            QFile earlier(kept);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("an earlier export");
        }
        view->printDialogs.askPdfFile = [&](QWidget*) { return kept; };
        f->OnCommand(cmd::ExportDocumentation);
        QFile earlier(kept);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("an earlier export"));

        // A PDF that cannot be written says which, and leaves nothing.
        const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/ladder.pdf"));
        QCOMPARE(render::ExportLadderPdf(nowhere, -1, -1, &error), -1);
        QVERIFY2(error.contains(nowhere), qPrintable(error));
        QCOMPARE(render::ExportDocumentationPdf(nowhere, &error), -1);
        QVERIFY2(error.contains(nowhere), qPrintable(error));
        QVERIFY(!QFile::exists(nowhere));
    }
};

KORVEX_UI_TEST(DocumentationPrintTest, "documentation_print_test")
#include "documentation_print_test.moc"
