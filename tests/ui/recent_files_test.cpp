// File > Recent Files: the last eight projects opened or saved, newest
// first, kept in the program's settings; a file that is gone is named in a
// message and leaves the list.

#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QtTest>

#include "core/session/startup.h"
#include "support/test_support.h"
#include "support/ui_test_main.h"
#include "ui/base/command_ids.h"
#include "ui/shell/recent_files.h"
#include "ui_fixture.h"

using namespace uitest;
using korvex::test::ServicesScope;

namespace {

QMenu* RecentMenu(const Frame& f)
{
    return f->menuBar()->actions().first()->menu()->findChild<QMenu*>(QStringLiteral("RecentFiles"));
}

// The paths the submenu lists, in its order (its texts are "&1 path").
QStringList Listed(const Frame& f)
{
    QStringList paths;
    for (QAction* a : RecentMenu(f)->actions()) paths << a->data().toString();
    return paths;
}

QString ProjectPathNow()
{
    std::lock_guard lock(korvex::DataLock());
    return QString::fromStdU16String(korvex::Project().filePath);
}

}  // namespace

class RecentFilesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        IsolateSettings();
        korvex::InitialiseCore();
    }
    void init() { QSettings().clear(); }

    void lastEightNewestFirst()
    {
        QTemporaryDir dir;
        QStringList saved;
        {
            Frame f;
            ServicesScope services;
            QVERIFY(!RecentMenu(f)->isEnabled());  // nothing yet
            QString next;
            f->askFileName = [&](bool, const QString&) { return next; };
            for (int i = 0; i < 10; ++i) {
                next = dir.filePath(QStringLiteral("line%1.fpp").arg(i));
                f->OnCommand(cmd::Id(cmd::SaveAs));
                QVERIFY(QFile::exists(next));
                saved.prepend(next);
            }
            QVERIFY(RecentMenu(f)->isEnabled());
            QCOMPARE(Listed(f), saved.mid(0, 8));
            QCOMPARE(RecentMenu(f)->actions().first()->text(), QStringLiteral("&1 ") + saved[0]);
            // Opening an older one puts it in front, once.
            QVERIFY(f->OpenRecentFile(saved[5]));
            QCOMPARE(ProjectPathNow(), saved[5]);
            saved.move(5, 0);
            QCOMPARE(Listed(f), saved.mid(0, 8));
            // Save of the open project keeps it in front, no second entry.
            f->OnCommand(cmd::Id(cmd::Save));
            QCOMPARE(Listed(f), saved.mid(0, 8));
            QVERIFY(services->boxes.empty());
        }
        // Kept in the settings for the next start.
        Frame g;
        QCOMPARE(Listed(g), saved.mid(0, 8));
        QCOMPARE(shell::RecentFiles(), saved.mid(0, 8));
    }

    void missingFileIsNamedAndForgotten()
    {
        QTemporaryDir dir;
        const QString kept = dir.filePath(QStringLiteral("kept.fpp"));
        const QString gone = dir.filePath(QStringLiteral("gone.fpp"));
        Frame f;
        ServicesScope services;
        for (const QString& path : {kept, gone}) {
            f->askFileName = [path](bool, const QString&) { return path; };
            f->OnCommand(cmd::Id(cmd::SaveAs));
        }
        QVERIFY(QFile::remove(gone));
        SetProject(kept.toStdU16String(), false);
        // Chosen from the menu, as a user would.
        QAction* entry = RecentMenu(f)->actions().first();
        QCOMPARE(entry->data().toString(), gone);
        entry->trigger();
        QCOMPARE(services->boxes.size(), size_t(1));
        const QString text = QString::fromStdU16String(services->boxes[0].text);
        QVERIFY2(text.contains(gone) && text.contains(QStringLiteral("Not Found")), qPrintable(text));
        QCOMPARE(services->boxes[0].style & korvex::mb::IconMask, korvex::mb::IconExclamation);
        QCOMPARE(ProjectPathNow(), kept);  // nothing replaced
        QCOMPARE(Listed(f), QStringList{kept});
        QCOMPARE(shell::RecentFiles(), QStringList{kept});
    }

    void whileOnlineTheEntriesWait()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.fpp"));
        shell::AddRecentFile(path);
        Frame f;
        SetLink(false, true);
        emit RecentMenu(f)->aboutToShow();
        QVERIFY(!RecentMenu(f)->actions().first()->isEnabled());
        QVERIFY(!f->OpenRecentFile(path));
        SetLink(false, false);
        emit RecentMenu(f)->aboutToShow();
        QVERIFY(RecentMenu(f)->actions().first()->isEnabled());
    }

    // A settings file edited by hand: no empty entries, no doubles, eight at most.
    void storedListIsCleaned()
    {
        QStringList stored{QString(), QStringLiteral("/p/a.fpp"), QStringLiteral("/p/a.fpp")};
        for (int i = 0; i < 10; ++i) stored << QStringLiteral("/p/%1.fpp").arg(i);
        QSettings().setValue(QStringLiteral("Files/Recent"), stored);
        const QStringList list = shell::RecentFiles();
        QCOMPARE(list.size(), shell::kRecentFileCount);
        QCOMPARE(list.first(), QStringLiteral("/p/a.fpp"));
        QCOMPARE(list.last(), QStringLiteral("/p/6.fpp"));
        shell::RemoveRecentFile(QStringLiteral("/p/a.fpp"));
        QCOMPARE(shell::RecentFiles().first(), QStringLiteral("/p/0.fpp"));
    }
};

KORVEX_UI_TEST(RecentFilesTest, "recent_files_test")
#include "recent_files_test.moc"
