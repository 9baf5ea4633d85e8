// PLC > Run Program Tests ...: the tests run on the project as the window
// holds it, the results go to the output pane, a failure line opens the
// test file at the failing step, the file is remembered per project, and
// the JUnit report of the same results reads back as XML.

#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include "core/common/paths.h"
#include "core/common/locks.h"
#include "core/common/text_conv.h"
#include "core/edit/cell_edit.h"
#include "core/project/project_data.h"
#include "core/session/project_operations.h"
#include "core/session/startup.h"
#include "plcsim/program_test_run.h"
#include "plcsim/project_power_on.h"
#include "support/ui_test_main.h"
#include "ui/base/command_ids.h"
#include "ui/panes/output/output_message_frm.h"
#include "ui/panes/output/source_view_dlg.h"
#include "ui_fixture.h"

using namespace uitest;

namespace {

// Line 7 holds the step that fails on the example.
constexpr char kTests[] = "test \"start seals the motor in\"\n"  // 1
                          "  set 10001=1\n"
                          "  scan 2\n"
                          "  expect 00001=1\n"
                          "test \"a belt that never waits <&>\"\n"  // 5
                          "  set 10001=1\n"
                          "  expect 00002=1\n";  // 7

// Returns the full path of a new file in the scratch folder, or an empty string when the file
// cannot be opened for writing.
QString Write(const QTemporaryDir& dir, const char* name, const char* text)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(text);
    return path;
}

QString Example() { return QString::fromStdString(korvex::ExecutableDir() + "/examples/conveyor.fpp"); }

// The static_cast relies on the Output pane's form being a CFormOutputMessageFrm.
CFormOutputMessageCtrl* OutputList(CMainFrame& f)
{
    return static_cast<CFormOutputMessageFrm*>(f.Form(PaneId::Output))->List();
}

}  // namespace

class ProgramTestsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        IsolateSettings();
        korvex::InitialiseCore();
    }

    void resultsGoToTheOutputPaneAndAFailureOpensItsLine()
    {
        if (!QFile::exists(Example()))
            QSKIP("the example projects are not built");
        QTemporaryDir dir;
        const QString tests = Write(dir, "conveyor.test", kTests);
        Frame f;
        f->show();
        QVERIFY(f->OpenFile(Example()));
        QStringList offered;
        // Stands in for the file dialog. It records each path the window offers as remembered and
        // always answers with the tests file.
        f->askTestFile = [&](const QString& remembered) {
            offered << remembered;
            return tests;
        };
        QAction* run = f->Action(cmd::Id(cmd::RunProgramTests));
        QVERIFY(run);
        QCOMPARE(run->text(), QStringLiteral("Run Program Tests ..."));
        QVERIFY(run->isEnabled());
        // The output is read straight after trigger returns with no wait, so the run must finish
        // inside the call.
        run->trigger();

        // The failing step has no scan before it, so the simulated time is 0.000 s and the scan
        // count is 0 when 00002 is checked.
        const QString failure = tests + QStringLiteral(":7: expected 00002=1, actual 0 (simulated time 0.000 s, scan 0)");
        const QStringList lines = OutputLines(*f.frame);
        QVERIFY2(lines.contains(QStringLiteral("ok 1 - start seals the motor in")), qPrintable(lines.join('\n')));
        QVERIFY2(lines.contains(QStringLiteral("not ok 2 - a belt that never waits <&>")), qPrintable(lines.join('\n')));
        QVERIFY2(lines.contains(failure), qPrintable(lines.join('\n')));
        QVERIFY(lines.contains(QStringLiteral("2 tests, failed: 1")));

        // Activating the failure line (a double-click) shows the file at line 7.
        CFormOutputMessageCtrl* list = OutputList(*f.frame);
        const int row = static_cast<int>(lines.indexOf(failure));
        // The item is scrolled into view first, so that its rectangle, and the double-click at its
        // centre, fall inside the viewport.
        list->scrollToItem(list->item(row));
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        // qWaitFor runs the event loop for up to 5 s while the viewer opens.
        QVERIFY(QTest::qWaitFor([list] { return list->Viewer() && list->Viewer()->isVisible(); }, 5000));
        QCOMPARE(list->Viewer()->Path(), tests);
        QCOMPARE(list->Viewer()->CurrentLine(), 7);
        QVERIFY(list->Viewer()->Text()->isReadOnly());
        QVERIFY(list->Viewer()->Text()->textCursor().block().text().contains(QStringLiteral("expect 00002=1")));
        // Enter on the trouble-free first line of the same file opens nothing new;
        // Enter on the failure line shows it again after the viewer was closed.
        list->Viewer()->close();
        // Waiting until Viewer() is null shows that closing the viewer also lets the list forget
        // it, so the Enter key below must open a new one.
        QVERIFY(QTest::qWaitFor([list] { return !list->Viewer(); }, 5000));
        list->setCurrentRow(row);
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([list] { return list->Viewer() && list->Viewer()->isVisible(); }, 5000));
        QCOMPARE(list->Viewer()->CurrentLine(), 7);
        // A TAP line names no place.
        QVERIFY(!list->OpenPlace(static_cast<int>(lines.indexOf(QStringLiteral("ok 1 - start seals the motor in")))));

        // The file is remembered for this project and offered next time;
        // another project has none yet.
        run->trigger();
        // The first run offered nothing, because no file had been remembered yet. The second run
        // offered the tests file remembered from the first.
        QCOMPARE(offered, (QStringList{QString(), tests}));
        // A fresh project starts with no remembered file, which the next offer shows as an empty
        // string.
        QVERIFY(korvex::NewProject());
        run->trigger();
        QCOMPARE(offered.last(), QString());
    }

    void theProjectAsEditedIsTested()
    {
        if (!QFile::exists(Example()))
            QSKIP("the example projects are not built");
        QTemporaryDir dir;
        const QString tests = Write(dir, "t.test", "test \"start\"\n  set 10001=1\n  scan\n  expect 00001=1\n");
        Frame f;
        QVERIFY(f->OpenFile(Example()));
        f->askTestFile = [&](const QString&) { return tests; };
        f->Action(cmd::Id(cmd::RunProgramTests))->trigger();
        QVERIFY(OutputLines(*f.frame).contains(QStringLiteral("ok 1 - start")));
        // Unsaved: the motor coil of network 0 deleted in the window.
        {
            std::lock_guard lock(korvex::DataLock());
            // The selection is set and the cells are deleted while holding the data lock.
            korvex::Project().selection = korvex::CellSelection{0, 0, 10, 0, 10, 0, 11, 1};
            korvex::DeleteCells();
        }
        // The edit was never saved, so this second run can only fail if it tests the project held
        // in memory.
        f->Action(cmd::Id(cmd::RunProgramTests))->trigger();
        QVERIFY2(OutputLines(*f.frame).contains(QStringLiteral("not ok 1 - start")),
                 qPrintable(OutputLines(*f.frame).join('\n')));
    }

    void aStepThatCannotBeReadNamesItsLine()
    {
        QTemporaryDir dir;
        const QString tests = Write(dir, "bad.test", "test \"a\"\n  scan\n  expct 00001=1\n");
        Frame f;
        f->askTestFile = [&](const QString&) { return tests; };
        f->Action(cmd::Id(cmd::RunProgramTests))->trigger();
        const QString trouble = tests + QStringLiteral(":3: unknown step: expct");
        QVERIFY2(OutputLines(*f.frame).contains(trouble), qPrintable(OutputLines(*f.frame).join('\n')));
        // When the file cannot be read, no test is reported at all.
        QVERIFY(!OutputLines(*f.frame).join('\n').contains(QStringLiteral("ok 1")));
        // PlaceOf reads the path and line back out of the "path:line:" form of the message.
        QVERIFY(CFormOutputMessageCtrl::PlaceOf(trouble).has_value());
        QCOMPARE(CFormOutputMessageCtrl::PlaceOf(trouble)->line, 3);
    }

    void theJUnitReportReadsBackAsXml()
    {
        if (!QFile::exists(Example()))
            QSKIP("the example projects are not built");
        QVERIFY(korvex::OpenProject(korvex::FromUtf8(Example().toStdString())));
        // The tests here run without any window, straight on the simulator's power-on state of the
        // project.
        const auto plc = korvex::sim::PowerOnState(korvex::Project());
        // The suite's file name becomes the prefix of the failure message checked below.
        korvex::sim::TestSuiteReport suite{u"dir/conveyor.test", korvex::sim::RunProgramTests(
                                                                      plc, korvex::sim::ReadProgramTests(kTests))};
        const std::string xml = korvex::sim::JUnitXml({suite});
        QXmlStreamReader reader(QByteArray::fromStdString(xml));
        QStringList cases, failures;
        while (!reader.atEnd()) {
            // Only start elements are examined. Text, end tags and other tokens are skipped.
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() == QLatin1String("testcase"))
                cases << reader.attributes().value(QLatin1String("name")).toString();
            if (reader.name() == QLatin1String("failure"))
                failures << reader.attributes().value(QLatin1String("message")).toString();
        }
        // The second test's name holds the characters <&>. A parse with no error and an exact
        // match of that name show that the report escapes them.
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        QCOMPARE(cases, (QStringList{QStringLiteral("start seals the motor in"),
                                     QStringLiteral("a belt that never waits <&>")}));
        QCOMPARE(failures.size(), 1);
        QVERIFY(failures[0].startsWith(QStringLiteral("dir/conveyor.test:7: expected 00002=1, actual 0")));
    }
};

KORVEX_UI_TEST(ProgramTestsTest, "program_tests_test")
#include "program_tests_test.moc"
