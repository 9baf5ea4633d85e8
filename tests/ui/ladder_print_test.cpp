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

Q_DECLARE_METATYPE(Breaks)

namespace {

QByteArray ReadAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int PdfPageCount(const QByteArray& pdf)
{
    return static_cast<int>(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page/") +
                            pdf.count("/Type /Page>") + pdf.count("/Type /Page "));
}

QString Tool(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

#define NEED_PDFTOTEXT()              \
    if (Tool("pdftotext").isEmpty()) \
    QSKIP("pdftotext is not installed (scripts/setup installs poppler-utils)")

// The text of each page of a PDF, as pdftotext reads it.
QStringList PdfPageTexts(const QString& file, bool layout = false)
{
    QProcess p;
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    p.start(Tool("pdftotext"), args << file << QStringLiteral("-"));
    if (!p.waitForFinished(60000))
        return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The networks on each printed page, "first-last" (or one number), read from
// the page's text: the network headers the ladder draws and the title block
// naming them must agree.
QStringList PageNetworks(const QString& file)
{
    QStringList result;
    static const QRegularExpression header(QStringLiteral("NETWORK (\\d+)\\b(?! -)"));
    static const QRegularExpression title(QStringLiteral("NETWORK (\\d+)(?: - (\\d+))?"));
    for (const QString& page : PdfPageTexts(file)) {
        int lo = INT_MAX, hi = -1;
        for (auto it = header.globalMatch(page); it.hasNext();) {
            const int n = it.next().captured(1).toInt();
            lo = std::min(lo, n);
            hi = std::max(hi, n);
        }
        const QString range = hi < 0 ? QStringLiteral("none") : lo == hi ? QString::number(lo)
                                                                          : QStringLiteral("%1-%2").arg(lo).arg(hi);
        const QString named = lo == hi ? QStringLiteral("NETWORK %1").arg(lo)
                                       : QStringLiteral("NETWORK %1 - %2").arg(lo).arg(hi);
        result << (page.contains(named) ? range : range + QStringLiteral(" without its title"));
    }
    return result;
}

// A network using `rows` rows and carrying `comments` comment lines.
void Network(int n, int rows, int comments)
{
    Element(n, 0, rows - 1, ElementKind::OpenContact, u"10001");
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
    FreshProject();
    Network(0, 7, 0);
    Network(1, 7, 10);
    Network(2, 7, 20);
    Network(3, 7, 0);
    korvex::Project().selection.Clear();
}

// A print dialog that answers with a PDF file and a range choice.
struct ScriptedDialog {
    explicit ScriptedDialog(QString file, QPrinter::PrintRange r = QPrinter::AllPages, int f = 0, int t = 0)
        : pdf(std::move(file)), range(r), from(f), to(t)
    {
    }
    QString pdf;
    QPrinter::PrintRange range;
    int from, to;
    bool confirm = true;
    int asked = 0, minPage = 0, maxPage = 0;
    QStringList notices;

    render::PrintSeams Seams()
    {
        render::PrintSeams s;
        s.askPrinter = [this](QPrinter& printer, int min, int max) {
            ++asked;
            minPage = min;
            maxPage = max;
            if (!confirm)
                return false;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPrintRange(range);
            if (range == QPrinter::PageRange)
                printer.setFromTo(from, to);
            return true;
        };
        s.notice = [this](const QString& text) { notices << text; };
        return s;
    }
};

QImage ScreenDevice()
{
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(3780);  // 96 dpi
    device.setDotsPerMeterY(3780);
    return device;
}

struct NotifyRecorder {
    std::vector<korvex::NotifyCode> codes;
    korvex::UiNotifySink previous;
    NotifyRecorder()
    {
        previous = korvex::SetUiNotifySink(
            [this](korvex::NotifyCode code, const korvex::NotifyArg&) { codes.push_back(code); });
    }
    ~NotifyRecorder() { korvex::SetUiNotifySink(previous); }
};

CFormLadderCodeCtrl* LadderView(Frame& f)
{
    return static_cast<CFormLadderCodeFrm*>(f->Form(PaneId::Ladder))->View();
}

}  // namespace

class LadderPrintTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        IsolateSettings();
        render::CreateLadderResources();
    }

    void pageBreaks_data()
    {
        QTest::addColumn<Breaks>("heights");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("end");
        QTest::addColumn<Breaks>("expected");
        QTest::newRow("three of 500") << Breaks{500, 500, 500} << 0 << 3 << Breaks{0, 2, 3};
        QTest::newRow("exactly 1098 share a page") << Breaks{600, 400, 98} << 0 << 3 << Breaks{0, 3};
        QTest::newRow("one pixel more moves the last") << Breaks{600, 400, 99} << 0 << 3 << Breaks{0, 2, 3};
        QTest::newRow("one page of 1098") << Breaks{1098, 1} << 0 << 2 << Breaks{0, 1, 2};
        QTest::newRow("from the middle") << Breaks{500, 500, 500, 500, 100} << 1 << 4 << Breaks{1, 3, 4};
        QTest::newRow("a single network") << Breaks{72, 72, 72} << 2 << 3 << Breaks{2, 3};
        QTest::newRow("taller than a page stands alone") << Breaks{100, 1200, 100} << 0 << 3 << Breaks{0, 1, 2, 3};
        QTest::newRow("taller than a page first") << Breaks{1099, 1099} << 0 << 2 << Breaks{0, 1, 2};
        QTest::newRow("no networks") << Breaks{} << 0 << 0 << Breaks{0};
    }
    void pageBreaks()
    {
        QFETCH(Breaks, heights);
        QFETCH(int, first);
        QFETCH(int, end);
        QFETCH(Breaks, expected);
        QCOMPARE(render::PageBreaks(heights, first, end), expected);
    }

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

    void prepareCachesUntilTheLayoutChanges()
    {
        ThreePageProgram();
        render::CPrintLadder printing;
        printing.MarkSelectionStart(10, 400);  // ladder y 410: network 1
        QCOMPARE(printing.networkHeights(), (Breaks{396, 576, 756, 396, 72}));
        QCOMPARE(printing.pageBreaks(), (Breaks{0, 2, 3, 5}));
        QCOMPARE(printing.networkCount(), 5);
        QCOMPARE(printing.selectionStart(), 1);
        printing.MarkSelectionEnd(0, 396);  // the first pixel row of network 1
        QCOMPARE(printing.selectionEnd(), 5);
        // The cache is kept while nothing changes.
        printing.MarkSelectionEnd(0, 2000);
        QCOMPARE(printing.selectionStart(), 1);
        QCOMPARE(printing.selectionEnd(), 3);
        // A program change throws it away, marks included.
        Comment(3, u"one more line");
        printing.MarkSelectionEnd(0, 2000);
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
        const QImage screen = ScreenDevice();
        QCOMPARE(printing.PrintLadder(screen, dialog.Seams()), int(networks.size()));
        QCOMPARE(dialog.minPage, 1);
        QCOMPARE(dialog.maxPage, 3);
        const QByteArray pdf = ReadAll(dialog.pdf);
        QCOMPARE(PdfPageCount(pdf), int(networks.size()));
        QCOMPARE(PageNetworks(dialog.pdf), networks);
        // Every page numbered among the pages of the whole program.
        const QStringList texts = PdfPageTexts(dialog.pdf);
        for (int k = 0; k < texts.size(); ++k)
            QVERIFY2(texts[k].contains(QStringLiteral("Page %1 of 3").arg((from ? from : 1) + k)), qPrintable(texts[k]));
        // Printing ends with a reset.
        QVERIFY(printing.pageBreaks().empty());
    }

    void selectionPrint()
    {
        NEED_PDFTOTEXT();
        ThreePageProgram();
        QTemporaryDir dir;
        ScriptedDialog dialog(dir.filePath(QStringLiteral("sel.pdf")), QPrinter::Selection);
        render::CPrintLadder printing;
        const QImage screen = ScreenDevice();
        // Up in network 3, down in network 1: networks 1 to 3, cut afresh from network 1.
        printing.MarkSelectionStart(1300, 500);
        printing.MarkSelectionEnd(20, 400);
        QCOMPARE(printing.PrintLadder(screen, dialog.Seams()), 3);
        QCOMPARE(PageNetworks(dialog.pdf), (QStringList{"1", "2", "3"}));

        // A mark on no network: the first pixel row of network 2 reads as network 2,
        // a point below the ladder as the last network.
        printing.MarkSelectionStart(972, 0);
        printing.MarkSelectionEnd(5000, 0);
        QCOMPARE(printing.selectionStart(), 5);
        QCOMPARE(printing.PrintLadder(screen, dialog.Seams()), 2);
        QCOMPARE(PageNetworks(dialog.pdf), (QStringList{"2", "3-4"}));
        QVERIFY(dialog.notices.isEmpty());
    }

    void forcedScaleRefusesSelectionAndReturns()
    {
        NEED_PDFTOTEXT();
        ThreePageProgram();
        korvex::View().scaleIndex = 3;
        QTemporaryDir dir;
        ScriptedDialog dialog(dir.filePath(QStringLiteral("f.pdf")), QPrinter::Selection);
        render::CPrintLadder printing;
        const QImage screen = ScreenDevice();
        {
            NotifyRecorder notes;
            QCOMPARE(printing.PrintLadder(screen, dialog.Seams()), 0);
            // To Smallest for the command, and back.
            QCOMPARE(notes.codes, (std::vector{korvex::NotifyCode::ScaleChanged, korvex::NotifyCode::ScaleChanged}));
        }
        QCOMPARE(korvex::View().scaleIndex.load(), 3);
        QCOMPARE(dialog.notices, QStringList{QString::fromUtf16(u"请在“最小”模式下使用选择区域打印！")});
        QVERIFY(!QFile::exists(dialog.pdf));
        // The dialog still offered the pages of the Smallest scale.
        QCOMPARE(dialog.maxPage, 3);
        // At Smallest: no switch, and the selection prints.
        korvex::View().scaleIndex = 0;
        printing.MarkSelectionStart(10, 0);
        printing.MarkSelectionEnd(10, 0);
        NotifyRecorder notes;
        QCOMPARE(printing.PrintLadder(screen, dialog.Seams()), 1);
        QVERIFY(notes.codes.empty());
        QCOMPARE(PageNetworks(dialog.pdf), QStringList{"0"});
    }

    void cancelPrintsNothingAndResets()
    {
        ThreePageProgram();
        QTemporaryDir dir;
        ScriptedDialog dialog(dir.filePath(QStringLiteral("c.pdf")));
        dialog.confirm = false;
        render::CPrintLadder printing;
        printing.MarkSelectionStart(500, 0);
        QCOMPARE(printing.PrintLadder(ScreenDevice(), dialog.Seams()), 0);
        QCOMPARE(dialog.asked, 1);
        QVERIFY(!QFile::exists(dialog.pdf));
        QVERIFY(printing.pageBreaks().empty());
        QCOMPARE(printing.selectionStart(), 0);
    }

    void tallNetworkFitsItsSheet()
    {
        NEED_PDFTOTEXT();
        FreshProject();
        Network(0, 7, 45);  // 18 x 67 = 1206 pixels
        korvex::Project().selection.Clear();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("tall.pdf"));
        QString error;
        QCOMPARE(render::ExportLadderPdf(file, -1, -1, &error), 2);
        QCOMPARE(PageNetworks(file), (QStringList{"0", "1"}));
        const QString pdftoppm = Tool("pdftoppm");
        if (pdftoppm.isEmpty())
            QSKIP("pdftoppm is not installed (scripts/setup installs poppler-utils)");
        // The whole network is on its sheet: the bottom margin is still paper.
        QProcess p;
        p.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("48"), QStringLiteral("-f"), QStringLiteral("1"),
                           QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), file,
                           dir.filePath(QStringLiteral("tall"))});
        QVERIFY(p.waitForFinished(30000));
        const QImage page(dir.filePath(QStringLiteral("tall-1.png")));
        QVERIFY(!page.isNull());
        const QRgb white = qRgb(255, 255, 255);
        for (int x = 0; x < page.width(); x += 7) QCOMPARE(page.pixel(x, page.height() - 2) | 0xFF000000u, white);
        QVERIFY(Count(page, QRect(30, page.height() - 60, page.width() - 60, 30), white) < 30 * (page.width() - 60));
    }

    void exportRangeIsChecked()
    {
        NEED_PDFTOTEXT();
        ThreePageProgram();
        QTemporaryDir dir;
        QString error;
        const QString file = dir.filePath(QStringLiteral("r.pdf"));
        QCOMPARE(render::ExportLadderPdf(file, 2, 4, &error), 2);
        QCOMPARE(PageNetworks(file), (QStringList{"2", "3-4"}));
        QCOMPARE(render::ExportLadderPdf(file, 3, 5, &error), -1);
        QCOMPARE(error, QStringLiteral("The program has networks 0 to 4."));
        // The view's own scale is left alone by the export.
        korvex::View().scaleIndex = 4;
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
        const int scroll = view->VerticalPosition();
        // Press on network 1's first pixel row: strict, no network; release inside it.
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(300, 396 - scroll));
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
        view->printDialogs.print = dialog.Seams();
        QVERIFY(f->UpdateCommand(cmd::PrintLadder).enabled);
        f->OnCommand(cmd::PrintLadder);
        QCOMPARE(dialog.asked, 1);
        QCOMPARE(dialog.maxPage, 3);
        QCOMPARE(PdfPageCount(ReadAll(dialog.pdf)), 3);
        // And back to the scale the user chose.
        QCOMPARE(korvex::View().scaleIndex.load(), 2);
        QCOMPARE(view->verticalScrollBar()->singleStep(), 22);
        korvex::View().scaleIndex = 0;
        korvex::UiNotify(korvex::NotifyCode::ScaleChanged);

        // Export PDF asks for the file and writes every page; a name without suffix gets ".pdf".
        view->printDialogs.askPdfFile = [&](QWidget*) { return dir.filePath(QStringLiteral("export")); };
        f->OnCommand(cmd::ExportPdf);
        QCOMPARE(PageNetworks(dir.filePath(QStringLiteral("export.pdf"))), (QStringList{"0-1", "2", "3-4"}));

        // The preview draws the same pages onto the printer it is handed.
        int previewPages = -1;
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
        for (int k = 0; k < 3; ++k) {
            Cursor(1, 0, 0);
            f->OnCommand(cmd::Id(cmd::InsertNetwork));
            Cursor(1, 0, 6);
            QTest::keyClick(view, Qt::Key_A);
        }
        QCOMPARE(korvex::Project().networks.size(), size_t(8));
        QString error;
        const std::optional<render::PageSet> fresh = render::LadderPages(-1, -1, &error);
        QVERIFY(fresh);
        QCOMPARE(fresh->heights, (Breaks{396, 396, 396, 396, 576, 756, 396, 72}));
        QCOMPARE(fresh->breaks, (Breaks{0, 2, 4, 5, 6, 8}));

        QTemporaryDir dir;
        ScriptedDialog dialog(dir.filePath(QStringLiteral("inserted.pdf")));
        view->printDialogs.print = dialog.Seams();
        f->OnCommand(cmd::PrintLadder);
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
        view->printDialogs.askPdfFile = [&](QWidget*) { return dialog.pdf; };
        f->OnCommand(command);
        if (command == cmd::PrintLadder) {
            QCOMPARE(dialog.asked, 1);
            QCOMPARE(dialog.maxPage, 3);  // the pages of the Smallest scale
            sheets = confirm && range == QPrinter::AllPages ? PdfPageCount(ReadAll(dialog.pdf)) : 3;
        } else if (command == cmd::ExportPdf) {
            sheets = PdfPageCount(ReadAll(dialog.pdf));
        }
        QCOMPARE(sheets, 3);
        QCOMPARE(korvex::View().scaleIndex.load(), 3);
        QCOMPARE(view->verticalScrollBar()->singleStep(), 24);
        korvex::View().scaleIndex = 0;
    }

    // Beside the ladder a printed page is paper white, not the view's grey.
    void paperBesideTheLadderIsWhite_data()
    {
        QTest::addColumn<bool>("printLadder");
        QTest::newRow("Print Ladder") << true;
        QTest::newRow("Export PDF") << false;
    }
    void paperBesideTheLadderIsWhite()
    {
        QFETCH(bool, printLadder);
        const QString pdftoppm = Tool("pdftoppm");
        if (pdftoppm.isEmpty())
            QSKIP("pdftoppm is not installed (scripts/setup installs poppler-utils)");
        ThreePageProgram();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("paper.pdf"));
        if (printLadder) {
            ScriptedDialog dialog(file);
            render::CPrintLadder printing;
            const QImage screen = ScreenDevice();
            render::PrintSeams seams = dialog.Seams();
            // The ladder page layout, so the page measures as the export's.
            seams.askPrinter = [ask = seams.askPrinter](QPrinter& printer, int min, int max) {
                render::UseLadderPageLayout(printer);
                return ask(printer, min, max);
            };
            QCOMPARE(printing.PrintLadder(screen, seams), 3);
        } else {
            QString error;
            QCOMPARE(render::ExportLadderPdf(file, -1, -1, &error), 3);
        }
        QProcess p;
        p.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-f"), QStringLiteral("1"),
                           QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), file,
                           dir.filePath(QStringLiteral("paper"))});
        QVERIFY(p.waitForFinished(30000));
        QImage page(dir.filePath(QStringLiteral("paper-1.png")));
        QVERIFY(!page.isNull());
        page = page.convertToFormat(QImage::Format_RGB32);
        // Half an inch of margin (48 pixels) and the title block (56) above the
        // 828-pixel ladder of the 900-pixel page; page 1 holds 972 pixels of networks.
        const int top = 48 + render::kTitleBlockHeight;
        const QRect beside(48 + 828 + 4, top + 10, 900 - 828 - 8, 972 - 20);
        const QRect ladder(48 + 10, top + 10, 828 - 20, 972 - 20);
        // Paper white allows for the rasteriser's rounding; the view's grey (220) and
        // the ladder's cell fill (245, 245, 240) are not white.
        auto whitePixels = [&](const QRect& box) {
            int n = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x) {
                    const QRgb c = page.pixel(x, y);
                    n += std::min({qRed(c), qGreen(c), qBlue(c)}) >= 250;
                }
            return n;
        };
        QCOMPARE(whitePixels(beside), beside.width() * beside.height());
        QVERIFY(whitePixels(ladder) < ladder.width() * ladder.height() / 10);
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
        view->printDialogs = DefaultLadderPrintDialogs(view);
        const QByteArray shots = qgetenv("KORVEX_SCREENSHOT_DIR");

        // The system print dialog offers pages 1 to 3, the range and the selection; cancelled, nothing prints.
        int minPage = 0, maxPage = 0;
        bool selection = false;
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
        QVERIFY(view->Printing().pageBreaks().empty());

        // The preview window shows the three pages.
        int previewPages = -1;
        QTimer::singleShot(100, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible()) {
                    auto* widget = d->findChild<QPrintPreviewWidget*>();
                    previewPages = widget ? widget->pageCount() : -2;
                    if (!shots.isEmpty())
                        d->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/print_preview.png"));
                    d->reject();
                }
        });
        f->OnCommand(cmd::PrintPreview);
        QCOMPARE(previewPages, 3);
    }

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
            QVERIFY2(korvex::OpenProject(c.project.toStdU16String()), qPrintable(c.project));
            int first = -1, last = -1;
            if (!c.extra.isEmpty()) {
                first = 1;
                last = 3;
            }
            QString error;
            const std::optional<render::PageSet> expected = render::LadderPages(first, last, &error);
            QVERIFY(expected);
            const QString out = dir.filePath(QStringLiteral("cli.pdf"));
            QFile::remove(out);
            QProcess run;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
            env.remove(QStringLiteral("DISPLAY"));
            run.setProcessEnvironment(env);
            run.start(korvexExe, QStringList{QStringLiteral("--print-pdf"), out, c.project} + c.extra);
            QVERIFY(run.waitForFinished(60000));
            QVERIFY2(run.exitCode() == 0, run.readAllStandardError().constData());
            QProcess info;
            info.start(pdfinfo, {out});
            QVERIFY(info.waitForFinished(30000));
            const QString text = QString::fromUtf8(info.readAllStandardOutput());
            const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(text);
            QVERIFY2(pages.hasMatch(), qPrintable(text));
            QCOMPARE(pages.captured(1).toInt(), int(expected->breaks.size()) - 1);

            if (c.project == example && !Tool("pdfimages").isEmpty() && !Tool("pdftotext").isEmpty()) {
                // Drawn, not pictured: no image, and the text of page 1 can be searched.
                QProcess images;
                images.start(Tool("pdfimages"), {QStringLiteral("-list"), out});
                QVERIFY(images.waitForFinished(30000));
                const QStringList lines =
                    QString::fromUtf8(images.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                QCOMPARE(lines.size(), 2);  // the column titles and their rule
                const QString first = PdfPageTexts(out).value(0);
                for (const char* text : {"NETWORK 0", "10001", "Start", "conveyor", "Page 1 of ", "Last saved"})
                    QVERIFY2(first.contains(QString::fromLatin1(text)), text);
            }
            // Page 1 at 96 dpi is the ladder as the view draws it, below the title block.
            QProcess ppm;
            ppm.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-f"), QStringLiteral("1"),
                                 QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), out,
                                 dir.filePath(QStringLiteral("cli"))});
            QVERIFY(ppm.waitForFinished(60000));
            QImage page(dir.filePath(QStringLiteral("cli-1.png")));
            if (page.isNull())
                page = QImage(dir.filePath(QStringLiteral("cli-01.png")));
            QVERIFY(!page.isNull());
            page = page.convertToFormat(QImage::Format_RGB32);
            const int b0 = expected->breaks[0], b1 = expected->breaks[1];
            const int top = render::NetworkTopOf(expected->heights, b0);
            const int h = render::NetworkTopOf(expected->heights, b1) - top;
            QImage want(828, h, QImage::Format_RGB32);
            {
                QPainter painter(&want);
                render::DrawLadder(painter, QRect(0, top, 828, h), render::PaperOptions());
            }
            // Half an inch of margin (48 pixels) and the title block.
            double best = 0;
            for (int dx = 46; dx <= 50; ++dx)
                for (int dy = 46 + render::kTitleBlockHeight; dy <= 50 + render::kTitleBlockHeight; ++dy) {
                    int same = 0, total = 0;
                    for (int y = 0; y < h; y += 3)
                        for (int x = 0; x < 828; x += 3) {
                            ++total;
                            if (Near(page.pixel(x + dx, y + dy), want.pixel(x, y)))
                                ++same;
                        }
                    best = std::max(best, double(same) / total);
                }
            QVERIFY2(best > 0.97, qPrintable(QStringLiteral("%1 matches %2").arg(c.project).arg(best)));
        }
        // Bad ranges and files fail with a message, no PDF.
        QProcess bad;
        bad.start(korvexExe, {QStringLiteral("--print-pdf"), dir.filePath(QStringLiteral("bad.pdf")), longer,
                              QStringLiteral("--networks"), QStringLiteral("3-9")});
        QVERIFY(bad.waitForFinished(60000));
        QCOMPARE(bad.exitCode(), 1);
        QVERIFY(bad.readAllStandardError().contains("networks 0 to 4"));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("bad.pdf"))));
    }
};

KORVEX_UI_TEST(LadderPrintTest, "ladder_print_test")
#include "ladder_print_test.moc"
