// Two windows on one project and a file changed under the window: the lock
// file another Korvex left beside the project and the questions it brings
// (open read-only, anyway or not; save over it), a stale lock taken over in
// silence, and a project file replaced on disk noticed on activation and
// before a save.

#include <sys/wait.h>
#include <unistd.h>
#include <QFile>
#include <QtTest>
#include <ctime>

#include "box_answerer.h"
#include "core/common/text_conv.h"
#include "core/files/project_file.h"
#include "core/files/project_lock.h"
#include "core/project/project_data.h"
#include "core/session/project_operations.h"
#include "core/session/startup.h"
#include "support/test_support.h"
#include "support/ui_test_main.h"
#include "ui/base/command_ids.h"
#include "ui_fixture.h"

using namespace uitest;
using korvex::test::ServicesScope;

namespace {

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A project file whose comment on 00001 says `note`, written as another tool
// would: a new file renamed over the old.
void WriteProject(const QString& path, const std::u16string& note)
{
    korvex::ProjectTables t;
    korvex::NewProjectTables(t);
    if (!note.empty())
        t.referenceComments[u"00001"] = {u"Motor", note};
    const std::vector<uint8_t> bytes = korvex::SerialiseProject(t);
    QFile f(path + QStringLiteral(".new"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    f.close();
    QFile::remove(path);
    QVERIFY(QFile::rename(f.fileName(), path));
}

std::u16string Note()
{
    std::lock_guard lock(korvex::DataLock());
    auto it = korvex::Project().referenceComments.find(u"00001");
    return it == korvex::Project().referenceComments.end() ? std::u16string() : it->second.description;
}

QString PathNow()
{
    std::lock_guard lock(korvex::DataLock());
    return QString::fromStdU16String(korvex::Project().filePath);
}

void MarkModified()
{
    std::lock_guard lock(korvex::DataLock());
    korvex::Project().modified = true;
}

// The lock another Korvex on another machine keeps.
const korvex::LockOwner kOther{"bob", "line-pc-7", 4242, 1765678000};

void LockElsewhere(const QString& project)
{
    QFile f(QString::fromStdString(korvex::LockPathFor(project.toStdU16String())));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray::fromStdString(korvex::FormatLock(kOther)));
}

korvex::LockState LockState(const QString& project)
{
    return korvex::InspectLock(project.toStdU16String()).state;
}

}  // namespace

class ProjectGuardTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        IsolateSettings();
        korvex::InitialiseCore();
    }

    void openAProjectAnotherKorvexHolds_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("Yes: read-only") << int(korvex::mb::IdYes) << true << true;
        QTest::newRow("No: anyway") << int(korvex::mb::IdNo) << true << false;
        QTest::newRow("Cancel: not opened") << int(korvex::mb::IdCancel) << false << false;
    }
    void openAProjectAnotherKorvexHolds()
    {
        QFETCH(int, answer);
        QFETCH(bool, opened);
        QFETCH(bool, readOnly);
        QTemporaryDir dir;
        const QString project = dir.filePath(QStringLiteral("line.fpp"));
        WriteProject(project, u"from disk");
        LockElsewhere(project);
        Frame f;
        ServicesScope services;
        f->askFileName = [&](bool, const QString&) { return project; };
        services->answers = {answer};
        f->OnCommand(cmd::Id(cmd::Open));

        // The question names the file and who has it open, where and since when.
        QCOMPARE(services->boxes.size(), size_t(1));
        const QString text = QString::fromStdU16String(services->boxes[0].text);
        for (const QString& part : {project, QStringLiteral("bob"), QStringLiteral("line-pc-7"), QStringLiteral("4242"),
                                    QDateTime::fromSecsSinceEpoch(kOther.since).toString(QStringLiteral("yyyy-MM-dd"))})
            QVERIFY2(text.contains(part), qPrintable(text));
        QCOMPARE(services->boxes[0].style & korvex::mb::ButtonMask, korvex::mb::YesNoCancel);

        QCOMPARE(PathNow(), opened ? project : QString());
        QCOMPARE(Note(), opened ? std::u16string(u"from disk") : std::u16string());
        QCOMPARE(f->Guard().ReadOnly(), readOnly);
        // The title says so.
        QCOMPARE(f->windowTitle().endsWith(QStringLiteral("] [Read-Only]")), readOnly);
        // Read-only leaves the other's lock alone; "anyway" takes it over.
        QCOMPARE(LockState(project), opened && !readOnly ? korvex::LockState::Ours : korvex::LockState::Held);
        QVERIFY(f->close());
        QCOMPARE(LockState(project), opened && !readOnly ? korvex::LockState::Free : korvex::LockState::Held);
    }

    void staleLockIsTakenOverAndReleasedOnClose()
    {
        QTemporaryDir dir;
        const QString project = dir.filePath(QStringLiteral("line.fpp"));
        const QString lock = QString::fromStdString(korvex::LockPathFor(project.toStdU16String()));
        QCOMPARE(QFileInfo(lock).fileName(), QStringLiteral(".line.fpp.lock"));
        WriteProject(project, u"");
        // A Korvex of this machine that ended without closing.
        const pid_t ended = ::fork();
        if (ended == 0)
            ::_exit(0);
        ::waitpid(ended, nullptr, 0);
        korvex::LockOwner owner = korvex::ThisProcessOwner();
        owner.pid = ended;
        QFile f0(lock);
        QVERIFY(f0.open(QIODevice::WriteOnly));
        f0.write(QByteArray::fromStdString(korvex::FormatLock(owner)));
        f0.close();

        Frame f;
        ServicesScope services;
        QVERIFY(f->OpenFile(project));
        QVERIFY(services->boxes.empty());
        QCOMPARE(LockState(project), korvex::LockState::Ours);
        QVERIFY(!f->Guard().ReadOnly());
        // New lets the project go: the lock goes with it.
        f->OnCommand(cmd::Id(cmd::New));
        QVERIFY(!QFile::exists(lock));
        // Opened again and closed: the lock goes at close too.
        QVERIFY(f->OpenFile(project));
        QVERIFY(QFile::exists(lock));
        QVERIFY(f->close());
        QVERIFY(!QFile::exists(lock));
        QVERIFY(services->boxes.empty());
    }

    void readOnlyProjectSavesUnderAnotherName()
    {
        QTemporaryDir dir;
        const QString project = dir.filePath(QStringLiteral("line.fpp"));
        const QString copy = dir.filePath(QStringLiteral("mine.fpp"));
        WriteProject(project, u"theirs");
        LockElsewhere(project);
        const QByteArray original = FileBytes(project);
        Frame f;
        ServicesScope services;
        services->answers = {korvex::mb::IdYes};  // read-only
        QVERIFY(f->OpenFile(project));
        QVERIFY(f->Guard().ReadOnly());
        QCOMPARE(f->windowTitle(), QStringLiteral("Korvex - [%1] [Read-Only]").arg(project));
        MarkModified();

        // Save: it says why, then asks for another name; cancelled, nothing is written.
        QString saveAs = QString();
        int asked = 0;
        f->askFileName = [&](bool save, const QString&) {
            asked += save ? 1 : 0;
            return saveAs;
        };
        f->OnCommand(cmd::Id(cmd::Save));
        QCOMPARE(services->boxes.size(), size_t(2));
        QVERIFY(QString::fromStdU16String(services->boxes[1].text).contains(QStringLiteral("read-only")));
        QCOMPARE(asked, 1);
        QCOMPARE(FileBytes(project), original);
        QVERIFY(Modified());
        QCOMPARE(LockState(project), korvex::LockState::Held);

        // Another name: saved there, edited there from now on.
        saveAs = copy;
        f->OnCommand(cmd::Id(cmd::Save));
        QCOMPARE(asked, 2);
        QVERIFY(!Modified());
        QCOMPARE(PathNow(), copy);
        QVERIFY(!f->Guard().ReadOnly());
        QCOMPARE(f->windowTitle(), QStringLiteral("Korvex - [%1]").arg(copy));
        QCOMPARE(LockState(copy), korvex::LockState::Ours);
        QCOMPARE(FileBytes(project), original);
        QCOMPARE(LockState(project), korvex::LockState::Held);
    }

    void savingOverAFileAnotherKorvexHoldsAsks()
    {
        QTemporaryDir dir;
        const QString project = dir.filePath(QStringLiteral("line.fpp"));
        WriteProject(project, u"");
        Frame f;
        ServicesScope services;
        QVERIFY(f->OpenFile(project));
        // The other Korvex opened it "anyway" meanwhile and took the lock.
        LockElsewhere(project);
        MarkModified();
        {
            std::lock_guard lock(korvex::DataLock());
            korvex::Project().referenceComments[u"00002"] = {u"Pump", u"mine"};
        }
        const QByteArray before = FileBytes(project);
        services->answers = {korvex::mb::IdNo};
        f->OnCommand(cmd::Id(cmd::Save));
        QCOMPARE(services->boxes.size(), size_t(1));
        const QString text = QString::fromStdU16String(services->boxes[0].text);
        QVERIFY2(text.contains(QStringLiteral("line-pc-7")) && text.contains(QStringLiteral("Save over it")),
                 qPrintable(text));
        QCOMPARE(FileBytes(project), before);
        QVERIFY(Modified());
        // Answered No, the save question's Yes does not close either.
        services->answers = {korvex::mb::IdYes, korvex::mb::IdNo};
        QVERIFY(!f->close());
        QCOMPARE(services->boxes.size(), size_t(3));
        // Yes: written, and the lock is this window's now.
        services->answers = {korvex::mb::IdYes};
        f->OnCommand(cmd::Id(cmd::Save));
        QVERIFY(FileBytes(project) != before);
        QVERIFY(!Modified());
        QCOMPARE(LockState(project), korvex::LockState::Ours);
    }

    void fileChangedOnDisk_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("answer");
        QTest::newRow("unchanged, reload") << false << int(korvex::mb::IdYes);
        QTest::newRow("changed, reload") << true << int(korvex::mb::IdYes);
        QTest::newRow("changed, keep mine") << true << int(korvex::mb::IdNo);
    }
    void fileChangedOnDisk()
    {
        QFETCH(bool, modified);
        QFETCH(int, answer);
        QTemporaryDir dir;
        const QString project = dir.filePath(QStringLiteral("line.fpp"));
        WriteProject(project, u"first");
        Frame f;
        f->show();
        ServicesScope services;
        QVERIFY(f->OpenFile(project));
        if (modified) {
            std::lock_guard lock(korvex::DataLock());
            korvex::Project().referenceComments[u"00001"].description = u"mine";
            korvex::Project().modified = true;
        }
        // Nothing changed on disk: nothing is asked.
        f->CheckDiskChange();
        QVERIFY(services->boxes.empty());

        // A `git pull` replaces the file; the window is activated.
        WriteProject(project, u"pulled");
        const QByteArray pulled = FileBytes(project);
        services->answers = {answer};
        f->activateWindow();
        QTRY_COMPARE(services->boxes.size(), size_t(1));
        const QString text = QString::fromStdU16String(services->boxes[0].text);
        QVERIFY2(text.contains(project) && text.contains(QStringLiteral("changed on disk")), qPrintable(text));
        QCOMPARE(text.contains(QStringLiteral("unsaved changes are lost")), modified);
        // Asked once for this change.
        f->CheckDiskChange();
        QCOMPARE(services->boxes.size(), size_t(1));

        if (answer == korvex::mb::IdYes) {
            QCOMPARE(Note(), std::u16string(u"pulled"));
            QVERIFY(!Modified());
            return;
        }
        QCOMPARE(Note(), std::u16string(u"mine"));
        QVERIFY(Modified());
        // Saving would overwrite the pulled file: asked; No keeps it.
        services->answers = {korvex::mb::IdNo};
        f->OnCommand(cmd::Id(cmd::Save));
        QCOMPARE(services->boxes.size(), size_t(2));
        QVERIFY(QString::fromStdU16String(services->boxes[1].text).contains(QStringLiteral("Overwrite")));
        QCOMPARE(FileBytes(project), pulled);
        QVERIFY(Modified());
        // Yes writes it; the next save asks nothing.
        services->answers = {korvex::mb::IdYes};
        f->OnCommand(cmd::Id(cmd::Save));
        QVERIFY(FileBytes(project) != pulled);
        QVERIFY(!Modified());
        MarkModified();
        f->OnCommand(cmd::Id(cmd::Save));
        QCOMPARE(services->boxes.size(), size_t(3));
        QVERIFY(!Modified());
        // A file deleted meanwhile is written again without a question.
        QVERIFY(QFile::remove(project));
        MarkModified();
        f->OnCommand(cmd::Id(cmd::Save));
        QCOMPARE(services->boxes.size(), size_t(3));
        QVERIFY(QFile::exists(project));
    }

    // The questions whose Yes would throw away the other program's file or
    // the unsaved changes take the safe answer on Enter, in the window's own
    // message box.
    void enterTakesTheSafeAnswer_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("save over a file another Korvex holds") << QStringLiteral("held");
        QTest::newRow("save over a file changed on disk") << QStringLiteral("changed");
        QTest::newRow("reload over unsaved changes") << QStringLiteral("reload");
    }
    void enterTakesTheSafeAnswer()
    {
        QFETCH(QString, situation);
        QTemporaryDir dir;
        const QString project = dir.filePath(QStringLiteral("line.fpp"));
        WriteProject(project, u"first");
        Frame f;
        f->show();
        QVERIFY(QTest::qWaitForWindowActive(f.frame.get()));
        WindowServices services;
        QVERIFY(f->OpenFile(project));
        {
            std::lock_guard lock(korvex::DataLock());
            korvex::Project().referenceComments[u"00001"].description = u"mine";
            korvex::Project().modified = true;
        }
        if (situation == QStringLiteral("held"))
            LockElsewhere(project);
        else
            WriteProject(project, u"theirs");
        const QByteArray onDisk = FileBytes(project);

        BoxAnswerer enter(BoxAnswerer::kEnter);
        if (situation == QStringLiteral("reload"))
            f->CheckDiskChange();
        else
            f->OnCommand(cmd::Id(cmd::Save));
        QCOMPARE(enter.shown.size(), qsizetype(1));
        // The file is the other program's, the changes are still ours.
        QCOMPARE(FileBytes(project), onDisk);
        QCOMPARE(Note(), std::u16string(u"mine"));
        QVERIFY(Modified());
    }
};

KORVEX_UI_TEST(ProjectGuardTest, "project_guard_test")
#include "project_guard_test.moc"
