// Autosave and recovery in the window: a korvex main frame whose project
// was edited and that is killed ten seconds later has left a recovery copy
// in the user's data folder (nothing beside the project, the project file
// itself untouched); the next start offers it with its time, restores it
// as a modified project, and a clean save removes it. A change makes the
// copy a few seconds later, not at the next round of a long timer.
// The killed process is this test program started again in its child role.

#include <QDateTime>
#include <QDir>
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
#include "core/edit/cell_edit.h"
#include "core/files/project_file.h"
#include "core/files/recovery.h"
#include "core/files/recovery_schedule.h"
#include "core/project/project_data.h"
#include "core/project/ui_notify.h"
#include "core/session/project_operations.h"
#include "ladder_fixture.h"
#include "support/test_support.h"
#include "support/ui_test_main.h"
#include "ui/base/command_ids.h"
#include "ui/panes/ladder/ladder_code_frm.h"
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

// A saved project whose network 0 starts with contact 10001.
void WriteProjectWithContact(const QString& path)
{
    laddertest::FreshProject();
    laddertest::Element(0, 0, 0, korvex::ElementKind::OpenContact, u"10001");
    QVERIFY(korvex::SaveProject(path.toStdU16String()));
    korvex::ResetToNewProject();
}

bool ContactAtStart()
{
    std::lock_guard lock(korvex::DataLock());
    return korvex::QueryElement(korvex::MakeLocation(0, 0, 0)).has_value();
}

// Recovery files anywhere in `folder`, hidden ones too.
QStringList RecoveryFilesIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*recovery*")}, QDir::Files | QDir::Hidden | QDir::System);
}

// The child: a window with the shipped autosave settings opens the project,
// the user deletes its first contact (a click on it, the Delete key), and
// the child says so on stdout and runs until it is killed.
int RunChild(int argc, char* argv[])
{
    QApplication app(argc, argv);
    IsolateSettings();
    korvex::InitialiseCore();  // as the program starts: settings, catalogues
    Frame f;
    f->resize(1280, 800);
    f->show();
    if (!QTest::qWaitForWindowExposed(f.frame.get()))
        return 4;
    const QString project = QString::fromLocal8Bit(argv[2]);
    if (!f->OpenFile(project) || !ContactAtStart()) {
        std::fputs("the project did not open with its contact\n", stderr);
        return 3;
    }
    auto* view = static_cast<CFormLadderCodeFrm*>(f->Form(PaneId::Ladder))->View();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      laddertest::CellAt(0, 0, 0) + QPoint(36, 27) -
                          QPoint(view->HorizontalPosition(), view->VerticalPosition()));
    QTest::keyClick(view, Qt::Key_Delete);
    if (ContactAtStart() || !Modified()) {
        std::fputs("the click and Delete did not delete the contact\n", stderr);
        return 5;
    }
    std::puts("edited");
    std::fflush(stdout);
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

    void anEditKilledTenSecondsLaterIsOfferedAtTheNextStart()
    {
        const QString project = folder_.path() + QStringLiteral("/line.fpp");
        WriteProjectWithContact(project);
        const QByteArray original = FileBytes(project);

        QProcess child;
        // However the test ends, the child does not outlive it (its copy would be offered to the next tests).
        const auto end = qScopeGuard([&child] {
            child.kill();
            child.waitForFinished();
        });
        child.start(QCoreApplication::applicationFilePath(), uitest::SelfArguments({QString::fromLatin1(kChildRole), project}));
        QVERIFY(child.waitForStarted());
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += child.readAllStandardOutput()).contains("edited") ||
                                     child.state() == QProcess::NotRunning,
                                 30000);
        QVERIFY2(child.state() == QProcess::Running, qPrintable(QStringLiteral("child ended with %1: %2")
                                                                  .arg(child.exitCode())
                                                                  .arg(QString::fromLocal8Bit(child.readAllStandardError()))));
        // Ten seconds of the user doing something else, then the machine goes.
        QTest::qWait(10000);
        child.kill();  // SIGKILL: no close, no save question
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        // The user's file is as it was; nothing lies beside it but its lock.
        QCOMPARE(FileBytes(project), original);
        QCOMPARE(RecoveryFilesIn(folder_.path()), QStringList());
        const QString copy = QString::fromStdString(korvex::RecoveryPathFor(project.toStdU16String()));
        QVERIFY2(copy.startsWith(data_.path() + QStringLiteral("/korvex/recovery/")), qPrintable(copy));
        QVERIFY(QFile::exists(copy));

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
        QVERIFY(!ContactAtStart());
        {
            std::lock_guard lock(korvex::DataLock());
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
        QCOMPARE(RecoveryFilesIn(folder_.path()), QStringList());
        korvex::SetServices(previous);
    }

    // Each change puts the copy five seconds off; while changes keep coming
    // it is made no later than the interval after the first.
    void aChangeMakesTheCopyAFewSecondsLater()
    {
        QSettings().setValue(QStringLiteral("AutosaveSeconds"), 120);
        Frame f;
        CAutosave* autosave = f->Autosave();
        QVERIFY(autosave);
        QVERIFY(!autosave->timer().isActive());
        SetProject(u"", false);
        korvex::UiNotify(korvex::NotifyCode::CommentChanged);
        QVERIFY(autosave->timer().isActive());
        QVERIFY2(autosave->timer().interval() <= int(korvex::kRecoveryQuietMs) &&
                     autosave->timer().interval() > int(korvex::kRecoveryQuietMs) - 2000,
                 qPrintable(QString::number(autosave->timer().interval())));
        const auto due = autosave->schedule().DueAt();
        QVERIFY(due);
        QTest::qWait(300);
        korvex::UiNotify(korvex::NotifyCode::LadderEdited);
        QVERIFY(*autosave->schedule().DueAt() >= *due + 300);

        // The copy itself: untitled and modified, it goes to the data folder.
        autosave->Tick();
        autosave->WaitForWrites();
        QVERIFY(!autosave->timer().isActive());
        const QString copy = QString::fromStdString(korvex::RecoveryPathFor(u""));
        QVERIFY(QFile::exists(copy));
        // Saved: the copy goes.
        autosave->ProjectSaved();
        SetProject(u"", false);
        QVERIFY(!QFile::exists(copy));
        QSettings().remove(QStringLiteral("AutosaveSeconds"));
    }

    // An earlier version left its copy beside the project: it is offered
    // all the same, and this run's first copy takes its place in the data folder.
    void aCopyBesideTheProjectFromAnEarlierVersionIsOffered()
    {
        const QString project = folder_.path() + QStringLiteral("/old.fpp");
        const QString beside = project + QStringLiteral(".recovery");
        WriteProjectWithContact(project);
        QVERIFY(QFile::copy(project, beside));
        {
            QFile list(data_.path() + QStringLiteral("/korvex/recovery.list"));
            QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Append));
            list.write("4194303\t" + beside.toUtf8() + '\t' + project.toUtf8() + '\n');
        }

        Frame f;
        auto services = std::make_shared<korvex::test::ScriptedServices>();
        auto previous = korvex::SetServices(services);
        services->answers = {korvex::mb::IdYes};
        QVERIFY(CAutosave::OfferRecovery());
        QCOMPARE(int(services->boxes.size()), 1);
        QVERIFY(QString::fromStdU16String(services->boxes[0].text).contains(project));
        QVERIFY(Modified());
        f->Autosave()->Tick();
        f->Autosave()->WaitForWrites();
        QVERIFY(!QFile::exists(beside));
        QVERIFY(QFile::exists(QString::fromStdString(korvex::RecoveryPathFor(project.toStdU16String()))));
        f->OnCommand(cmd::Id(cmd::Save));
        QCOMPARE(RecoveryFilesIn(folder_.path()), QStringList());
        QVERIFY(korvex::PendingRecoveries().empty());
        korvex::SetServices(previous);
    }

    void autosaveWritesWhileModifiedAndNoDeletesTheCopy()
    {
        Frame f;
        CAutosave* autosave = f->Autosave();
        QVERIFY(autosave);
        QCOMPARE(autosave->schedule().longest(), 120 * 1000);
        // Untitled and modified: the copy goes to the data folder.
        SetProject(u"", true);
        autosave->Tick();
        autosave->WaitForWrites();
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
        autosave->WaitForWrites();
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

    // The interval setting as the schedule takes it: a huge one is cut to a
    // day (seconds x 1000 would overflow the timer's int), a bad one gives
    // the default; 0 writes no copy at all.
    void autosaveIntervalIsBounded_data()
    {
        QTest::addColumn<QVariant>("setting");
        QTest::addColumn<int>("milliseconds");  // 0: no copies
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
        QCOMPARE(autosave.schedule().longest(), int64_t{milliseconds});
        // Changes keep coming: the copy is due no later than the interval after the first.
        autosave.Changed();
        if (milliseconds > 0) {
            QVERIFY(autosave.timer().isActive());
            QVERIFY(autosave.timer().interval() <= std::min<int>(milliseconds, int(korvex::kRecoveryQuietMs)));
        } else {
            QVERIFY(!autosave.timer().isActive());
            SetProject(u"", true);
            autosave.Tick();
            autosave.WaitForWrites();
            QVERIFY(!QFile::exists(QString::fromStdString(korvex::RecoveryPathFor(u""))));
            SetProject(u"", false);
        }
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
