#include "ui/shell/main_frame.h"

#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <mutex>

#include "core/common/common_messages.h"
#include "core/common/language.h"
#include "core/common/project_data.h"

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) { setObjectName(QStringLiteral("MainFrame")); }

QString CMainFrame::Caption()
{
    std::u16string path;
    bool modified = false;
    {
        std::lock_guard lock(korvex::DataLock());
        path = korvex::Project().filePath;
        modified = korvex::Project().modified;
    }
    QString caption = QString::fromStdU16String(korvex::Text(korvex::msg::AppTitle)) + QStringLiteral(" - [") +
                      QString::fromStdU16String(path);
    if (modified)
        caption += QLatin1Char('*');
    caption += QLatin1Char(']');
    return caption;
}

void CMainFrame::RecomputeCaption() { setWindowTitle(Caption()); }

bool CMainFrame::Create()
{
    BuildMenus();
    auto* central = new QLabel(this);
    central->setObjectName(QStringLiteral("LadderArea"));
    central->setAutoFillBackground(true);
    QPalette pal = central->palette();
    pal.setColor(QPalette::Window, Qt::white);
    central->setPalette(pal);
    setCentralWidget(central);
    statusBar()->showMessage(QStringLiteral("Offline"));
    resize(1024, 720);
    RecomputeCaption();
    return true;
}

void CMainFrame::BuildMenus()
{
    const bool chinese = korvex::LanguageIndex() == korvex::LanguageChinese;
    menuBar()->addMenu(chinese ? QStringLiteral("文件(&F)") : QStringLiteral("&File"));
    menuBar()->addMenu(chinese ? QStringLiteral("编辑(&E)") : QStringLiteral("&Edit"));
    menuBar()->addMenu(chinese ? QStringLiteral("视图(&V)") : QStringLiteral("&View"));
    menuBar()->addMenu(QStringLiteral("&PLC"));
    menuBar()->addMenu(chinese ? QStringLiteral("帮助(&H)") : QStringLiteral("&Help"));
}
