// PLC > Compare With PLC ... against the simulated PLC: the differences go
// to the output pane with a summary box, and the open project stays exactly
// as it was.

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
};

KORVEX_UI_TEST(CompareWithPlcTest, "compare_with_plc_test")
#include "compare_with_plc_test.moc"
