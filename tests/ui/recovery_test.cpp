// Autosave and recovery in the window: a korvex main frame killed while its
// project has unsaved changes leaves a recovery copy beside the project
// (the project file itself untouched); the next start offers it with its
// time, restores it as a modified project, and a clean save removes it.
// The killed process is this test program started again in its child role.

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "core/common/text_conv.h"
#include "core/common/ui_services.h"
#include "core/files/project_file.h"
#include "core/files/recovery.h"
#include "core/project/project_data.h"
#include "core/session/project_operations.h"
#include "support/test_support.h"
#include "support/ui_test_main.h"
#include "ui/base/command_ids.h"
#include "ui/shell/autosave.h"
#include "ui_fixture.h"

using namespace uitest;

namespace {

constexpr const char* kChildRole = "--edit-and-wait-to-be-killed";

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteNewProject(const QString& path)
{
    korvex::ProjectTables t;
    korvex::NewProjectTables(t);
    const std::vector<uint8_t> bytes = korvex::SerialiseProject(t);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// The child: opens the project, changes it, waits for its recovery copy,
// says so on stdout and runs until it is killed.
int RunChild(int argc, char* argv[])
{
    QApplication app(argc, argv);
    IsolateSettings();
    QSettings().setValue(QStringLiteral("AutosaveSeconds"), 1);
    Frame f;
    const QString project = QString::fromLocal8Bit(argv[2]);
    if (!korvex::OpenProject(project.toStdU16String()))
        return 3;
    {
        std::lock_guard lock(korvex::DataLock());
        korvex::Project().referenceComments[u"00001"] = {u"Motor", u"edited, never saved"};
        korvex::Project().modified = true;
    }
    const QString copy = QString::fromStdString(korvex::RecoveryPathFor(project.toStdU16String()));
    auto* poll = new QTimer(&app);
    QObject::connect(poll, &QTimer::timeout, [copy, poll] {
        if (QFile::exists(copy)) {
            std::puts("ready");
            std::fflush(stdout);
            poll->stop();
        }
    });
    poll->start(50);
    return QApplication::exec();
}

}  // namespace

class RecoveryTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        IsolateSettings();
        // The data folder of this test and of its child.
        qputenv("XDG_DATA_HOME", data_.path().toLocal8Bit());
        korvex::SetRecoveryDataFolderForTesting({});
    }

    void killedRunLeavesACopyThatTheNextStartOffers()
    {
        const QString project = folder_.path() + QStringLiteral("/line.fpp");
        WriteNewProject(project);
        const QByteArray original = FileBytes(project);
        const QString copy = project + QStringLiteral(".recovery");

        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), uitest::SelfArguments({QString::fromLatin1(kChildRole), project}));
        QVERIFY(child.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(child.readAllStandardOutput().contains("ready") || QFile::exists(copy), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy), 20000);
        child.kill();  // SIGKILL: no close, no save question
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        // The user's file is as it was; the copy holds the edit.
        QCOMPARE(FileBytes(project), original);
        QVERIFY(FileBytes(copy) != original);

        // The next start.
        Frame f;
        auto services = std::make_shared<korvex::test::ScriptedServices>();
        auto previous = korvex::SetServices(services);
        services->answers = {korvex::mb::IdYes};
        const auto pending = korvex::PendingRecoveries();
        QCOMPARE(int(pending.size()), 1);
        QVERIFY(CAutosave::OfferRecovery());
        QCOMPARE(int(services->boxes.size()), 1);
        const QString offer = QString::fromStdU16String(services->boxes[0].text);
        QVERIFY2(offer.contains(project), qPrintable(offer));
        const QString when = QFileInfo(copy).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY2(offer.contains(when), qPrintable(offer + QStringLiteral(" / ") + when));

        // Restored: the edit is there, under the project's own name, unsaved.
        {
            std::lock_guard lock(korvex::DataLock());
            QCOMPARE(korvex::Project().referenceComments[u"00001"].description, std::u16string(u"edited, never saved"));
            QCOMPARE(QString::fromStdU16String(korvex::Project().filePath), project);
            QVERIFY(korvex::Project().modified);
        }
        QCOMPARE(FileBytes(project), original);
        QVERIFY(f->windowTitle().endsWith(QStringLiteral("*]")));

        // The user's save writes the file and removes the copy; nothing is offered again.
        f->OnCommand(cmd::Id(cmd::Save));
        QVERIFY(!QFile::exists(copy));
        QVERIFY(FileBytes(project) != original);
        QVERIFY(korvex::PendingRecoveries().empty());
        korvex::SetServices(previous);
    }

    void autosaveWritesWhileModifiedAndNoDeletesTheCopy()
    {
        Frame f;
        CAutosave* autosave = f->Autosave();
        QVERIFY(autosave);
        QCOMPARE(autosave->timer().interval(), 120 * 1000);
        // Untitled and modified: the copy goes to the data folder.
        SetProject(u"", true);
        autosave->Tick();
        const QString copy = QString::fromStdString(korvex::RecoveryPathFor(u""));
        QVERIFY(copy.startsWith(data_.path()));
        QVERIFY(QFile::exists(copy));
        // Nothing modified any more: the copy goes.
        SetProject(u"", false);
        autosave->Tick();
        QVERIFY(!QFile::exists(copy));

        // A copy whose writer is gone is offered; No deletes it.
        SetProject(u"", true);
        autosave->Tick();
        QVERIFY(QFile::exists(copy));
        MarkWriterGone();
        auto services = std::make_shared<korvex::test::ScriptedServices>();
        auto previous = korvex::SetServices(services);
        services->answers = {korvex::mb::IdNo};
        QVERIFY(!CAutosave::OfferRecovery());
        QVERIFY(services->boxes[0].text.find(u"an untitled project") != std::u16string::npos);
        QVERIFY(!QFile::exists(copy));
        QVERIFY(korvex::PendingRecoveries().empty());
        korvex::SetServices(previous);
        SetProject(u"", false);
    }

    // The interval setting as the timer takes it: a huge one is cut to a day
    // (seconds x 1000 would overflow the timer's int), a bad one gives the default.
    void autosaveIntervalIsBounded_data()
    {
        QTest::addColumn<QVariant>("setting");
        QTest::addColumn<int>("milliseconds");  // 0: no timer
        QTest::newRow("default") << QVariant() << 120 * 1000;
        QTest::newRow("one second") << QVariant(1) << 1000;
        QTest::newRow("a day") << QVariant(86400) << 86400 * 1000;
        QTest::newRow("past a day") << QVariant(86401) << 86400 * 1000;
        QTest::newRow("overflows int") << QVariant(3000000) << 86400 * 1000;
        QTest::newRow("largest int") << QVariant(2147483647) << 86400 * 1000;
        QTest::newRow("not a number") << QVariant(QStringLiteral("soon")) << 120 * 1000;
        QTest::newRow("negative") << QVariant(-5) << 120 * 1000;
        QTest::newRow("never") << QVariant(0) << 0;
    }
    void autosaveIntervalIsBounded()
    {
        QFETCH(QVariant, setting);
        QFETCH(int, milliseconds);
        const QString key = QStringLiteral("AutosaveSeconds");
        if (setting.isValid())
            QSettings().setValue(key, setting);
        else
            QSettings().remove(key);
        CAutosave autosave(nullptr);
        QCOMPARE(autosave.timer().isActive(), milliseconds > 0);
        if (milliseconds > 0)
            QCOMPARE(autosave.timer().interval(), milliseconds);
        QSettings().remove(key);
    }

private:
    // The list names a process that is not running as the writer of every copy.
    void MarkWriterGone()
    {
        const QString list = data_.path() + QStringLiteral("/korvex/recovery.list");
        QByteArray out;
        for (const QByteArray& line : FileBytes(list).split('\n'))
            if (!line.isEmpty())
                out += QByteArrayLiteral("4194303") + line.mid(line.indexOf('\t')) + '\n';
        QFile f(list);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(out);
    }

    QTemporaryDir data_;
    QTemporaryDir folder_;
};

static int RunRecoveryTest(int argc, char* argv[])
{
    if (argc > 2 && std::string(argv[1]) == kChildRole)
        return RunChild(argc, argv);
    QApplication app(argc, argv);
    RecoveryTest test;
    return QTest::qExec(&test, argc, argv);
}

KORVEX_UI_TEST_MAIN(RunRecoveryTest, "recovery_test")

#include "recovery_test.moc"
