/*
 * Keeps the recent-project list in QSettings under one key, as absolute paths, newest first, and
 * at most kRecentFileCount long.
 */
#include "ui/shell/recent_files.h"

#include <QFileInfo>
#include <QSettings>

namespace shell {
namespace {

constexpr const char* kRecentKey = "Files/Recent";

// Absolute paths turn one file named two ways into one entry; removal normalises too, so that it
// matches.
QString Normal(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

void Store(const QStringList& list)
{
    QSettings().setValue(QString::fromLatin1(kRecentKey), list);
}

}  // namespace

QStringList RecentFiles()
{
    // A hand-edited settings file may hold anything: empty entries and extras go.
    QStringList list = QSettings().value(QString::fromLatin1(kRecentKey)).toStringList();
    list.removeAll(QString());
    list.removeDuplicates();
    return list.mid(0, kRecentFileCount);
}

void AddRecentFile(const QString& path)
{
    if (path.isEmpty())
        return;
    const QString file = Normal(path);
    QStringList list = RecentFiles();
    list.removeAll(file);
    list.prepend(file);
    Store(list.mid(0, kRecentFileCount));
}

void RemoveRecentFile(const QString& path)
{
    QStringList list = RecentFiles();
    // Writes the settings back only when an entry was actually removed.
    if (list.removeAll(Normal(path)) > 0)
        Store(list);
}

}  // namespace shell
