// Printing the ladder: page cuts of whole networks, the clicks that choose a
// selection, the printing object's ranges, the forced Smallest scale, the
// print commands of the view, and `korvex --print-pdf` checked with the
// poppler tools.

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <set>

#include "core/common/paths.h"
#include "core/session/project_operations.h"
#include "ladder_fixture.h"
#include "support/test_support.h"
#include "support/ui_test_main.h"
#include "ui/base/command_ids.h"
#include "ui/panes/ladder/ladder_code_frm.h"
#include "ui/render/ladder_pages.h"
#include "ui/render/ladder_printer.h"
#include "ui/render/page_frame.h"
#include "ui_fixture.h"

using namespace uitest;
using namespace laddertest;
using Breaks = std::vector<int32_t>;

// Lets the `Breaks` vector travel through QTest data columns. Without it, `addColumn<Breaks>` and
// `QFETCH(Breaks, ...)` in the page-cut and cache cases would not compile.
Q_DECLARE_METATYPE(Breaks)

namespace {

// Yields an empty array when the file cannot be opened, for example after a cancelled print. A
// page count taken from it is then 0 rather than an error.
QByteArray ReadAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Counts page objects by their `/Type /Page` key followed by a newline, return, slash, `>` or
// space. Requiring that delimiter keeps the page-tree nodes, written `/Type /Pages`, out of the
// count, because there an `s` follows.
int PdfPageCount(const QByteArray& pdf)
{
    return static_cast<int>(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page/") +
                            pdf.count("/Type /Page>") + pdf.count("/Type /Page "));
}

// Searches PATH for the tool and returns an empty string when it is absent. Every skip in this
// file tests for that empty string.
QString Tool(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// Expands to a bare `if` whose QSKIP returns from the calling test slot. It must therefore stand
// as a whole statement before anything the slot needs to undo.
#define NEED_PDFTOTEXT()              \
    if (Tool("pdftotext").isEmpty()) \
    QSKIP("pdftotext is not installed (scripts/setup installs poppler-utils)")

// The text of each page of a PDF, as pdftotext reads it.
QStringList PdfPageTexts(const QString& file, bool layout = false)
{
    // Runs pdftotext with `-` as the output so the text arrives on stdout. The pages come back
    // separated by form feeds.
    QProcess p;
    QStringList args;
    // `-layout` keeps the columns in place; without it pdftotext prints the text in reading order.
    if (layout)
        args << QStringLiteral("-layout");
    p.start(Tool("pdftotext"), args << file << QStringLiteral("-"));
    // A minute without an exit yields an empty list, which the callers' comparisons then report as
    // a mismatch.
    if (!p.waitForFinished(60000))
        return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    // The output ends with a form feed, so the last piece after splitting is blank and is dropped.
    // Example: three pages split into four pieces and are trimmed back to three.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The networks on each printed page, "first-last" (or one number), read from
// the page's text: the network headers the ladder draws and the title block
// naming them must agree.
QStringList PageNetworks(const QString& file)
{
    // Builds one entry per page, such as "0-1", "2" or "none". A page whose title block does not
    // name the same range gets " without its title" appended, so a plain QCOMPARE against ranges
    // fails and shows the page.
    QStringList result;
    // The negative lookahead refuses a match followed by " -". In a title such as "NETWORK 3 - 4"
    // the 3 is therefore not taken as a header, and the \b stops "NETWORK 12" from matching as 1.
    static const QRegularExpression header(QStringLiteral("NETWORK (\\d+)\\b(?! -)"));
    static const QRegularExpression title(QStringLiteral("NETWORK (\\d+)(?: - (\\d+))?"));
    for (const QString& page : PdfPageTexts(file)) {
        // Sentinels: a page without any header leaves hi at -1, and the range then reads "none".
        int lo = INT_MAX, hi = -1;
        for (auto it = header.globalMatch(page); it.hasNext();) {
            const int n = it.next().captured(1).toInt();
            lo = std::min(lo, n);
            hi = std::max(hi, n);
        }
        // Headers 3 and 4 give "3-4"; a lone header 2 gives "2".
        const QString range = hi < 0 ? QStringLiteral("none") : lo == hi ? QString::number(lo)
                                                                          : QStringLiteral("%1-%2").arg(lo).arg(hi);
        // The title the page must carry: "NETWORK 2" for one network, "NETWORK 3 - 4" for several.
        const QString named = lo == hi ? QStringLiteral("NETWORK %1").arg(lo)
                                       : QStringLiteral("NETWORK %1 - %2").arg(lo).arg(hi);
        result << (page.contains(named) ? range : range + QStringLiteral(" without its title"));
    }
    return result;
}

// A network using `rows` rows and carrying `comments` comment lines.
void Network(int n, int rows, int comments)
{
    // Placing the contact on row rows-1 is what makes the network span `rows` rows. Seven rows
    // give the 396 pixels at u = 18 that the cases below rely on.
    Element(n, 0, rows - 1, ElementKind::OpenContact, u"10001");
    // With no comments the network keeps its bare height; each comment line adds one unit of 18
    // pixels at Smallest.
    if (comments > 0) {
        std::u16string text;
        for (int k = 0; k < comments; ++k)
            text += (k ? u"\r\n" : u"") + std::u16string(u"line ") + static_cast<char16_t>(u'0' + k % 10);
        Comment(n, text.c_str());
    }
}

// Smallest scale (u = 18): 396, 576, 756, 396 and the closing 72 pixels,
// so the pages hold networks 0-1 (972), 2 (756) and 3-4 (468).
void ThreePageProgram()
{
    // Starts from an empty project. The four networks below are followed by the program's empty
    // closing network, which accounts for the fifth height of 72.
    FreshProject();
    // Seven rows with 0, 10, 20 and 0 comment lines give 22, 32, 42 and 22 units. At 18 pixels a
    // unit that is 396, 576, 756 and 396.
    Network(0, 7, 0);
    Network(1, 7, 10);
    Network(2, 7, 20);
    Network(3, 7, 0);
    // Clears any cursor selection so that printing and the selection marks start with nothing
    // chosen.
    korvex::Project().selection.Clear();
}

// A print dialog that answers with a PDF file and a range choice.
struct ScriptedDialog {
    // The range defaults to all pages; `from` and `to` matter only when the range is PageRange.
    explicit ScriptedDialog(QString file, QPrinter::PrintRange r = QPrinter::AllPages, int f = 0, int t = 0)
        : pdf(std::move(file)), range(r), from(f), to(t)
    {
    }
    QString pdf;
    QPrinter::PrintRange range;
    int from, to;
    // Setting this false makes askPrinter return false, which the printing code takes as a cancel.
    bool confirm = true;
    // `asked` counts dialog calls. minPage and maxPage keep the page span the printing code last
    // offered, for example 1 and 3 for the three-page program.
    int asked = 0, minPage = 0, maxPage = 0;
    // Collects every message passed to the notice seam, for example the refusal of a selection
    // print away from Smallest.
    QStringList notices;

    // The returned callbacks capture `this`, so the ScriptedDialog must outlive every command that
    // uses its seams. In each case here it lives on the test's stack.
    render::PrintSeams Seams()
    {
        render::PrintSeams s;
        // Records the offer before checking `confirm`, so a cancelled run still shows what was
        // offered.
        s.askPrinter = [this](QPrinter& printer, int min, int max) {
            ++asked;
            minPage = min;
            maxPage = max;
            if (!confirm)
                return false;
            // Turns the printer into a PDF writer aimed at the chosen file, so no real printer is
            // involved and the output can be read back.
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPrintRange(range);
            // setFromTo is called only for PageRange; the other ranges leave the printer's span
            // alone.
            if (range == QPrinter::PageRange)
                printer.setFromTo(from, to);
            return true;
        };
        // Notices are kept instead of shown, so no message box blocks the test.
        s.notice = [this](const QString& text) { notices << text; };
        return s;
    }
};

// Pixels of networks a page of this user's paper holds.
int DefaultPageHeight()
{
    // Goes from the locale's default paper to a page layout, then to that page in view pixels,
    // then to the height left for networks. The result is the page height the tests hand to
    // LadderPages when they cut pages as the print command would.
    return render::BodyHeightOf(render::PageInViewPixels(render::PaperLayout(render::DefaultPaper())));
}

// While one of these lives, every UI notification is recorded and not forwarded, because the sink
// does not call the previous one. The destructor puts the previous sink back.
struct NotifyRecorder {
    std::vector<korvex::NotifyCode> codes;
    korvex::UiNotifySink previous;
    NotifyRecorder()
    {
        // SetUiNotifySink returns the sink it replaces, and that sink is kept for the destructor.
        previous = korvex::SetUiNotifySink(
            [this](korvex::NotifyCode code, const korvex::NotifyArg&) { codes.push_back(code); });
    }
    ~NotifyRecorder() { korvex::SetUiNotifySink(previous); }
};

CFormLadderCodeCtrl* LadderView(Frame& f)
{
    // The cast assumes the ladder pane's form is a CFormLadderCodeFrm; View() then gives the
    // widget that paints and takes clicks.
    return static_cast<CFormLadderCodeFrm*>(f->Form(PaneId::Ladder))->View();
}

QString KorvexProgram()
{
    // The application is expected beside the test binary; the command-line cases skip when it is
    // not there.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/korvex");
}

// Runs `korvex` without a display, the locale variables replaced by
// `locale` (name=value each); its exit code, stderr in `errors`.
int RunKorvex(const QStringList& args, const QStringList& locale = {QStringLiteral("LC_ALL=C.UTF-8")},
              QString* errors = nullptr)
{
    // Runs the program as a child process with a copy of this process's environment, edited below.
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Dropping QT_QPA_PLATFORM and DISPLAY makes the child run without this test's display
    // settings. Dropping the three locale variables lets the `locale` list decide the default
    // paper alone, and an empty list leaves no locale set.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "LC_ALL", "LC_PAPER", "LANG"})
        env.remove(QString::fromLatin1(name));
    // Each entry splits at its first '=': "LANG=en_US.UTF-8" sets LANG to en_US.UTF-8, and any
    // later '=' stays in the value.
    for (const QString& setting : locale)
        env.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    run.setProcessEnvironment(env);
    run.start(KorvexProgram(), args);
    // Four minutes without an exit returns -1, a value the callers never expect, so a hang fails
    // the case.
    if (!run.waitForFinished(240000))
        return -1;
    // Standard error is read only when the caller asked for it; it becomes the failure message.
    if (errors)
        *errors = QString::fromUtf8(run.readAllStandardError());
    // A crash also returns -1, kept apart from the exit codes 0, 1 and 2 that the cases check.
    return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
}

// The size of every page of a PDF in points, as pdfinfo gives them.
QList<QSize> PageSizes(const QString& pdf)
{
    // `-f 1 -l 100000` makes pdfinfo print a size line for every page, not just the first.
    QProcess info;
    info.start(Tool("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                 QStringLiteral("100000"), pdf});
    if (!info.waitForFinished(60000))
        return {};
    QList<QSize> sizes;
    // Captures the width and height in points. Rounding turns A4's fractional size into 595 x 842.
    static const QRegularExpression size(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    for (auto it = size.globalMatch(QString::fromUtf8(info.readAllStandardOutput())); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        sizes << QSize(qRound(m.captured(1).toDouble()), qRound(m.captured(2).toDouble()));
    }
    return sizes;
}

// A program of 300 networks of 1 to 7 rows and 0 to 3 comment lines, each
// with a contact on its last row naming the network: 10001 for network 0 on.
QString LongProject(const QString& folder)
{
    // Builds 300 networks plus the closing empty one and saves them, giving the command-line cases
    // a program long enough to need many page cuts.
    FreshProject();
    for (int n = 0; n < 300; ++n) {
        // The height cycles through 1 to 7 rows: network 0 has 1 row, network 1 has 1+5=6 and
        // network 2 has 1+(10 mod 7)=4.
        const int rows = 1 + n * 5 % 7;
        // The reference is "1" followed by the network number plus one in four digits: "10001" for
        // network 0, "10300" for network 299. The printed page can then be searched for which
        // network a contact belongs to.
        const std::u16string reference = QStringLiteral("1%1").arg(n + 1, 4, 10, QLatin1Char('0')).toStdU16String();
        Element(n, 0, rows - 1, ElementKind::OpenContact, reference.c_str());
        // Comment lines cycle 0, 3, 2, 1: network 0 has none, network 1 has 3, network 2 has 2 and
        // network 3 has 1.
        if (const int comments = n * 3 % 4; comments > 0) {
            std::u16string text;
            for (int k = 0; k < comments; ++k) text += (k ? u"\r\n" : u"") + std::u16string(u"comment line");
            Comment(n, text.c_str());
        }
    }
    // Clears the selection so the saved project does not carry one from the editing above.
    korvex::Project().selection.Clear();
    const QString file = folder + QStringLiteral("/long.fpp");
    // Returns an empty string when saving fails; the caller verifies it is not empty.
    return korvex::SaveProject(file.toStdU16String()) ? file : QString();
}

}  // namespace

class LadderPrintTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every case. The settings are redirected first, and the ladder's drawing
    // resources are created before any page is measured or drawn.
    void initTestCase()
    {
        IsolateSettings();
        render::CreateLadderResources();
    }

    // Each row gives network heights, the first network, the end (one past the last), the page
    // height, and the expected page starts ending with `end`. n pages give n+1 entries.
    void pageBreaks_data()
    {
        QTest::addColumn<Breaks>("heights");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("pageHeight");
        QTest::addColumn<Breaks>("expected");
        // 500+500=1000 fits in 1098, adding the third would make 1500, so the second page starts
        // at network 2.
        QTest::newRow("three of 500") << Breaks{500, 500, 500} << 0 << 3 << 1098 << Breaks{0, 2, 3};
        // 600+400+98 is exactly 1098, so a page takes networks that fill it to the pixel; with 99
        // the last one moves.
        QTest::newRow("exactly 1098 share a page") << Breaks{600, 400, 98} << 0 << 3 << 1098 << Breaks{0, 3};
        QTest::newRow("one pixel more moves the last") << Breaks{600, 400, 99} << 0 << 3 << 1098 << Breaks{0, 2, 3};
        QTest::newRow("one page of 1098") << Breaks{1098, 1} << 0 << 2 << 1098 << Breaks{0, 1, 2};
        // Only networks 1 to 3 count: 500+500 fits, the third 500 starts page two at 3, and the
        // list ends at 4.
        QTest::newRow("from the middle") << Breaks{500, 500, 500, 500, 100} << 1 << 4 << 1098 << Breaks{1, 3, 4};
        QTest::newRow("a single network") << Breaks{72, 72, 72} << 2 << 3 << 1098 << Breaks{2, 3};
        // A network taller than the page (1200) gets a page of its own. Its neighbours do not
        // share that page, giving one page each.
        QTest::newRow("taller than a page stands alone")
            << Breaks{100, 1200, 100} << 0 << 3 << 1098 << Breaks{0, 1, 2, 3};
        QTest::newRow("taller than a page first") << Breaks{1099, 1099} << 0 << 2 << 1098 << Breaks{0, 1, 2};
        // An empty span gives the start alone, which is zero pages.
        QTest::newRow("no networks") << Breaks{} << 0 << 0 << 1098 << Breaks{0};
        // A4 portrait holds 1135 pixels, A4 landscape 478.
        QTest::newRow("A4 takes one more") << Breaks{600, 400, 135} << 0 << 3 << 1135 << Breaks{0, 3};
        // 400 fills most of 478 alone; 400+78=478 fits exactly on the next page.
        QTest::newRow("A4 landscape one a page") << Breaks{400, 400, 78} << 0 << 3 << 478 << Breaks{0, 1, 3};
    }
    // Runs one row of pageBreaks_data through the pure cutting function, with no project or
    // printer involved.
    void pageBreaks()
    {
        QFETCH(Breaks, heights);
        QFETCH(int, first);
        QFETCH(int, end);
        QFETCH(int, pageHeight);
        QFETCH(Breaks, expected);
        QCOMPARE(render::PageBreaks(heights, first, end, pageHeight), expected);
    }

    // Locales for the United States, Canada, Mexico and the Philippines expect Letter. All others,
    // including C, POSIX, a bare language and the empty string, expect A4.
    void paperOfLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("size");
        const int a4 = QPageSize::A4, letter = QPageSize::Letter;
        QTest::newRow("en_US.UTF-8") << "en_US.UTF-8" << letter;
        QTest::newRow("fr_CA") << "fr_CA" << letter;
        // The codeset and the modifier after the territory do not change the answer; MX still
        // gives Letter.
        QTest::newRow("es_MX with a modifier") << "es_MX.UTF-8@valencia" << letter;
        QTest::newRow("en_PH") << "en_PH.ISO-8859-1" << letter;
        QTest::newRow("en_GB") << "en_GB.UTF-8" << a4;
        QTest::newRow("de_DE") << "de_DE.UTF-8" << a4;
        QTest::newRow("zh_CN") << "zh_CN.UTF-8" << a4;
        QTest::newRow("C.UTF-8") << "C.UTF-8" << a4;
        QTest::newRow("POSIX") << "POSIX" << a4;
        QTest::newRow("a language alone") << "en" << a4;
        QTest::newRow("nothing") << "" << a4;
    }
    void paperOfLocale()
    {
        QFETCH(QString, locale);
        QFETCH(int, size);
        QCOMPARE(int(render::PaperSizeOfLocale(locale)), size);
    }

    // The paper follows the locale the C library takes it from: LC_ALL,
    // else LC_PAPER, else LANG.
    void defaultPaperFollowsTheLocale_data()
    {
        QTest::addColumn<QString>("lcAll");
        QTest::addColumn<QString>("lcPaper");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<int>("size");
        const int a4 = QPageSize::A4, letter = QPageSize::Letter;
        QTest::newRow("LANG alone") << "" << "" << "en_US.UTF-8" << letter;
        QTest::newRow("LC_PAPER over LANG") << "" << "de_DE.UTF-8" << "en_US.UTF-8" << a4;
        QTest::newRow("LC_PAPER Letter") << "" << "en_CA.UTF-8" << "de_DE.UTF-8" << letter;
        QTest::newRow("LC_ALL over both") << "C.UTF-8" << "en_US.UTF-8" << "en_US.UTF-8" << a4;
        QTest::newRow("LC_ALL Letter") << "es_MX.UTF-8" << "" << "de_DE.UTF-8" << letter;
        QTest::newRow("none set") << "" << "" << "" << a4;
    }
    void defaultPaperFollowsTheLocale()
    {
        QFETCH(QString, lcAll);
        QFETCH(QString, lcPaper);
        QFETCH(QString, lang);
        QFETCH(int, size);
        const char* names[] = {"LC_ALL", "LC_PAPER", "LANG"};
        const QString values[] = {lcAll, lcPaper, lang};
        // The three variables are saved so the process environment can be put back for the cases
        // that follow.
        QByteArray saved[3];
        bool had[3];
        for (int k = 0; k < 3; ++k) {
            had[k] = qEnvironmentVariableIsSet(names[k]);
            saved[k] = qgetenv(names[k]);
            // An empty value unsets the variable instead of setting it to an empty string, which
            // would count as set.
            if (values[k].isEmpty())
                qunsetenv(names[k]);
            else
                qputenv(names[k], values[k].toLocal8Bit());
        }
        const render::Paper paper = render::DefaultPaper();
        // The environment is restored before any QCOMPARE. A failing compare returns from the
        // slot, and would otherwise leave the altered locale for later cases.
        for (int k = 0; k < 3; ++k) {
            if (had[k])
                qputenv(names[k], saved[k]);
            else
                qunsetenv(names[k]);
        }
        QCOMPARE(int(paper.size), size);
        // The default paper is expected upright in every row.
        QCOMPARE(paper.orientation, QPageLayout::Portrait);
    }

    void paperNames()
    {
        // Names are matched without regard to case ("a4", "LETTER", "legal"). B5, the empty name
        // and "A4 " with a trailing space give no size.
        const std::pair<const char*, std::optional<QPageSize::PageSizeId>> cases[] = {
            {"A4", QPageSize::A4},         {"a4", QPageSize::A4},   {"A3", QPageSize::A3},
            {"Letter", QPageSize::Letter}, {"LETTER", QPageSize::Letter}, {"legal", QPageSize::Legal},
            {"B5", std::nullopt},          {"", std::nullopt},      {"A4 ", std::nullopt}};
        for (const auto& [name, size] : cases)
            QVERIFY2(render::PaperSizeNamed(QString::fromLatin1(name)) == size, name);
    }

    // Each paper in points, and the pixels of networks its page holds once
    // the ladder's 828 pixels fill the width between half-inch margins.
    void paperGeometry_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QSize>("points");
        QTest::addColumn<int>("body");
        QTest::newRow("A4") << int(QPageSize::A4) << false << QSize(595, 842) << 1135;
        QTest::newRow("A4 landscape") << int(QPageSize::A4) << true << QSize(842, 595) << 478;
        QTest::newRow("Letter") << int(QPageSize::Letter) << false << QSize(612, 792) << 1020;
        QTest::newRow("Letter landscape") << int(QPageSize::Letter) << true << QSize(792, 612) << 537;
        QTest::newRow("A3") << int(QPageSize::A3) << false << QSize(842, 1191) << 1119;
        QTest::newRow("Legal") << int(QPageSize::Legal) << false << QSize(612, 1008) << 1351;
        QTest::newRow("Legal landscape") << int(QPageSize::Legal) << true << QSize(1008, 612) << 393;
    }
    // Checks the paper two ways: the layout's full size in points, and the body height from the
    // layout matched against a high-resolution PDF printer set up through UsePaper.
    void paperGeometry()
    {
        QFETCH(int, size);
        QFETCH(bool, landscape);
        QFETCH(QSize, points);
        QFETCH(int, body);
        const render::Paper paper{static_cast<QPageSize::PageSizeId>(size),
                                  landscape ? QPageLayout::Landscape : QPageLayout::Portrait};
        const QPageLayout layout = render::PaperLayout(paper);
        QCOMPARE(layout.fullRect(QPageLayout::Point).size().toSize(), points);
        QCOMPARE(render::BodyHeightOf(render::PageInViewPixels(layout)), body);
        // A printer set up with the paper holds as much.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        render::UsePaper(printer, paper);
        QCOMPARE(render::BodyHeightOf(printer), body);
    }

    // With heights 100 and 200, the first pixel row of each network (y 0, 100, 300) and every
    // point outside the ladder belong to no network, and the count 2 stands for none. Only y 1-99
    // map to network 0 and y 101-299 to network 1.
    void clickNetworkIsStrict()
    {
        const Breaks heights{100, 200};
        const int count = 2;
        // y: the network recorded (count: none).
        const std::pair<int, int> cases[] = {{0, count}, {1, 0},       {99, 0},       {100, count}, {101, 1},
                                             {299, 1},   {300, count}, {5000, count}, {-1, count}};
        for (auto [y, want] : cases)
            QVERIFY2(render::NetworkStrictlyAt(heights, y) == want, qPrintable(QStringLiteral("y %1").arg(y)));
        // Printing later reads a mark that named no network as the network under it.
        QCOMPARE(render::NetworkHolding(heights, 100), 1);
        QCOMPARE(render::NetworkHolding(heights, 0), 0);
        QCOMPARE(render::NetworkHolding(heights, 5000), 1);
    }

    // CPrintLadder measures the networks and cuts pages when it is first asked, then keeps that
    // cache. A program change, a scale change or a reset discards it along with the selection
    // marks.
    void prepareCachesUntilTheLayoutChanges()
    {
        ThreePageProgram();
        render::CPrintLadder printing;
        printing.MarkSelectionStart(10, 400);  // ladder y 410: network 1
        // The five heights of ThreePageProgram at u = 18. 396+576 = 972 share page one, 756 takes
        // page two alone, and 396+72 = 468 share page three.
        QCOMPARE(printing.networkHeights(), (Breaks{396, 576, 756, 396, 72}));
        QCOMPARE(printing.pageBreaks(), (Breaks{0, 2, 3, 5}));
        QCOMPARE(printing.networkCount(), 5);
        QCOMPARE(printing.selectionStart(), 1);
        // Ladder y 396 is network 1's first pixel row, so the strict lookup records no network:
        // the count, 5.
        printing.MarkSelectionEnd(0, 396);  // the first pixel row of network 1
        QCOMPARE(printing.selectionEnd(), 5);
        // The cache is kept while nothing changes.
        printing.MarkSelectionEnd(0, 2000);
        QCOMPARE(printing.selectionStart(), 1);
        QCOMPARE(printing.selectionEnd(), 3);
        // A program change throws it away, marks included.
        Comment(3, u"one more line");
        printing.MarkSelectionEnd(0, 2000);
        // 396 plus one comment line of 18. The page cuts stay the same because 414+72 = 486 still
        // shares a page.
        QCOMPARE(printing.networkHeights()[3], 414);
        QCOMPARE(printing.pageBreaks(), (Breaks{0, 2, 3, 5}));
        QCOMPARE(printing.selectionStart(), 0);
        QCOMPARE(printing.selectionEnd(), 3);
        // So does a scale change (u = 20 at Smaller).
        korvex::View().scaleIndex = 1;
        printing.MarkSelectionStart(0, 0);
        QCOMPARE(printing.networkHeights()[0], 440);
        korvex::View().scaleIndex = 0;
        // And a reset.
        printing.ResetPrinting();
        QVERIFY(printing.pageBreaks().empty());
        QCOMPARE(printing.selectionStart(), 0);
        QCOMPARE(printing.networkCount(), 0);
    }

    // Page numbers count from 1 across the whole program's three pages; a span past the last page
    // stops at page 3.
    void pageRanges_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("networks");
        const int all = QPrinter::AllPages, pages = QPrinter::PageRange;
        QTest::newRow("all") << all << 0 << 0 << QStringList{"0-1", "2", "3-4"};
        QTest::newRow("2 to 3") << pages << 2 << 3 << QStringList{"2", "3-4"};
        QTest::newRow("1 to 1") << pages << 1 << 1 << QStringList{"0-1"};
        QTest::newRow("to beyond the last") << pages << 3 << 9 << QStringList{"3-4"};
    }
    // Each row prints the three-page program through the scripted dialog. The count PrintLadder
    // returns must equal the pages in the PDF, and the networks on each page must match the row.
    void pageRanges()
    {
        QFETCH(int, range);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, networks);
        NEED_PDFTOTEXT();
        ThreePageProgram();
        QTemporaryDir dir;
        ScriptedDialog dialog(dir.filePath(QStringLiteral("out.pdf")), static_cast<QPrinter::PrintRange>(range), from,
                              to);
        render::CPrintLadder printing;
        QCOMPARE(printing.PrintLadder(dialog.Seams()), int(networks.size()));
        // The dialog is offered the whole program, 1 to 3, whatever range is chosen afterwards.
        QCOMPARE(dialog.minPage, 1);
        QCOMPARE(dialog.maxPage, 3);
        const QByteArray pdf = ReadAll(dialog.pdf);
        QCOMPARE(PdfPageCount(pdf), int(networks.size()));
        QCOMPARE(PageNetworks(dialog.pdf), networks);
        // Every page numbered among the pages of the whole program.
        const QStringList texts = PdfPageTexts(dialog.pdf);
        // Page numbers keep their place in the whole program: printing pages 2 to 3 labels the
        // first sheet "Page 2 of 3". The `from` of 0 in the all-pages row counts as 1.
        for (int k = 0; k < texts.size(); ++k)
            QVERIFY2(texts[k].contains(QStringLiteral("Page %1 of 3").arg((from ? from : 1) + k)), qPrintable(texts[k]));
        // Printing ends with a reset.
        QVERIFY(printing.pageBreaks().empty());
    }

    // A selection prints its networks in program order, and pages are cut afresh from the
    // selection's first network rather than taken from the whole program's cuts.
    void selectionPrint()
    {
        NEED_PDFTOTEXT();
        ThreePageProgram();
        QTemporaryDir dir;
        ScriptedDialog dialog(dir.filePath(QStringLiteral("sel.pdf")), QPrinter::Selection);
        render::CPrintLadder printing;
        // Up in network 3, down in network 1: networks 1 to 3, cut afresh from network 1.
        printing.MarkSelectionStart(1300, 500);
        printing.MarkSelectionEnd(20, 400);
        QCOMPARE(printing.PrintLadder(dialog.Seams()), 3);
        QCOMPARE(PageNetworks(dialog.pdf), (QStringList{"1", "2", "3"}));

        // A mark on no network: the first pixel row of network 2 reads as network 2,
        // a point below the ladder as the last network.
        printing.MarkSelectionStart(972, 0);
        printing.MarkSelectionEnd(5000, 0);
        QCOMPARE(printing.selectionStart(), 5);
        QCOMPARE(printing.PrintLadder(dialog.Seams()), 2);
        QCOMPARE(PageNetworks(dialog.pdf), (QStringList{"2", "3-4"}));
        QVERIFY(dialog.notices.isEmpty());
    }

    // Away from Smallest, a selection print is refused with a notice and nothing is written, and
    // the view's scale is restored afterwards.
    void forcedScaleRefusesSelectionAndReturns()
    {
        NEED_PDFTOTEXT();
        ThreePageProgram();
        korvex::View().scaleIndex = 3;
        QTemporaryDir dir;
        ScriptedDialog dialog(dir.filePath(QStringLiteral("f.pdf")), QPrinter::Selection);
        render::CPrintLadder printing;
        {
            // The recorder lives only in this block, so the two scale notifications of the refused
            // print are captured and not passed on to the UI.
            NotifyRecorder notes;
            QCOMPARE(printing.PrintLadder(dialog.Seams()), 0);
            // To Smallest for the command, and back.
            QCOMPARE(notes.codes, (std::vector{korvex::NotifyCode::ScaleChanged, korvex::NotifyCode::ScaleChanged}));
        }
        // scaleIndex is read with load(), so it is an atomic. The refused command leaves it at 3.
        QCOMPARE(korvex::View().scaleIndex.load(), 3);
        QCOMPARE(dialog.notices, QStringList{QString::fromUtf16(u"请在“最小”模式下使用选择区域打印！")});
        QVERIFY(!QFile::exists(dialog.pdf));
        // The dialog still offered the pages of the Smallest scale.
        QCOMPARE(dialog.maxPage, 3);
        // At Smallest: no switch, and the selection prints.
        korvex::View().scaleIndex = 0;
        // Both marks at ladder y 10 fall inside network 0, so the selection is that network alone.
        printing.MarkSelectionStart(10, 0);
        printing.MarkSelectionEnd(10, 0);
        NotifyRecorder notes;
        QCOMPARE(printing.PrintLadder(dialog.Seams()), 1);
        QVERIFY(notes.codes.empty());
        QCOMPARE(PageNetworks(dialog.pdf), QStringList{"0"});
    }

    // Cancelling prints nothing, yet it still ends with the reset: the caches are empty and the
    // press mark at y 500 is gone.
    void cancelPrintsNothingAndResets()
    {
        ThreePageProgram();
        QTemporaryDir dir;
        ScriptedDialog dialog(dir.filePath(QStringLiteral("c.pdf")));
        dialog.confirm = false;
        render::CPrintLadder printing;
        printing.MarkSelectionStart(500, 0);
        QCOMPARE(printing.PrintLadder(dialog.Seams()), 0);
        QCOMPARE(dialog.asked, 1);
        QVERIFY(!QFile::exists(dialog.pdf));
        QVERIFY(printing.pageBreaks().empty());
        QCOMPARE(printing.selectionStart(), 0);
    }

    // A network taller than a page's body gets a sheet of its own and is drawn to fit it: neither
    // cut off at the bottom nor left short of the margin.
    void tallNetworkFitsItsSheet()
    {
        NEED_PDFTOTEXT();
        FreshProject();
        // Seven rows are 22 units; with 45 comment lines that makes 67 units, or 1206 pixels, more
        // than a page holds, so page 2 has only the empty closing network.
        Network(0, 7, 45);  // 18 x 67 = 1206 pixels
        korvex::Project().selection.Clear();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("tall.pdf"));
        QString error;
        // -1 and -1 ask for every network; the value returned is the number of pages written.
        QCOMPARE(render::ExportLadderPdf(file, -1, -1, &error), 2);
        QCOMPARE(PageNetworks(file), (QStringList{"0", "1"}));
        const QString pdftoppm = Tool("pdftoppm");
        if (pdftoppm.isEmpty())
            QSKIP("pdftoppm is not installed (scripts/setup installs poppler-utils)");
        // The whole network is on its sheet: the bottom margin is still paper.
        QProcess p;
        // Page 1 alone, rendered at 48 dpi, where the half-inch margin is 24 pixels.
        p.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("48"), QStringLiteral("-f"), QStringLiteral("1"),
                           QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), file,
                           dir.filePath(QStringLiteral("tall"))});
        QVERIFY(p.waitForFinished(30000));
        const QImage page(dir.filePath(QStringLiteral("tall-1.png")));
        QVERIFY(!page.isNull());
        const QRgb white = qRgb(255, 255, 255);
        // The row two pixels above the bottom edge must be white in every seventh column. OR-ing
        // in a full alpha byte makes the comparison independent of the alpha pdftoppm writes.
        for (int x = 0; x < page.width(); x += 7) QCOMPARE(page.pixel(x, page.height() - 2) | 0xFF000000u, white);
        // The band from 60 to 30 pixels above the bottom, inset 30 pixels at each side, lies above
        // the 24-pixel margin and must hold some ink. This shows the network was scaled down only
        // as far as needed to reach near the bottom.
        QVERIFY(Count(page, QRect(30, page.height() - 60, page.width() - 60, 30), white) < 30 * (page.width() - 60));
    }

    // Export takes an inclusive network range and refuses one that reaches past the last network.
    // It also prints at its own scale without touching the view's.
    void exportRangeIsChecked()
    {
        NEED_PDFTOTEXT();
        ThreePageProgram();
        QTemporaryDir dir;
        QString error;
        const QString file = dir.filePath(QStringLiteral("r.pdf"));
        // Networks 2 to 4 give two pages: 756 alone, then 396+72.
        QCOMPARE(render::ExportLadderPdf(file, 2, 4, &error), 2);
        QCOMPARE(PageNetworks(file), (QStringList{"2", "3-4"}));
        // The program has five networks, 0 to 4 including the closing one. Asking for 5 returns -1
        // and an error naming the valid span.
        QCOMPARE(render::ExportLadderPdf(file, 3, 5, &error), -1);
        QCOMPARE(error, QStringLiteral("The program has networks 0 to 4."));
        // The view's own scale is left alone by the export.
        korvex::View().scaleIndex = 4;
        // At view scale 4 the export still gives the three Smallest pages.
        QCOMPARE(render::ExportLadderPdf(file, -1, -1, &error), 3);
        QCOMPARE(korvex::View().scaleIndex.load(), 4);
    }

    void viewMarksAndPrintCommand()
    {
        Frame f;
        ThreePageProgram();
        f->resize(1280, 800);
        f->show();
        CFormLadderCodeCtrl* view = LadderView(f);
        korvex::UiNotify(korvex::NotifyCode::LadderReplaced);
        QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
        // Mouse positions are in viewport coordinates, so ladder y 396 is reached at 396 minus the
        // current scroll.
        const int scroll = view->VerticalPosition();
        // Press on network 1's first pixel row: strict, no network; release inside it.
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(300, 396 - scroll));
        // Pressing on network 1's first pixel row records no network, the count 5, just as
        // MarkSelectionStart does.
        QCOMPARE(view->Printing().selectionStart(), 5);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(300, 397 - scroll));
        QCOMPARE(view->Printing().selectionEnd(), 1);
        // A relayout forgets them.
        korvex::UiNotify(korvex::NotifyCode::ScaleChanged);
        QCOMPARE(view->Printing().selectionEnd(), 0);
        QVERIFY(view->Printing().pageBreaks().empty());

        // Print Ladder from the menu at a larger scale: the view goes to Smallest first.
        korvex::View().scaleIndex = 2;
        korvex::UiNotify(korvex::NotifyCode::ScaleChanged);
        QTemporaryDir dir;
        ScriptedDialog dialog(dir.filePath(QStringLiteral("v.pdf")));
        // Replacing the print seam lets the menu command run without a real dialog.
        view->printDialogs.print = dialog.Seams();
        QVERIFY(f->UpdateCommand(cmd::PrintLadder).enabled);
        f->OnCommand(cmd::PrintLadder);
        QCOMPARE(dialog.asked, 1);
        // The command switched the view to Smallest before offering pages: three pages, not the
        // count at scale 2.
        QCOMPARE(dialog.maxPage, 3);
        QCOMPARE(PdfPageCount(ReadAll(dialog.pdf)), 3);
        // And back to the scale the user chose.
        QCOMPARE(korvex::View().scaleIndex.load(), 2);
        // The step 22 matches u at index 2, on the run 18, 20, 22, 24 that the other cases show
        // for indices 0 to 3. The view is therefore laid out again at the user's scale.
        QCOMPARE(view->verticalScrollBar()->singleStep(), 22);
        korvex::View().scaleIndex = 0;
        korvex::UiNotify(korvex::NotifyCode::ScaleChanged);

        // Export PDF asks for the file and writes every page; a name without suffix gets ".pdf".
        view->printDialogs.askPdfFile = [&](QWidget*) { return dir.filePath(QStringLiteral("export")); };
        f->OnCommand(cmd::ExportPdf);
        QCOMPARE(PageNetworks(dir.filePath(QStringLiteral("export.pdf"))), (QStringList{"0-1", "2", "3-4"}));

        // The preview draws the same pages onto the printer it is handed.
        int previewPages = -1;
        // The preview seam hands over a printer and a paint function. Pointing the printer at a
        // PDF shows which pages the preview would draw.
        view->printDialogs.preview = [&](QWidget*, QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath(QStringLiteral("preview.pdf")));
            paint(printer);
            previewPages = PdfPageCount(ReadAll(dir.filePath(QStringLiteral("preview.pdf"))));
        };
        f->OnCommand(cmd::PrintPreview);
        QCOMPARE(previewPages, 3);

        // The three sit in the File menu, in the language of the run.
        QMenu* file = f->menuBar()->actions().first()->menu();
        QStringList texts;
        for (QAction* a : file->actions())
            texts << a->text();
        QVERIFY2(texts.contains(QStringLiteral("Print Ladder")) && texts.contains(QStringLiteral("Print Preview ...")) &&
                     texts.contains(QStringLiteral("Export PDF ...")),
                 qPrintable(texts.join(QLatin1Char('|'))));

        // Nothing prints while a worker runs.
        SetLink(true, false);
        QVERIFY(!f->UpdateCommand(cmd::PrintLadder).enabled);
        f->OnCommand(cmd::PrintLadder);
        QCOMPARE(dialog.asked, 1);
        SetLink(false, false);
    }

    // Networks inserted after the page cache was built (a click in the view
    // builds it) are printed, each on the page the fresh cut gives it.
    void printAfterInsertingNetworks()
    {
        // A click builds the page cache from the original four networks before any insertion.
        Frame f;
        ThreePageProgram();
        f->resize(1280, 800);
        f->show();
        CFormLadderCodeCtrl* view = LadderView(f);
        korvex::UiNotify(korvex::NotifyCode::LadderReplaced);
        QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(300, 40 - view->VerticalPosition()));
        QCOMPARE(view->Printing().pageBreaks(), (Breaks{0, 2, 3, 5}));

        // Three networks before network 1, each given a contact in row 6 (396 pixels).
        view->dialogs.element = [](QWidget*, int&, std::u16string& reference) {
            reference = u"10007";
            return true;
        };
        // Each pass inserts a network before network 1, then puts a contact on its row 6, making
        // it seven rows or 396 pixels. Three passes give eight networks counting the closing one.
        for (int k = 0; k < 3; ++k) {
            Cursor(1, 0, 0);
            f->OnCommand(cmd::Id(cmd::InsertNetwork));
            Cursor(1, 0, 6);
            QTest::keyClick(view, Qt::Key_A);
        }
        QCOMPARE(korvex::Project().networks.size(), size_t(8));
        QString error;
        // Cuts pages from the current program on this user's paper, as the print command is
        // expected to do.
        const std::optional<render::PageSet> fresh = render::LadderPages(-1, -1, DefaultPageHeight(), &error);
        QVERIFY(fresh);
        QCOMPARE(fresh->heights, (Breaks{396, 396, 396, 396, 576, 756, 396, 72}));
        // 396+396 = 792 and a third would make 1188, too much; 396+576 also exceeds a page; 576
        // and 756 stand alone; 756+396 = 1152 is too much; 396+72 share the last page. That gives
        // five pages on A4's 1135 or Letter's 1020 alike.
        QCOMPARE(fresh->breaks, (Breaks{0, 2, 4, 5, 6, 8}));

        QTemporaryDir dir;
        ScriptedDialog dialog(dir.filePath(QStringLiteral("inserted.pdf")));
        view->printDialogs.print = dialog.Seams();
        f->OnCommand(cmd::PrintLadder);
        // The dialog offers five pages, so printing cut the pages again instead of using the
        // three-page cache built by the click.
        QCOMPARE(dialog.maxPage, 5);
        const QByteArray pdf = ReadAll(dialog.pdf);
        QCOMPARE(PdfPageCount(pdf), 5);
        QCOMPARE(PageNetworks(dialog.pdf), (QStringList{"0-1", "2-3", "4", "5", "6-7"}));

        // A page range counts the new pages too: page 2 holds networks 2 and 3.
        ScriptedDialog second(dir.filePath(QStringLiteral("page2.pdf")), QPrinter::PageRange, 2, 2);
        view->printDialogs.print = second.Seams();
        f->OnCommand(cmd::PrintLadder);
        QCOMPARE(PageNetworks(second.pdf), QStringList{"2-3"});
    }

    // Paper chosen in the print dialog or in the preview cuts the pages
    // again: sideways, a page holds about 500 pixels of networks, so the
    // 576 and 756 pixel networks stand alone (shrunk) and 3 and 4 share one.
    void chosenPaperCutsThePagesAgain()
    {
        NEED_PDFTOTEXT();
        Frame f;
        ThreePageProgram();
        f->resize(1280, 800);
        f->show();
        CFormLadderCodeCtrl* view = LadderView(f);
        korvex::UiNotify(korvex::NotifyCode::LadderReplaced);
        QTemporaryDir dir;
        // Wraps the scripted dialog so the printer is set to Letter landscape before the scripted
        // answer, as a user changing the paper in the dialog would. That page holds 537 pixels.
        const auto sideways = [](ScriptedDialog& dialog) {
            render::PrintSeams seams = dialog.Seams();
            seams.askPrinter = [ask = seams.askPrinter](QPrinter& printer, int min, int max) {
                render::UsePaper(printer, {QPageSize::Letter, QPageLayout::Landscape});
                return ask(printer, min, max);
            };
            return seams;
        };
        ScriptedDialog all(dir.filePath(QStringLiteral("all.pdf")));
        view->printDialogs.print = sideways(all);
        f->OnCommand(cmd::PrintLadder);
        // The offer is made on the default paper before the change, so three pages are offered;
        // four are then printed.
        QCOMPARE(all.maxPage, 3);  // offered on this user's paper
        // On 537 pixels 396+576 no longer fits, so networks 0, 1 and 2 stand alone; 1 and 2 are
        // shrunk. 396+72 = 468 still share the last page.
        QCOMPARE(PageNetworks(all.pdf), (QStringList{"0", "1", "2", "3-4"}));
        QVERIFY(PdfPageTexts(all.pdf).value(3).contains(QStringLiteral("Page 4 of 4")));

        // A page range counts the pages of the chosen paper.
        ScriptedDialog range(dir.filePath(QStringLiteral("range.pdf")), QPrinter::PageRange, 2, 3);
        // Pages 2 and 3 on the landscape paper hold networks 1 and 2.
        view->printDialogs.print = sideways(range);
        f->OnCommand(cmd::PrintLadder);
        QCOMPARE(PageNetworks(range.pdf), (QStringList{"1", "2"}));

        // The preview on the paper it opens with, then turned sideways in it.
        QStringList upright, turned;
        // The same paint function runs twice on one printer, first as opened and then turned
        // landscape, and each run must cut pages for that printer's paper.
        view->printDialogs.preview = [&](QWidget*, QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath(QStringLiteral("upright.pdf")));
            paint(printer);
            upright = PageNetworks(dir.filePath(QStringLiteral("upright.pdf")));
            printer.setPageOrientation(QPageLayout::Landscape);
            printer.setOutputFileName(dir.filePath(QStringLiteral("turned.pdf")));
            paint(printer);
            turned = PageNetworks(dir.filePath(QStringLiteral("turned.pdf")));
        };
        f->OnCommand(cmd::PrintPreview);
        QCOMPARE(upright, (QStringList{"0-1", "2", "3-4"}));
        // On A4 or Letter turned sideways (478 or 537 pixels) the cut is the same: 0, 1, 2, then
        // 3-4.
        QCOMPARE(turned, (QStringList{"0", "1", "2", "3-4"}));
    }

    // Print Ladder, Print Preview and Export PDF all print at the Smallest
    // scale and all leave the view at the scale the user chose.
    void printCommandsKeepTheViewScale_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("range");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("Print Ladder") << cmd::PrintLadder << int(QPrinter::AllPages) << true;
        QTest::newRow("Print Ladder cancelled") << cmd::PrintLadder << int(QPrinter::AllPages) << false;
        QTest::newRow("Print Ladder selection refused") << cmd::PrintLadder << int(QPrinter::Selection) << true;
        QTest::newRow("Print Preview") << cmd::PrintPreview << 0 << true;
        QTest::newRow("Export PDF") << cmd::ExportPdf << 0 << true;
    }
    // Starts at scale index 3 (step 24). After any of the commands the index must still be 3 and
    // the view laid out again at it.
    void printCommandsKeepTheViewScale()
    {
        QFETCH(int, command);
        QFETCH(int, range);
        QFETCH(bool, confirm);
        Frame f;
        ThreePageProgram();
        f->resize(1280, 800);
        f->show();
        CFormLadderCodeCtrl* view = LadderView(f);
        korvex::View().scaleIndex = 3;
        korvex::UiNotify(korvex::NotifyCode::ScaleChanged);
        QCOMPARE(view->verticalScrollBar()->singleStep(), 24);
        QTemporaryDir dir;
        ScriptedDialog dialog(dir.filePath(QStringLiteral("s.pdf")), static_cast<QPrinter::PrintRange>(range));
        dialog.confirm = confirm;
        view->printDialogs.print = dialog.Seams();
        int sheets = -1;
        view->printDialogs.preview = [&](QWidget*, QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dialog.pdf);
            paint(printer);
            sheets = PdfPageCount(ReadAll(dialog.pdf));
        };
        // Export asks for its file through this seam, and the answer is the dialog's own file.
        view->printDialogs.askPdfFile = [&](QWidget*) { return dialog.pdf; };
        f->OnCommand(command);
        if (command == cmd::PrintLadder) {
            QCOMPARE(dialog.asked, 1);
            QCOMPARE(dialog.maxPage, 3);  // the pages of the Smallest scale
            // When the print is cancelled or the selection refused, no PDF exists and the three is
            // set directly. In those rows the offer of three pages is the check that printing ran
            // at Smallest.
            sheets = confirm && range == QPrinter::AllPages ? PdfPageCount(ReadAll(dialog.pdf)) : 3;
        } else if (command == cmd::ExportPdf) {
            sheets = PdfPageCount(ReadAll(dialog.pdf));
        }
        QCOMPARE(sheets, 3);
        QCOMPARE(korvex::View().scaleIndex.load(), 3);
        QCOMPARE(view->verticalScrollBar()->singleStep(), 24);
        // Puts the shared view scale back at Smallest for the cases that follow.
        korvex::View().scaleIndex = 0;
    }

    // The ladder is as wide as the paper's printable area and the half inch
    // around it stays paper white, on the paper the print dialog chose or the
    // export was given.
    void ladderFillsThePrintableWidth_data()
    {
        QTest::addColumn<bool>("printLadder");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QSize>("points");
        QTest::newRow("Print Ladder on A4") << true << int(QPageSize::A4) << false << QSize(595, 842);
        QTest::newRow("Print Ladder on Letter landscape") << true << int(QPageSize::Letter) << true << QSize(792, 612);
        QTest::newRow("Export PDF on Letter") << false << int(QPageSize::Letter) << false << QSize(612, 792);
        QTest::newRow("Export PDF on A3") << false << int(QPageSize::A3) << false << QSize(842, 1191);
    }
    // Prints the three-page program on the row's paper, either through the print command with the
    // paper chosen in the dialog or by export, and renders page 1 at 72 dpi.
    void ladderFillsThePrintableWidth()
    {
        QFETCH(bool, printLadder);
        QFETCH(int, size);
        QFETCH(bool, landscape);
        QFETCH(QSize, points);
        const QString pdftoppm = Tool("pdftoppm");
        if (pdftoppm.isEmpty())
            QSKIP("pdftoppm is not installed (scripts/setup installs poppler-utils)");
        ThreePageProgram();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("paper.pdf"));
        const render::Paper paper{static_cast<QPageSize::PageSizeId>(size),
                                  landscape ? QPageLayout::Landscape : QPageLayout::Portrait};
        if (printLadder) {
            ScriptedDialog dialog(file);
            render::CPrintLadder printing;
            render::PrintSeams seams = dialog.Seams();
            // The paper chosen in the dialog.
            seams.askPrinter = [ask = seams.askPrinter, paper](QPrinter& printer, int min, int max) {
                render::UsePaper(printer, paper);
                return ask(printer, min, max);
            };
            // At least three pages: more when the paper is smaller than the default.
            QVERIFY(printing.PrintLadder(seams) >= 3);
        } else {
            QString error;
            QVERIFY(render::ExportLadderPdf(file, -1, -1, &error, paper) >= 3);
        }
        // At 72 dpi a pixel is a point.
        QProcess p;
        p.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QStringLiteral("1"),
                           QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                           file, dir.filePath(QStringLiteral("paper"))});
        QVERIFY(p.waitForFinished(30000));
        QImage page(dir.filePath(QStringLiteral("paper.png")));
        QVERIFY(!page.isNull());
        // At 72 dpi the image size in pixels equals the paper size in points, so it must match the
        // row.
        QCOMPARE(page.size(), points);
        page = page.convertToFormat(QImage::Format_RGB32);
        // A pixel counts as paper when all three channels are at least 250, which tolerates faint
        // antialiasing.
        auto white = [&](int x, int y) {
            const QRgb c = page.pixel(x, y);
            return std::min({qRed(c), qGreen(c), qBlue(c)}) >= 250;
        };
        // The margins: nothing printed within 34 points of an edge.
        const int w = page.width(), h = page.height();
        // The margin is half an inch, 36 points. Checking 34 points in from each edge leaves two
        // points for antialiasing at the ladder's outer edge.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x < 34 || x >= w - 34 || y < 34 || y >= h - 34)
                    QVERIFY2(white(x, y), qPrintable(QStringLiteral("ink at %1, %2").arg(x).arg(y)));
        // Network 0's rows below the title block: the ladder's cells and rails
        // run from the left margin to the right one.
        const double scale = (w - 72) / double(render::kPaperImageWidth);
        int left = w, right = -1;
        // Scans the rows from 60 to 300 ladder pixels below the title block, inside network 0,
        // where the cells and rails reach both sides.
        for (int y = int(36 + (render::kTitleBlockHeight + 60) * scale); y < int(36 + (render::kTitleBlockHeight + 300) * scale); ++y)
            for (int x = 0; x < w; ++x)
                if (!white(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        // The ink must begin at the left margin, 36, and end at the last column inside the right
        // one, w-37, each within one point.
        QVERIFY2(std::abs(left - 36) <= 1 && std::abs(right - (w - 37)) <= 1,
                 qPrintable(QStringLiteral("the ladder spans %1 to %2 of %3").arg(left).arg(right).arg(w)));
        // Saves the rendered page when a screenshot folder is set in the environment.
        if (!qgetenv("KORVEX_SCREENSHOT_DIR").isEmpty())
            page.save(QString::fromLocal8Bit(qgetenv("KORVEX_SCREENSHOT_DIR")) + QStringLiteral("/printed_page.png"));
    }

    void realDialogs()
    {
        Frame f;
        ThreePageProgram();
        f->resize(1280, 800);
        f->show();
        CFormLadderCodeCtrl* view = LadderView(f);
        korvex::UiNotify(korvex::NotifyCode::LadderReplaced);
        // Puts back the real dialogs, so the system print dialog and the preview window open
        // modally.
        view->printDialogs = DefaultLadderPrintDialogs(view);
        const QByteArray shots = qgetenv("KORVEX_SCREENSHOT_DIR");

        // The system print dialog offers pages 1 to 3, the range and the selection; cancelled, nothing prints.
        int minPage = 0, maxPage = 0;
        bool selection = false;
        // The timer fires inside the dialog's modal loop. It reads the offered page span and the
        // selection option, then rejects the dialog so the command returns.
        QTimer::singleShot(100, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QPrintDialog*>(w); d && d->isVisible()) {
                    minPage = d->minPage();
                    maxPage = d->maxPage();
                    selection = d->testOption(QAbstractPrintDialog::PrintSelection);
                    if (!shots.isEmpty())
                        d->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/print_dialog.png"));
                    d->reject();
                }
        });
        f->OnCommand(cmd::PrintLadder);
        QCOMPARE(minPage, 1);
        QCOMPARE(maxPage, 3);
        QVERIFY(selection);
        // The rejected dialog acts as a cancel, and printing ends with its reset.
        QVERIFY(view->Printing().pageBreaks().empty());

        // The preview window shows the three pages, whole on the screen.
        int previewPages = -1;
        QRect previewWindow, screenArea;
        // The same approach with the preview window: count its pages and record its frame and the
        // screen's free area before rejecting it.
        QTimer::singleShot(100, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible()) {
                    auto* widget = d->findChild<QPrintPreviewWidget*>();
                    previewPages = widget ? widget->pageCount() : -2;
                    previewWindow = d->frameGeometry();
                    screenArea = d->screen()->availableGeometry();
                    if (!shots.isEmpty())
                        d->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/print_preview.png"));
                    d->reject();
                }
        });
        f->OnCommand(cmd::PrintPreview);
        QCOMPARE(previewPages, 3);
        // The whole frame, border included, must lie within the screen's available area.
        QVERIFY2(screenArea.contains(previewWindow),
                 qPrintable(QStringLiteral("%1x%2 at %3,%4 on a screen of %5x%6")
                                .arg(previewWindow.width())
                                .arg(previewWindow.height())
                                .arg(previewWindow.x())
                                .arg(previewWindow.y())
                                .arg(screenArea.width())
                                .arg(screenArea.height())));
    }

    // The preview window's size on screens small and large, room left for its frame.
    void previewWindowFitsTheScreen_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("size");
        // Each size is the smaller of 900 and the width less 24, and of 1000 and the height less
        // 64. For example, 773 high gives 709 and 800 wide gives 776; a second screen's offset
        // does not change the size.
        QTest::newRow("1280x800 under a panel") << QRect(0, 27, 1280, 773) << QSize(900, 709);
        QTest::newRow("1280x800") << QRect(0, 0, 1280, 800) << QSize(900, 736);
        QTest::newRow("1920x1200") << QRect(0, 0, 1920, 1200) << QSize(900, 1000);
        QTest::newRow("800x600") << QRect(0, 0, 800, 600) << QSize(776, 536);
        QTest::newRow("a second screen") << QRect(1920, 0, 1024, 768) << QSize(900, 704);
    }
    void previewWindowFitsTheScreen()
    {
        QFETCH(QRect, available);
        QFETCH(QSize, size);
        QCOMPARE(PreviewWindowSize(available), size);
    }

    // Runs the command-line export on the example and on a saved copy of the three-page program,
    // once with --networks. The page count must match the cut made in this process for A4, and
    // page 1 must match the view's drawing.
    void printPdfCommandLine()
    {
        const QString korvexExe = QCoreApplication::applicationDirPath() + QStringLiteral("/korvex");
        if (!QFile::exists(korvexExe))
            QSKIP("korvex is not built beside the tests");
        const QString pdfinfo = Tool("pdfinfo"), pdftoppm = Tool("pdftoppm");
        if (pdfinfo.isEmpty() || pdftoppm.isEmpty())
            QSKIP("poppler-utils are not installed (scripts/setup installs them)");
        QTemporaryDir dir;
        // The example, and a longer program saved for the purpose.
        ThreePageProgram();
        const QString longer = dir.filePath(QStringLiteral("longer.fpp"));
        // Saved so the separate process can open the same program.
        QVERIFY(korvex::SaveProject(longer.toStdU16String()));
        const QString example =
            QString::fromStdString(korvex::ExecutableDir()) + QStringLiteral("/examples/conveyor.fpp");
        struct Case {
            QString project;
            QStringList extra;
        };
        const Case cases[] = {
            {example, {}}, {longer, {}}, {longer, {QStringLiteral("--networks"), QStringLiteral("1-3")}}};
        for (const Case& c : cases) {
            // The project is also opened here, so LadderPages computes the expected cut from the
            // very program the child prints.
            QVERIFY2(korvex::OpenProject(c.project.toStdU16String()), qPrintable(c.project));
            int first = -1, last = -1;
            // The extra arguments are "--networks 1-3", so the expected cut covers networks 1 to 3
            // inclusive.
            if (!c.extra.isEmpty()) {
                first = 1;
                last = 3;
            }
            QString error;
            // The body height of A4 upright (1135), matching the --paper A4 passed to the child.
            const int a4 = render::BodyHeightOf(render::PageInViewPixels(render::PaperLayout({QPageSize::A4})));
            const std::optional<render::PageSet> expected = render::LadderPages(first, last, a4, &error);
            QVERIFY(expected);
            const QString out = dir.filePath(QStringLiteral("cli.pdf"));
            QFile::remove(out);
            QProcess run;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // The child is started without the test's display settings.
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
            env.remove(QStringLiteral("DISPLAY"));
            run.setProcessEnvironment(env);
            run.start(korvexExe, QStringList{QStringLiteral("--print-pdf"), out, QStringLiteral("--paper"),
                                             QStringLiteral("A4"), c.project} +
                                     c.extra);
            QVERIFY(run.waitForFinished(60000));
            QVERIFY2(run.exitCode() == 0, run.readAllStandardError().constData());
            QProcess info;
            info.start(pdfinfo, {out});
            QVERIFY(info.waitForFinished(30000));
            const QString text = QString::fromUtf8(info.readAllStandardOutput());
            const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(text);
            QVERIFY2(pages.hasMatch(), qPrintable(text));
            // The cut lists page starts plus the end, so there is one page fewer than entries.
            QCOMPARE(pages.captured(1).toInt(), int(expected->breaks.size()) - 1);

            if (c.project == example && !Tool("pdfimages").isEmpty() && !Tool("pdftotext").isEmpty()) {
                // Drawn, not pictured: no image, and the text of page 1 can be searched.
                QProcess images;
                images.start(Tool("pdfimages"), {QStringLiteral("-list"), out});
                QVERIFY(images.waitForFinished(30000));
                const QStringList lines =
                    QString::fromUtf8(images.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                // pdfimages -list prints two header lines and then one line per image. Exactly two
                // lines means the page was drawn as vectors and text, not placed as a picture.
                QCOMPARE(lines.size(), 2);  // the column titles and their rule
                const QString first = PdfPageTexts(out).value(0);
                for (const char* text : {"NETWORK 0", "10001", "Start", "conveyor", "Page 1 of ", "Last saved"})
                    QVERIFY2(first.contains(QString::fromLatin1(text)), text);
            }
            // Page 1 at the resolution that makes the ladder's 828 pixels the
            // printable width (A4 less half an inch each side) is the ladder as
            // the view draws it, below the title block.
            const double dpi = 72.0 * render::kPaperImageWidth / (595 - 2 * render::kPaperMargin);
            const int margin = int(std::lround(render::kPaperMargin * dpi / 72));
            QProcess ppm;
            ppm.start(pdftoppm, {QStringLiteral("-r"), QString::number(dpi, 'f', 4), QStringLiteral("-f"), QStringLiteral("1"),
                                 QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), out,
                                 dir.filePath(QStringLiteral("cli"))});
            QVERIFY(ppm.waitForFinished(60000));
            QImage page(dir.filePath(QStringLiteral("cli-1.png")));
            // pdftoppm may pad the page number in the file name, so both spellings are tried.
            if (page.isNull())
                page = QImage(dir.filePath(QStringLiteral("cli-01.png")));
            QVERIFY(!page.isNull());
            page = page.convertToFormat(QImage::Format_RGB32);
            // The first page runs from network b0 to just before b1. Its height is the difference
            // of their tops, and DrawLadder paints that slice 828 pixels wide as the reference.
            const int b0 = expected->breaks[0], b1 = expected->breaks[1];
            const int top = render::NetworkTopOf(expected->heights, b0);
            const int h = render::NetworkTopOf(expected->heights, b1) - top;
            QImage want(828, h, QImage::Format_RGB32);
            {
                QPainter painter(&want);
                render::DrawLadder(painter, QRect(0, top, 828, h), render::PaperOptions());
            }
            // Half an inch of margin and the title block.
            double best = 0;
            // The rendered page may sit a pixel or two off, so offsets within two pixels of the
            // margin (plus the title block, vertically) are tried and the best is kept.
            for (int dx = margin - 2; dx <= margin + 2; ++dx)
                for (int dy = margin - 2 + render::kTitleBlockHeight; dy <= margin + 2 + render::kTitleBlockHeight; ++dy) {
                    int same = 0, total = 0;
                    // Every third pixel in each direction is compared, a ninth of the page, to
                    // keep the search quick.
                    for (int y = 0; y < h; y += 3)
                        for (int x = 0; x < 828; x += 3) {
                            ++total;
                            if (Near(page.pixel(x + dx, y + dy), want.pixel(x, y)))
                                ++same;
                        }
                    best = std::max(best, double(same) / total);
                }
            // At least 97% of the sampled pixels must be near their reference colour at the best
            // offset.
            QVERIFY2(best > 0.97, qPrintable(QStringLiteral("%1 matches %2").arg(c.project).arg(best)));
        }
        // Bad ranges and files fail with a message, no PDF.
        QProcess bad;
        // The longer program has networks 0 to 4, so 3-9 is out of range: exit code 1, a message
        // naming the span, and no file.
        bad.start(korvexExe, {QStringLiteral("--print-pdf"), dir.filePath(QStringLiteral("bad.pdf")), longer,
                              QStringLiteral("--networks"), QStringLiteral("3-9")});
        QVERIFY(bad.waitForFinished(60000));
        QCOMPARE(bad.exitCode(), 1);
        QVERIFY(bad.readAllStandardError().contains("networks 0 to 4"));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("bad.pdf"))));
    }

    // `korvex --print-pdf` lays its pages on real paper, the locale's unless
    // --paper and --landscape say otherwise, and puts every network of a
    // long program whole on exactly one page.
    void printPdfPaper_data()
    {
        // Each row gives command-line options, the locale the child runs under, and the size in
        // points every page must have.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("locale");
        QTest::addColumn<QSize>("points");
        const QStringList c{QStringLiteral("LC_ALL=C.UTF-8")};
        const QStringList us{QStringLiteral("LANG=en_US.UTF-8")};
        // Under the C locale the default is A4; under LANG=en_US.UTF-8 it is Letter, as
        // paperOfLocale expects.
        QTest::newRow("default") << QStringList() << c << QSize(595, 842);
        QTest::newRow("default in the US") << QStringList() << us << QSize(612, 792);
        QTest::newRow("Letter") << QStringList{"--paper", "Letter"} << c << QSize(612, 792);
        QTest::newRow("A4 in the US") << QStringList{"--paper", "A4"} << us << QSize(595, 842);
        QTest::newRow("landscape") << QStringList{"--landscape"} << c << QSize(842, 595);
        // "letter" in lower case is accepted, as PaperSizeNamed does in paperNames.
        QTest::newRow("Letter landscape") << QStringList{"--paper", "letter", "--landscape"} << c << QSize(792, 612);
        QTest::newRow("A3") << QStringList{"--paper", "A3"} << c << QSize(842, 1191);
        QTest::newRow("Legal") << QStringList{"--paper", "Legal"} << c << QSize(612, 1008);
        QTest::newRow("Legal landscape") << QStringList{"--paper", "Legal", "--landscape"} << c << QSize(1008, 612);
    }
    void printPdfPaper()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, locale);
        QFETCH(QSize, points);
        if (!QFile::exists(KorvexProgram()))
            QSKIP("korvex is not built beside the tests");
        if (Tool("pdfinfo").isEmpty() || Tool("pdftotext").isEmpty())
            QSKIP("poppler-utils are not installed (scripts/setup installs them)");
        QTemporaryDir dir;
        const QString project = LongProject(dir.path());
        QVERIFY(!project.isEmpty());
        const int networks = int(korvex::Project().networks.size());
        // LongProject made 300 networks; the closing empty one brings the count to 301.
        QCOMPARE(networks, 301);  // and the empty one closing the program

        const QString ladder = dir.filePath(QStringLiteral("ladder.pdf"));
        QString errors;
        QVERIFY2(RunKorvex(QStringList{QStringLiteral("--print-pdf"), ladder, project} + options, locale, &errors) == 0,
                 qPrintable(errors));
        const QList<QSize> sizes = PageSizes(ladder);
        // Three hundred networks cannot fit on ten pages of any listed paper, so more must come
        // out.
        QVERIFY(sizes.size() > 10);
        for (int k = 0; k < sizes.size(); ++k)
            QVERIFY2(sizes[k] == points, qPrintable(QStringLiteral("page %1 is %2 x %3")
                                                        .arg(k + 1)
                                                        .arg(sizes[k].width())
                                                        .arg(sizes[k].height())));
        // Each network's header on exactly one page, and the contact on its
        // last row on that page and no other: no network is split or lost.
        const QStringList pages = PdfPageTexts(ladder);
        QCOMPARE(int(pages.size()), int(sizes.size()));
        // For each network, the indices of the pages on which its header appears and on which its
        // own contact appears.
        std::vector<std::vector<int>> headers(static_cast<size_t>(networks)), contacts(static_cast<size_t>(networks));
        static const QRegularExpression header(QStringLiteral("NETWORK (\\d+)\\b(?! -)"));
        // A contact reads "1" and four digits; the digits minus one give the network, so "10001"
        // gives 0.
        static const QRegularExpression contact(QStringLiteral("\\b1(\\d{4})\\b"));
        for (int k = 0; k < pages.size(); ++k) {
            std::set<int> seen;
            // A set per page counts a header once per page even if the text shows it twice.
            for (auto it = header.globalMatch(pages[k]); it.hasNext();)
                seen.insert(it.next().captured(1).toInt());
            for (int n : seen)
                if (n < networks)
                    headers[size_t(n)].push_back(k);
            std::set<int> marked;
            for (auto it = contact.globalMatch(pages[k]); it.hasNext();)
                marked.insert(it.next().captured(1).toInt() - 1);
            for (int n : marked)
                if (n >= 0 && n < networks)
                    contacts[size_t(n)].push_back(k);
        }
        for (int n = 0; n < networks; ++n) {
            // Every network, the closing one included, must head exactly one page: none lost and
            // none repeated.
            QVERIFY2(headers[size_t(n)].size() == 1,
                     qPrintable(QStringLiteral("network %1 heads %2 pages").arg(n).arg(headers[size_t(n)].size())));
            // The closing network has no contact. For the others, the contact on the last row must
            // be on the same single page as the header, so no network is split across a page
            // break.
            if (n < 300)
                QVERIFY2(contacts[size_t(n)] == headers[size_t(n)],
                         qPrintable(QStringLiteral("network %1 starts on page %2 and ends elsewhere")
                                        .arg(n)
                                        .arg(headers[size_t(n)].front() + 1)));
        }

        // The documentation lies on the same paper, every page of it.
        const QString papers = dir.filePath(QStringLiteral("papers.pdf"));
        // The same options with --documentation must give a longer PDF in which every page has the
        // same size.
        QVERIFY2(RunKorvex(QStringList{QStringLiteral("--print-pdf"), papers, QStringLiteral("--documentation"),
                                       project} +
                               options,
                           locale, &errors) == 0,
                 qPrintable(errors));
        const QList<QSize> documentation = PageSizes(papers);
        QVERIFY(documentation.size() > sizes.size());
        QCOMPARE(documentation.count(points), documentation.size());
    }

    // The strict readers take the PDFs, ladder and documentation, upright and sideways.
    void strictReadersTakeThePdfs()
    {
        // qpdf's structure check and Ghostscript, with warnings as errors, must both accept each
        // PDF.
        const QString qpdf = Tool("qpdf"), gs = Tool("gs");
        if (qpdf.isEmpty() || gs.isEmpty())
            QSKIP("qpdf or ghostscript is not installed (scripts/setup installs them)");
        if (!QFile::exists(KorvexProgram()))
            QSKIP("korvex is not built beside the tests");
        const QString example =
            QString::fromStdString(korvex::ExecutableDir()) + QStringLiteral("/examples/conveyor.fpp");
        QTemporaryDir dir;
        const QStringList runs[] = {{},
                                    {QStringLiteral("--paper"), QStringLiteral("Letter"), QStringLiteral("--landscape")},
                                    {QStringLiteral("--documentation")},
                                    {QStringLiteral("--documentation"), QStringLiteral("--paper"), QStringLiteral("A3"),
                                     QStringLiteral("--landscape")}};
        for (const QStringList& options : runs) {
            const QString out = dir.filePath(QStringLiteral("strict.pdf"));
            QString errors;
            // The empty locale list leaves the child without LC_ALL, LC_PAPER or LANG, so the
            // default paper is A4 as in the "none set" row.
            QVERIFY2(RunKorvex(QStringList{QStringLiteral("--print-pdf"), out, example} + options, {}, &errors) == 0,
                     qPrintable(errors));
            const QString what = options.join(QLatin1Char(' '));
            QProcess check;
            check.start(qpdf, {QStringLiteral("--check"), out});
            QVERIFY(check.waitForFinished(60000));
            QVERIFY2(check.exitCode() == 0, qPrintable(what + QLatin1Char('\n') + check.readAllStandardOutput()));
            QProcess ghost;
            // Renders every page to the null device. `-dPDFSTOPONWARNING` turns any warning into a
            // failure, and with `-q` any output at all counts as a complaint.
            ghost.start(gs, {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                             QStringLiteral("-dPDFSTOPONWARNING"), QStringLiteral("-sDEVICE=nullpage"), out});
            QVERIFY(ghost.waitForFinished(120000));
            const QByteArray said = ghost.readAllStandardOutput() + ghost.readAllStandardError();
            QVERIFY2(ghost.exitCode() == 0 && said.trimmed().isEmpty(), qPrintable(what + QLatin1Char('\n') + said));
        }
    }

    // --paper takes the four sizes only, and it and --landscape go with --print-pdf.
    void paperOptionsAreChecked()
    {
        // Usage errors exit with 2, apart from the 1 that a bad network range gives, and each
        // names its cause.
        if (!QFile::exists(KorvexProgram()))
            QSKIP("korvex is not built beside the tests");
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("bad.pdf"));
        const QString example =
            QString::fromStdString(korvex::ExecutableDir()) + QStringLiteral("/examples/conveyor.fpp");
        // An unknown paper name with --print-pdf, and each of --paper and --landscape without it.
        const std::pair<QStringList, const char*> cases[] = {
            {{QStringLiteral("--print-pdf"), out, QStringLiteral("--paper"), QStringLiteral("B5"), example},
             "--paper takes A4, A3, Letter or Legal"},
            {{QStringLiteral("--paper"), QStringLiteral("A4"), example}, "go with --print-pdf"},
            {{QStringLiteral("--landscape"), example}, "go with --print-pdf"}};
        for (const auto& [args, message] : cases) {
            QString errors;
            QCOMPARE(RunKorvex(args, {}, &errors), 2);
            QVERIFY2(errors.contains(QString::fromLatin1(message)), qPrintable(errors));
            // The output file must not appear after any of the refused runs.
            QVERIFY(!QFile::exists(out));
        }
    }
};

KORVEX_UI_TEST(LadderPrintTest, "ladder_print_test")
#include "ladder_print_test.moc"
