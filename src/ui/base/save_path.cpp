/*
 * Builds the start path for save dialogs: the pure overload joins the project's folder, complete
 * base name and suffix, and the other one feeds it the open project's path and the remembered
 * folder.
 */
#include "ui/base/save_path.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <mutex>

#include "core/project/project_data.h"
#include "ui/base/project_access.h"

namespace shell {

QString SuggestedSavePath(const QString& projectPath, const QString& lastFolder, const QString& suffix)
{
    if (projectPath.isEmpty())
        return lastFolder;
    const QFileInfo project(projectPath);
    // completeBaseName keeps inner dots: "/a/plant.v2.fpp" with "pdf" gives "/a/plant.v2.pdf".
    return project.absoluteDir().filePath(project.completeBaseName() + QLatin1Char('.') + suffix);
}

QString SuggestedSavePath(const QString& suffix)
{
    QString project;
    {
        // Never waits for a worker that holds the project: then no name is suggested.
        const projectaccess::ProjectAccess access;
        if (access)
            project = QString::fromStdU16String(korvex::Project().filePath);
    }
    const QString last = QSettings().value(QString::fromLatin1(kLastFolderKey), QDir::homePath()).toString();
    return SuggestedSavePath(project, last, suffix);
}

}  // namespace shell
