// The main frame's recent files, the user guide and the way to Find.

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QUrl>

#include "core/common/paths.h"
#include "core/common/ui_services.h"
#include "ui/base/command_ids.h"
#include "ui/base/command_table.h"
#include "ui/base/pane_ids.h"
#include "ui/base/ui_text.h"
#include "ui/panes/find/find_and_replace_frm.h"
#include "ui/shell/main_frame.h"
#include "ui/shell/recent_files.h"

namespace {

bool OpenAllowed()
{
    const shell::CommandInfo* info = shell::FindCommand(cmd::Id(cmd::Open));
    return info && shell::RuleAllows(info->rule, shell::ReadLink());
}

}  // namespace

void CMainFrame::FillRecentMenu()
{
    if (!recentMenu_)
        return;
    recentMenu_->clear();
    const QStringList files = shell::RecentFiles();
    const bool allowed = OpenAllowed();
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        // "&1 /home/u/line.fpp": the number is the key in the open menu.
        QAction* a = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(path)));
        a->setData(path);
        a->setEnabled(allowed);
        connect(a, &QAction::triggered, this, [this, path] { OpenRecentFile(path); });
    }
    recentMenu_->setEnabled(!files.isEmpty());
}

void CMainFrame::RememberFile(const QString& path)
{
    shell::AddRecentFile(path);
    FillRecentMenu();
}

bool CMainFrame::OpenRecentFile(const QString& path)
{
    if (!OpenAllowed())
        return false;
    if (!QFileInfo(path).isFile()) {
        // Moved, deleted or on a drive that is gone: say which, and forget it.
        korvex::Services().MessageBox(
            Lang(u"The Project File Was Not Found:", u"找不到工程文件:").toStdU16String() + u"\r\n" +
                QDir::toNativeSeparators(path).toStdU16String() + u"\r\n" +
                Lang(u"It Is Removed From The Recent Files.", u"已将其从最近的文件中删除。").toStdU16String(),
            korvex::mb::Ok | korvex::mb::IconExclamation);
        shell::RemoveRecentFile(path);
        FillRecentMenu();
        return false;
    }
    if (!SaveQuestion())
        return false;
    return OpenFile(path);
}

QString CMainFrame::UserGuidePath()
{
    const QDir exe(QString::fromStdString(korvex::ExecutableDir()));
    // An installed copy beside the program's shared data first.
    QStringList candidates;
    for (const char* folder : {"../share/korvex", "../share/doc/korvex"})
        for (const char* name : {"guide.html", "guide.md"})
            candidates << exe.filePath(QString::fromLatin1(folder) + QLatin1Char('/') + QString::fromLatin1(name));
    // Run from a build folder in the checkout: the repository's docs.
    QDir up = exe;
    for (int i = 0; i < 3 && up.cdUp(); ++i) candidates << up.filePath(QStringLiteral("docs/guide.md"));
    for (const QString& c : candidates)
        if (QFileInfo(c).isFile())
            return QFileInfo(c).canonicalFilePath();
    return {};
}

void CMainFrame::OnUserGuide()
{
    const QString path = UserGuidePath();
    const QUrl url = QUrl::fromLocalFile(path);
    const bool opened = !path.isEmpty() && (openUrl ? openUrl(url) : QDesktopServices::openUrl(url));
    if (opened)
        return;
    std::u16string text = Lang(u"The User Guide Could Not Be Opened.", u"无法打开用户指南。").toStdU16String();
    text += u"\r\n";
    text += path.isEmpty()
                ? Lang(u"No Copy Of It Was Found Beside The Program.", u"程序旁边没有找到它的副本。").toStdU16String()
                : Lang(u"No Program Opens This File:", u"没有程序可以打开此文件:").toStdU16String() + u" " +
                      path.toStdU16String();
    korvex::Services().MessageBox(text, korvex::mb::Ok | korvex::mb::IconExclamation);
}

void CMainFrame::ShowFind()
{
    // Unlike the pane's own View item this never hides it: Find comes to the
    // front of its tabs, ready for the text.
    ShowPane(PaneId::Find, false);
    QLineEdit* edit = static_cast<CFormFindAndReplaceFrm*>(Form(PaneId::Find))->Control()->FindEdit();
    Dock(PaneId::Find)->activateWindow();
    edit->setFocus(Qt::ShortcutFocusReason);
    edit->selectAll();
}
