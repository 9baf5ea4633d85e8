#pragma once
// The projects opened or saved last, newest first, kept in the program's
// settings for the File menu.

#include <QString>
#include <QStringList>

namespace shell {

inline constexpr int kRecentFileCount = 8;

QStringList RecentFiles();
// Puts `path` (made absolute) in front; the oldest beyond the count drop off.
void AddRecentFile(const QString& path);
void RemoveRecentFile(const QString& path);

}  // namespace shell
