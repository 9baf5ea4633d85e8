// The simulated PLC as a child process: started beside the program, linked
// at its terminal path, and stopped again. A stand-in script plays the
// simulator so the test needs no PLC; a pseudo-terminal of the test's own
// is the "device" it links and announces.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <pty.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/common/ini_file.h"
#include "core/common/paths.h"
#include "core/settings/link_settings.h"
#include "support/test_support.h"
#include "support/ui_test_main.h"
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

// A pseudo-terminal held open for the whole test; its path goes to the
// stand-in as $TTY.
struct Terminal {
    int master = -1, slave = -1;
    QString path;
    Terminal()
    {
        char name[256] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) == 0)
            path = QString::fromLocal8Bit(name);
    }
    ~Terminal()
    {
        ::close(master);
        ::close(slave);
    }
};

// Links the terminal where it is told, announces it and waits.
const QByteArray kObedient = "[ \"$1\" = --link ] || exit 3\nln -s \"$TTY\" \"$2\"\necho \"$TTY\"\nexec sleep 30\n";
}  // namespace

class SimulatorProcessTest : public QObject {
    Q_OBJECT
    QTemporaryDir runtime_;
    QTemporaryDir bin_;
    Terminal tty_;

private slots:
    void initTestCase()
    {
        IsolateSettings();
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
        QVERIFY(!tty_.path.isEmpty());
        qputenv("TTY", tty_.path.toLocal8Bit());
        korvex::SetExecutableDirOverride(bin_.path().toStdString());
    }
    void cleanupTestCase() { korvex::SetExecutableDirOverride({}); }

    void startsLinksAndStops()
    {
        WriteScript(bin_.path(), kObedient);
        QVERIFY(CSimulatorProcess::Available());
        QVERIFY(CSimulatorProcess::LinkPath().startsWith(runtime_.path()));
        // A link left by an earlier run is replaced.
        QFile::link(QStringLiteral("/nonexistent"), CSimulatorProcess::LinkPath());
        CSimulatorProcess sim;
        QString error;
        QVERIFY2(sim.Start(&error), qPrintable(error));
        QVERIFY(sim.Running());
        QCOMPARE(QFileInfo(CSimulatorProcess::LinkPath()).symLinkTarget(), tty_.path);
        QVERIFY(sim.Start(&error));  // already running: nothing new
        sim.Stop();
        QVERIFY(!sim.Running());
        QFile::remove(CSimulatorProcess::LinkPath());
    }

    // A simulator started earlier (the one chosen in the port settings last
    // time) is started again when a run asks for other options, such as an
    // inputs file; the same options keep the running child.
    void otherOptionsStartTheSimulatorAgain()
    {
        const QString seen = bin_.path() + QStringLiteral("/arguments");
        WriteScript(bin_.path(), "ln -s \"$TTY\" \"$2\"\necho \"$*\" >> \"$(dirname \"$0\")/arguments\"\n"
                                 "echo \"$TTY\"\nexec sleep 30\n");
        CSimulatorProcess sim;
        QString error;
        QVERIFY2(sim.Start(&error), qPrintable(error));
        sim.SetExtraArguments({QStringLiteral("--inputs"), QStringLiteral("/x/field.txt")});
        QVERIFY2(sim.Start(&error), qPrintable(error));
        QVERIFY2(sim.Start(&error), qPrintable(error));
        sim.Stop();
        QFile f(seen);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> starts = f.readAll().trimmed().split('\n');
        QCOMPARE(starts.size(), 2);
        QVERIFY(!starts[0].contains("--inputs"));
        QVERIFY2(starts[1].endsWith("--inputs /x/field.txt"), starts[1].constData());
        QFile::remove(seen);
        QFile::remove(CSimulatorProcess::LinkPath());
    }

    // What the simulator did and announced, and whether the start takes it.
    void whatTheSimulatorMadeIsChecked_data()
    {
        QTest::addColumn<QByteArray>("script");  // null: no simulator program beside ours
        QTest::addColumn<QString>("error");      // empty: the start succeeds
        QTest::newRow("no simulator program") << QByteArray() << QStringLiteral("korvex-plcsim");
        QTest::newRow("linked and announced") << kObedient << QString();
        QTest::newRow("could not make the link")
            << QByteArray("ln -s \"$TTY\" \"$2\"\necho \"korvex-plcsim: cannot make the link $2: File exists\" >&2\n"
                          "exit 1\n")
            << QStringLiteral("cannot make the link");
        QTest::newRow("announced another device")
            << QByteArray("ln -s \"$TTY\" \"$2\"\necho /dev/pts/999\nexec sleep 30\n")
            << QStringLiteral("does not name the simulator's terminal /dev/pts/999");
        QTest::newRow("no link made") << QByteArray("echo \"$TTY\"\nexec sleep 30\n")
                                      << QStringLiteral("made no link");
        QTest::newRow("not a terminal")
            << QByteArray("ln -s \"$0\" \"$2\"\necho \"$0\"\nexec sleep 30\n") << QStringLiteral("is not a terminal");
        QTest::newRow("silent") << QByteArray("exit 0\n") << QStringLiteral("did not open its terminal");
    }
    void whatTheSimulatorMadeIsChecked()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, error);
        if (script.isNull())
            QFile::remove(bin_.path() + QStringLiteral("/korvex-plcsim"));
        else
            WriteScript(bin_.path(), script);
        QCOMPARE(CSimulatorProcess::Available(), !script.isNull());
        CSimulatorProcess sim;
        QString said;
        const bool started = sim.Start(&said);
        QCOMPARE(started, error.isEmpty());
        if (!started) {
            QVERIFY2(said.contains(error), qPrintable(said));
            QVERIFY(!sim.Running());
        }
        sim.Stop();
        QFile::remove(CSimulatorProcess::LinkPath());
    }

    // A terminal of someone else is refused even when linked and announced.
    void anotherUsersTerminalIsRefused()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to give a terminal to another user; DeviceProblem is checked on its own");
        Terminal theirs;
        QCOMPARE(::fchown(theirs.slave, 65534, static_cast<gid_t>(-1)), 0);
        qputenv("TTY", theirs.path.toLocal8Bit());
        WriteScript(bin_.path(), kObedient);
        CSimulatorProcess sim;
        QString said;
        QVERIFY(!sim.Start(&said));
        QVERIFY2(said.contains(QStringLiteral("belongs to another user")), qPrintable(said));
        qputenv("TTY", tty_.path.toLocal8Bit());
        QFile::remove(CSimulatorProcess::LinkPath());
    }

    void deviceOwnerAndKind_data()
    {
        QTest::addColumn<uint>("mode");
        QTest::addColumn<uint>("owner");
        QTest::addColumn<QString>("problem");
        const uint me = ::getuid();
        QTest::newRow("our terminal") << uint(S_IFCHR | 0620) << me << QString();
        QTest::newRow("someone else's terminal")
            << uint(S_IFCHR | 0620) << me + 1 << QStringLiteral("belongs to another user");
        QTest::newRow("a file") << uint(S_IFREG | 0600) << me << QStringLiteral("is not a terminal");
        QTest::newRow("a pipe") << uint(S_IFIFO | 0600) << me << QStringLiteral("is not a terminal");
    }
    void deviceOwnerAndKind()
    {
        QFETCH(uint, mode);
        QFETCH(uint, owner);
        QFETCH(QString, problem);
        struct stat st {};
        st.st_mode = mode;
        st.st_uid = owner;
        const QString said = CSimulatorProcess::DeviceProblem(st, ::getuid());
        QCOMPARE(said.isEmpty(), problem.isEmpty());
        QVERIFY2(said.contains(problem), qPrintable(said));
    }

    // Without a runtime folder of our own the link goes to a folder made
    // for the run, never to a name in the shared temporary folder that
    // another user could have made first.
    void sharedFolderLinkIsIgnored()
    {
        QTemporaryDir shared;
        QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 01777) == 0);
        // No runtime folder to be had: the variable names a file, and so
        // does the fallback Qt would make in the temporary folder.
        const passwd* pw = ::getpwuid(::geteuid());
        QVERIFY(pw);
        const QString fallback = shared.path() + QStringLiteral("/runtime-") + QString::fromLocal8Bit(pw->pw_name);
        QFile f(fallback);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QByteArray savedTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", shared.path().toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", fallback.toLocal8Bit());
        // "Another user" links the old well-known name to a terminal of theirs.
        Terminal theirs;
        const QString planted = shared.path() + QStringLiteral("/korvex-plcsim-%1.tty").arg(::getuid());
        QVERIFY(QFile::link(theirs.path, planted));

        WriteScript(bin_.path(), kObedient);
        CSimulatorProcess sim;
        QString error;
        QVERIFY2(sim.Start(&error), qPrintable(error));
        const QString link = CSimulatorProcess::LinkPath();
        QVERIFY(link != planted);
        QVERIFY(link.startsWith(shared.path() + QStringLiteral("/korvex-plcsim-")));
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(QFileInfo(link).path()).constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(st.st_mode & 0777, mode_t(0700));
        QCOMPARE(st.st_uid, ::getuid());
        QCOMPARE(QFileInfo(link).symLinkTarget(), tty_.path);
        // Theirs is left as it was, and a saved device of either kind names the simulator.
        QCOMPARE(QFileInfo(planted).symLinkTarget(), theirs.path);
        QVERIFY(CSimulatorProcess::IsLinkPath(link));
        QVERIFY(CSimulatorProcess::IsLinkPath(planted));
        QVERIFY(!CSimulatorProcess::IsLinkPath(theirs.path));
        QVERIFY(!CSimulatorProcess::IsLinkPath(QString()));
        sim.Stop();

        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
        if (savedTemp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTemp);
    }

    void frameLinksToTheSimulator()
    {
        WriteScript(bin_.path(), "ln -s \"$TTY\" \"$2\"\necho \"$TTY\"\nexec sleep 30\n");
        Frame f;
        korvex::test::ServicesScope services;
        korvex::Settings().device.clear();
        QVERIFY(f->UseSimulator());
        QCOMPARE(QString::fromStdString(korvex::Settings().device), CSimulatorProcess::LinkPath());
        QVERIFY(services->boxes.empty());
        // The settings file keeps the choice of the simulator, never this
        // run's private terminal, which another user would find in the list.
        QVERIFY(QDir(bin_.path()).mkpath(QStringLiteral("Config.Enu")));
        korvex::SaveLinkSettings();
        QVERIFY(services->boxes.empty());
        QCOMPARE(korvex::ProfileGetString(korvex::LinkSettingsPath(), u"CONFIG", u"LINK_DEVICE").value_or(u"-"),
                 std::u16string(u"simulator"));
        QFile saved(QString::fromStdString(korvex::LinkSettingsPath()));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(!QString::fromUtf8(saved.readAll()).contains(CSimulatorProcess::LinkPath()));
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

KORVEX_UI_TEST(SimulatorProcessTest, "simulator_process_test")
#include "simulator_process_test.moc"
