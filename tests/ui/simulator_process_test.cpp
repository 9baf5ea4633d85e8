// The simulated PLC as a child process: started beside the program, linked
// at its terminal path, and stopped again. A stand-in script plays the
// simulator so the test needs no PLC.

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "core/common/paths.h"
#include "core/project/link_settings.h"
#include "support/test_support.h"
#include "ui/shell/simulator_process.h"
#include "ui_fixture.h"

using namespace uitest;

namespace {
void WriteScript(const QString& dir, const QByteArray& body)
{
    QFile f(dir + QStringLiteral("/korvex-plcsim"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
}  // namespace

class SimulatorProcessTest : public QObject {
    Q_OBJECT
    QTemporaryDir runtime_;
    QTemporaryDir bin_;

private slots:
    void initTestCase()
    {
        IsolateSettings();
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
        korvex::SetExecutableDirOverride(bin_.path().toStdString());
    }
    void cleanupTestCase() { korvex::SetExecutableDirOverride({}); }

    void missingExecutable()
    {
        QFile::remove(bin_.path() + QStringLiteral("/korvex-plcsim"));
        QVERIFY(!CSimulatorProcess::Available());
        CSimulatorProcess sim;
        QString error;
        QVERIFY(!sim.Start(&error));
        QVERIFY(error.contains(QStringLiteral("korvex-plcsim")));
    }

    void startsLinksAndStops()
    {
        // The stand-in links its "terminal" where it is told and waits.
        WriteScript(bin_.path(), "[ \"$1\" = --link ] || exit 3\nln -s /dev/null \"$2\"\nexec sleep 30\n");
        QVERIFY(CSimulatorProcess::Available());
        QVERIFY(CSimulatorProcess::LinkPath().startsWith(runtime_.path()));
        // A link left by an earlier run is replaced.
        QFile::link(QStringLiteral("/nonexistent"), CSimulatorProcess::LinkPath());
        CSimulatorProcess sim;
        QString error;
        QVERIFY2(sim.Start(&error), qPrintable(error));
        QVERIFY(sim.Running());
        QCOMPARE(QFileInfo(CSimulatorProcess::LinkPath()).symLinkTarget(), QStringLiteral("/dev/null"));
        QVERIFY(sim.Start(&error));  // already running: nothing new
        sim.Stop();
        QVERIFY(!sim.Running());
        QFile::remove(CSimulatorProcess::LinkPath());
    }

    void simulatorThatEndsAtOnceIsReported()
    {
        WriteScript(bin_.path(), "echo 'no terminal here' >&2\nexit 1\n");
        CSimulatorProcess sim;
        QString error;
        QVERIFY(!sim.Start(&error));
        QVERIFY2(error.contains(QStringLiteral("no terminal here")), qPrintable(error));
        QVERIFY(!sim.Running());
    }

    void frameLinksToTheSimulator()
    {
        WriteScript(bin_.path(), "ln -s /dev/null \"$2\"\nexec sleep 30\n");
        Frame f;
        korvex::test::ServicesScope services;
        korvex::Settings().device.clear();
        QVERIFY(f->UseSimulator());
        QCOMPARE(QString::fromStdString(korvex::Settings().device), CSimulatorProcess::LinkPath());
        QVERIFY(services->boxes.empty());
        f->Simulator()->Stop();
        QFile::remove(CSimulatorProcess::LinkPath());
        // A failed start says so and leaves the device alone.
        WriteScript(bin_.path(), "exit 1\n");
        korvex::Settings().device = "/dev/ttyUSB0";
        QVERIFY(!f->UseSimulator());
        QCOMPARE(services->boxes.size(), size_t(1));
        QCOMPARE(korvex::Settings().device, std::string("/dev/ttyUSB0"));
        korvex::Settings().device.clear();
    }
};

QTEST_MAIN(SimulatorProcessTest)
#include "simulator_process_test.moc"
