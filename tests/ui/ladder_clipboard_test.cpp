// Cut, Copy and Paste of the ladder view through the system clipboard: the
// bytes under application/x-korvex-ladder are the clipboard stream, cells and
// networks travel through QClipboard, foreign and damaged bytes are refused
// without harm, and a copy in one process pastes in another (under
// xvfb-run, where two processes share a real clipboard).

#include <QClipboard>
#include <QEventLoop>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <cstdio>

#include "core/edit/edit_clipboard.h"
#include "core/ladder/ladder_clipboard.h"
#include "ladder_fixture.h"
#include "support/test_support.h"
#include "support/ui_test_main.h"
#include "ui/base/command_ids.h"
#include "ui/panes/ladder/ladder_code_frm.h"
#include "ui_fixture.h"

using namespace uitest;
using namespace laddertest;

namespace {

const QString kMime = QStringLiteral("application/x-korvex-ladder");
constexpr const char* kRoleVariable = "KORVEX_CLIPBOARD_ROLE";

CFormLadderCodeCtrl* LadderView(Frame& f)
{
    return static_cast<CFormLadderCodeFrm*>(f->Form(PaneId::Ladder))->View();
}

QByteArray ClipboardBytes()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data ? data->data(kMime) : QByteArray();
}

void SetClipboardBytes(const QByteArray& bytes, bool withText = false)
{
    auto* mime = new QMimeData;
    if (!bytes.isNull())
        mime->setData(kMime, bytes);
    if (withText)
        mime->setText(QStringLiteral("10001"));
    QApplication::clipboard()->setMimeData(mime);
}

std::vector<uint8_t> Bytes(const QByteArray& a)
{
    return {a.begin(), a.end()};
}

// The program as text: every network's code words and comment lines.
QString Dump()
{
    QString text;
    const korvex::NetworkList& networks = korvex::Project().networks;
    for (size_t n = 0; n < networks.size(); ++n) {
        const korvex::Network& net = networks.at(n);
        for (uint16_t w : net.code)
            text += QString::number(w, 16).rightJustified(4, QLatin1Char('0')) + QLatin1Char(' ');
        for (const std::u16string& line : net.comment)
            text += QLatin1Char('"') + QString::fromStdU16String(line) + QLatin1Char('"');
        text += QLatin1Char('\n');
    }
    return text;
}

// A shown window over a program of three networks and the closing one.
struct ClipboardWindow {
    Frame f;
    CFormLadderCodeCtrl* view;
    ClipboardWindow()
    {
        FreshProject();
        Element(0, 2, 1, ElementKind::OpenContact, u"10001");
        Element(0, 10, 1, ElementKind::Coil, u"00001");
        Element(1, 0, 0, ElementKind::CloseContact, u"10002");
        Comment(1, u"second");
        Element(2, 3, 0, ElementKind::SetCoil, u"00003");
        korvex::Project().selection.Clear();
        korvex::Project().history.Clear();
        f->resize(1280, 800);
        f->show();
        view = LadderView(f);
        korvex::UiNotify(korvex::NotifyCode::LadderReplaced);
    }
    void Key(Qt::Key key) { QTest::keyClick(view, key, Qt::ControlModifier); }
};

std::optional<korvex::ElementQuery> ElementAt(int n, int x, int y)
{
    return korvex::QueryElement(
        korvex::MakeLocation(static_cast<uint32_t>(n), static_cast<uint32_t>(x), static_cast<uint32_t>(y)));
}

// --- the two processes of the cross-process test --------------------------------

// The pasting process: a fresh program, Paste from the system clipboard, the result on stdout.
int PasteRole()
{
    IsolateSettings();
    Frame f;
    FreshProject();
    f->show();
    CFormLadderCodeCtrl* view = LadderView(f);
    if (qgetenv("KORVEX_CLIPBOARD_CELLS") == "1")
        Cursor(0, 4, 2);
    view->RunCommand(cmd::Id(cmd::Paste));
    std::fputs(qPrintable(Dump()), stdout);
    return 0;
}

// The copying process: copies (networks, then cells), keeps the clipboard
// served while a second process pastes, and compares that paste with its own.
int CopyRole()
{
    IsolateSettings();
    ClipboardWindow w;
    for (const bool cells : {false, true}) {
        if (cells)
            Cursor(0, 2, 1);
        else
            korvex::Project().selection = korvex::CellSelection{0, 2};
        w.view->RunCommand(cmd::Id(cmd::Copy));
        const QByteArray bytes = ClipboardBytes();
        if (bytes.isEmpty()) {
            std::fprintf(stderr, "copy: nothing on the clipboard\n");
            return 1;
        }
        // What the paste must give, made here from the same bytes.
        const korvex::NetworkList kept = korvex::Project().networks;
        const korvex::CellSelection keptSelection = korvex::Project().selection;
        korvex::ResetToNewProject();
        if (cells)
            Cursor(0, 4, 2);
        korvex::Paste(Bytes(bytes));
        const QString expected = Dump();
        korvex::Project().networks = kept;
        korvex::Project().selection = keptSelection;

        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kRoleVariable), QStringLiteral("paste"));
        env.insert(QStringLiteral("KORVEX_CLIPBOARD_CELLS"), cells ? QStringLiteral("1") : QStringLiteral("0"));
        other.setProcessEnvironment(env);
        QEventLoop loop;
        QObject::connect(&other, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&other, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        other.start(QCoreApplication::applicationFilePath(), uitest::SelfArguments());
        // The clipboard is served from this event loop while the other process reads it.
        loop.exec();
        const QString got = QString::fromUtf8(other.readAllStandardOutput());
        if (other.state() != QProcess::NotRunning || other.exitCode() != 0 || got != expected) {
            std::fprintf(stderr, "paste (%s) in the other process gave:\n%s\nexpected:\n%s\n%s\n",
                         cells ? "cells" : "networks", qPrintable(got), qPrintable(expected),
                         other.readAllStandardError().constData());
            return 1;
        }
        if (!got.contains(QStringLiteral("\"second\"")) && !cells) {
            std::fprintf(stderr, "the networks did not arrive\n");
            return 1;
        }
    }
    std::puts("pasted in another process");
    return 0;
}

}  // namespace

class LadderClipboardTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { IsolateSettings(); }

    void cellCopyIsTheStreamOnTheClipboard()
    {
        ClipboardWindow w;
        QApplication::clipboard()->clear();
        Cursor(0, 2, 1);
        w.Key(Qt::Key_C);
        const QByteArray bytes = ClipboardBytes();
        QVERIFY(bytes.size() > 8);
        // A 32-bit byte count, then that many bytes of the stream.
        const uint32_t length = qFromLittleEndian<uint32_t>(bytes.constData());
        QCOMPARE(qsizetype(length) + 4, bytes.size());
        QCOMPARE(Bytes(bytes), korvex::CopySelection());
        const korvex::ClipboardData data = korvex::GetLadderClipboard(Bytes(bytes));
        const korvex::CellSelection& s = data.selection;
        QCOMPARE((std::array{s.x, s.y, s.x1, s.y1, s.x2, s.y2}), (std::array{2, 1, 2, 1, 3, 2}));
        QCOMPARE(data.grid.size(), size_t(77));
        for (size_t i = 0; i < data.grid.size(); ++i) QCOMPARE(data.grid[i] == korvex::Cell{}, i != 13);
        QVERIFY(data.networks.empty());

        // Paste at another cell: the area's top-left lands on the cursor.
        Cursor(2, 5, 1);
        w.Key(Qt::Key_V);
        const auto pasted = ElementAt(2, 5, 1);
        QVERIFY(pasted);
        QCOMPARE(pasted->kind, ElementKind::OpenContact);
        QCOMPARE(pasted->referenceText, std::u16string(u"10001"));
        QVERIFY(ElementAt(2, 10, 0));  // what was there stays (coils sit in the last column)
    }

    void cutAndPasteNetworks()
    {
        ClipboardWindow w;
        const QString before = Dump();
        const QStringList lines = before.split(QLatin1Char('\n'));
        // Network mode, networks 1 and 2: Cut takes them out and keeps them on the clipboard.
        korvex::Project().selection = korvex::CellSelection{1, 3};
        w.Key(Qt::Key_X);
        QCOMPARE(korvex::Project().networks.size(), size_t(2));
        QVERIFY(!ClipboardBytes().isEmpty());
        // Pasted before network 0 they come back first, in order.
        korvex::Project().selection = korvex::CellSelection{0, 1};
        w.Key(Qt::Key_V);
        const QStringList after = Dump().split(QLatin1Char('\n'));
        QCOMPARE(after.size(), lines.size());
        QCOMPARE(after.mid(0, 3), (QStringList{lines[1], lines[2], lines[0]}));
        QVERIFY(lines[1].contains(QStringLiteral("\"second\"")));
        // The pasted networks are the selection.
        QCOMPARE(korvex::Project().selection.first, 0);
        QCOMPARE(korvex::Project().selection.end, 2);
    }

    void foreignAndDamagedBytesAreRefused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("text only, no format of ours") << 0;
        QTest::newRow("empty block") << 1;
        QTest::newRow("byte count beyond the block") << 2;
        QTest::newRow("network count beyond the data") << 3;
        QTest::newRow("noise") << 4;
        QTest::newRow("every prefix of a network copy") << 5;
    }
    void foreignAndDamagedBytesAreRefused()
    {
        QFETCH(int, kind);
        ClipboardWindow w;
        korvex::Project().selection = korvex::CellSelection{1, 2};
        const std::vector<uint8_t> good = korvex::CopySelection();
        korvex::test::ServicesScope services;
        std::vector<QByteArray> blocks;
        QByteArray b;
        switch (kind) {
            case 0: SetClipboardBytes(QByteArray(), true); break;
            case 1: blocks.push_back(QByteArray()); break;
            case 2:
                b = QByteArray(reinterpret_cast<const char*>(good.data()), qsizetype(good.size()));
                qToLittleEndian<uint32_t>(uint32_t(good.size()) + 100, b.data());
                blocks.push_back(b);
                break;
            case 3: {
                // Six -1, an empty grid, then 2^31 - 1 networks that never come.
                b = QByteArray(4, 0);
                for (int i = 0; i < 6; ++i) b += QByteArray("\xff\xff\xff\xff", 4);
                b += QByteArray(4, 0) + QByteArray("\xff\xff\xff\x7f", 4) + QByteArray(16, 0);
                qToLittleEndian<uint32_t>(uint32_t(b.size() - 4), b.data());
                blocks.push_back(b);
                break;
            }
            case 4: {
                uint32_t x = 12345;
                for (int round = 0; round < 50; ++round) {
                    b = QByteArray(4, 0);
                    for (int i = 0; i < 400; ++i) {
                        x = x * 1103515245u + 12345u;
                        b += char(x >> 24);
                    }
                    qToLittleEndian<uint32_t>(uint32_t(b.size() - 4), b.data());
                    blocks.push_back(b);
                }
                break;
            }
            case 5:
                for (size_t cut = 4; cut < good.size(); cut += 3) {
                    b = QByteArray(reinterpret_cast<const char*>(good.data()), qsizetype(cut));
                    qToLittleEndian<uint32_t>(uint32_t(cut - 4), b.data());
                    blocks.push_back(b);
                }
                break;
        }
        const QString before = Dump();
        korvex::Project().selection = korvex::CellSelection{0, 1};
        if (blocks.empty()) {
            w.Key(Qt::Key_V);
        }
        for (const QByteArray& block : blocks) {
            SetClipboardBytes(block);
            w.Key(Qt::Key_V);
            // Refused whole: a network copy cut short or noise pastes nothing.
            QCOMPARE(Dump(), before);
        }
        QCOMPARE(Dump(), before);
        QVERIFY(services->boxes.empty());
    }

    void cellCopyCutShortPastesEmptyCells()
    {
        ClipboardWindow w;
        Cursor(0, 2, 1);
        const std::vector<uint8_t> good = korvex::CopySelection();
        // Cut inside the grid before cell 13 (24 bytes of selection and count, 13 per empty cell).
        const size_t cut = 4 + 24 + 4 + 5 * 13;
        QByteArray b(reinterpret_cast<const char*>(good.data()), qsizetype(cut));
        qToLittleEndian<uint32_t>(uint32_t(cut - 4), b.data());
        SetClipboardBytes(b);
        // The cell under the cursor holds the coil; the paste writes an empty cell over it.
        Cursor(0, 10, 1);
        QVERIFY(ElementAt(0, 10, 1));
        w.Key(Qt::Key_V);
        QVERIFY(!ElementAt(0, 10, 1));
    }

    void pasteInAnotherProcess()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (xvfb.isEmpty())
            QSKIP("xvfb-run is not installed: the paste between two processes needs a shared X clipboard");
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kRoleVariable), QStringLiteral("copy"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        run.setProcessEnvironment(env);
        run.start(xvfb, QStringList{QStringLiteral("-a"), QCoreApplication::applicationFilePath()} + uitest::SelfArguments());
        QVERIFY(run.waitForFinished(120000));
        const QByteArray out = run.readAllStandardOutput(), err = run.readAllStandardError();
        QVERIFY2(run.exitCode() == 0, (out + err).constData());
        QVERIFY(out.contains("pasted in another process"));
    }
};

static int RunLadderClipboardTest(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QByteArray role = qgetenv(kRoleVariable);
    if (role == "copy")
        return CopyRole();
    if (role == "paste")
        return PasteRole();
    LadderClipboardTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

KORVEX_UI_TEST_MAIN(RunLadderClipboardTest, "ladder_clipboard_test")

#include "ladder_clipboard_test.moc"
