// The saved window layout: the panes come back at the sizes they had, Reset
// Layout brings the default back, and a layout saved on another screen
// (bigger, or at another scale) gives way to the default.

#include <QDockWidget>
#include <QScreen>
#include <QSettings>
#include <QtTest>

#include "ui/shell/command_ids.h"
#include "ui_fixture.h"

using namespace uitest;

namespace {

// The frame as the program starts it: covering the screen, then maximised.
void ShowAsAtStart(CMainFrame& frame)
{
    frame.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    frame.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // The default layout shares the window out once it has its size.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

QSize LadderSize(const Frame& f) { return f->Dock(4)->size(); }

}  // namespace

class WindowLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { IsolateSettings(); }
    void init() { QSettings().clear(); }

    void restartKeepsThePaneSizes()
    {
        QSize before;
        {
            Frame f;
            ShowAsAtStart(*f.frame);
            // A project opened shows its map above the tree.
            f->OnCommand(cmd::Id(cmd::ShowPaneFirst + 4));
            QCoreApplication::processEvents();
            before = LadderSize(f);
            // The ladder has the larger part of the window's height.
            QVERIFY2(before.height() > f->height() / 2, qPrintable(QString::number(before.height())));
            QVERIFY(f->close());
        }
        QVERIFY(QSettings().contains(QStringLiteral("DockLayout")));
        for (int start = 0; start < 2; ++start) {
            Frame f;
            ShowAsAtStart(*f.frame);
            const QSize after = LadderSize(f);
            qInfo() << "LAYOUT" << start << f->size() << after << before;
            QVERIFY2(qAbs(after.height() - before.height()) <= 8 && qAbs(after.width() - before.width()) <= 8,
                     qPrintable(QStringLiteral("start %1: %2x%3, was %4x%5")
                                    .arg(start)
                                    .arg(after.width())
                                    .arg(after.height())
                                    .arg(before.width())
                                    .arg(before.height())));
            QVERIFY(f->close());
        }
    }
};

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
