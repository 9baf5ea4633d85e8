// PLC > Compare With PLC ... against the simulated PLC: the differences go
// to the output pane with a summary box, what the PLC owns (its type name)
// is told there as information, and the open project stays exactly as it
// was. Right after a download the PLC holds the project, and the title has
// no unsaved mark for the type name the download read back.

#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

#include "core/common/link_state.h"
#include "core/files/project_file.h"
#include "core/link/link_modes.h"
#include "core/project/project_data.h"
#include "core/session/startup.h"
#include "box_answerer.h"
#include "support/ui_test_main.h"
#include "ui/base/command_ids.h"
#include "ui/dialogs/message_box_dlg.h"
#include "ui/dialogs/password_dlg.h"
#include "ui/panes/output/output_message_frm.h"
#include "ui/shell/qt_ui_services.h"
#include "ui/shell/simulator_process.h"
#include "ui_fixture.h"

using namespace uitest;

namespace {

std::vector<uint8_t> ProjectImage()
{
    std::lock_guard lock(korvex::DataLock());
    return korvex::SerialiseProject(korvex::Project());
}

}  // namespace

class CompareWithPlcTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!PrepareSimulatorTests())
            QSKIP("korvex-plcsim is not built");
    }

    void differencesGoToTheOutputPaneAndTheProjectStays()
    {
        Frame f;
        f->show();
        WindowServices services;
        QVERIFY(f->UseSimulator());
        {
            std::lock_guard lock(korvex::DataLock());
            korvex::Project().referenceComments[u"00001"] = {u"Motor", u""};
            korvex::Project().modified = true;
        }
        const std::vector<uint8_t> before = ProjectImage();

        QAction* compare = f->Action(cmd::Id(cmd::CompareWithPlc));
        QVERIFY(compare);
        QCOMPARE(compare->text(), QStringLiteral("Compare With PLC ..."));
        QVERIFY(compare->isEnabled());

        // The log in asks for the password; the summary box is answered and kept.
        auto* timer = new QTimer(this);
        QString summary;
        connect(timer, &QTimer::timeout, [&summary] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* d = qobject_cast<CMainPasswordDlg*>(w); d && d->isVisible()) {
                    d->findChild<QLineEdit*>(QStringLiteral("password"))->setText(QStringLiteral("kvex"));
                    d->accept();
                }
                if (auto* box = qobject_cast<CMessageBoxDlg*>(w); box && box->isVisible()) {
                    summary = box->Message();
                    if (auto* b = box->findChild<QPushButton*>(QStringLiteral("button%1").arg(korvex::mb::IdOk)))
                        b->click();
                }
            }
        });
        timer->start(10);
        compare->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!summary.isEmpty(), 20000);
        timer->stop();
        QTRY_VERIFY_WITH_TIMEOUT(korvex::IsLinkIdle(), 5000);

        const QString output = OutputLines(*f.frame).join('\n');
        QVERIFY2(output.contains(QStringLiteral("Compare With PLC OK.")), qPrintable(output));
        // The simulated PLC starts with no program: the project's empty network is only in the project.
        QVERIFY2(output.contains(QStringLiteral("- network 0")), qPrintable(output));
        QVERIFY2(summary.startsWith(QStringLiteral("The PLC differs from the project: 1 network(s), ")),
                 qPrintable(summary));
        // Comments are not the PLC's: they were not compared, and nothing of the project changed.
        QVERIFY(!output.contains(QStringLiteral("Motor")));
        // The PLC's type name is told as such, and its words are no differences.
        QVERIFY2(output.contains(QStringLiteral("PLC type name: KORVEX-SIM 5.1")), qPrintable(output));
        QVERIFY2(!output.contains(QStringLiteral("TypeName")), qPrintable(output));
        QVERIFY(ProjectImage() == before);
        QVERIFY(Modified());

        if (const QByteArray dir = qgetenv("KORVEX_SCREENSHOT_DIR"); !dir.isEmpty()) {
            f->resize(1280, 800);
            f->Dock(PaneId::Output)->show();
            f->Dock(PaneId::Output)->raise();
            QTest::qWait(100);
            f->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/compare_with_plc.png"));
            for (QAction* a : f->menuBar()->actions())
                if (a->text() == QStringLiteral("&PLC"))
                    a->menu()->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/plc_menu.png"));
        }
        f->Simulator()->Stop();
    }

    void rightAfterADownloadThePlcHoldsTheProject()
    {
        Frame f;
        f->show();
        WindowServices services;
        QVERIFY(f->UseSimulator());
        QVERIFY(!Modified());
        // The project's map goes to the PLC; no flash, no run, not online; the summary is read.
        BoxAnswerer answers(
            [](const QString& text) {
                if (text.startsWith(QStringLiteral("The PLC ")))
                    return int(korvex::mb::IdOk);
                return int(text.contains(QStringLiteral("Map")) ? korvex::mb::IdYes : korvex::mb::IdNo);
            },
            QStringLiteral("kvex"));
        QAction* download = f->Action(cmd::Id(cmd::SaveToPlc));
        QTRY_VERIFY_WITH_TIMEOUT(download->isEnabled(), 5000);
        download->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(OutputLines(*f.frame).contains(QStringLiteral("Download : Update Data OK.")), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(korvex::IsLinkIdle(), 10000);
        // The type name read back is the PLC's own: nothing to save.
        QVERIFY(!Modified());
        QVERIFY2(!f->windowTitle().contains(QLatin1Char('*')), qPrintable(f->windowTitle()));

        const qsizetype boxes = answers.shown.size();
        QAction* compare = f->Action(cmd::Id(cmd::CompareWithPlc));
        QTRY_VERIFY_WITH_TIMEOUT(compare->isEnabled(), 5000);  // the menu follows the idle link on its next tick
        compare->trigger();
        QTRY_VERIFY2_WITH_TIMEOUT(answers.shown.size() > boxes && answers.shown.last().startsWith(QStringLiteral("The PLC ")),
                                  qPrintable(answers.shown.join(QStringLiteral(" | ")) + QStringLiteral("\n") +
                                             OutputLines(*f.frame).join(QLatin1Char('\n'))),
                                  30000);
        QCOMPARE(answers.shown.last(), QStringLiteral("The PLC holds the program and tables of the project."));
        QTRY_VERIFY_WITH_TIMEOUT(korvex::IsLinkIdle(), 5000);
        QVERIFY(OutputLines(*f.frame).contains(QStringLiteral("PLC type name: KORVEX-SIM 5.1")));
        f->Simulator()->Stop();
    }
};

KORVEX_UI_TEST(CompareWithPlcTest, "compare_with_plc_test")
#include "compare_with_plc_test.moc"
