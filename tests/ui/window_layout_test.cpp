// The saved window layout: the panes come back at the sizes they had, Reset
// Layout brings the default back, and a layout saved on another screen
// (bigger, or at another scale) gives way to the default.

#include <QDockWidget>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "support/ui_test_main.h"
#include "ui/base/command_ids.h"
#include "ui/base/pane_ids.h"
#include "ui/shell/pane_factory.h"
#include "ui_fixture.h"

using namespace uitest;

namespace {

// The frame as the program starts it: covering the screen, then maximised.
void ShowAsAtStart(CMainFrame& frame)
{
    frame.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    frame.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // The layout is shared out once the window has its size.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

QSize LadderSize(const Frame& f)
{
    return f->Dock(PaneId::Ladder)->size();
}

bool Near(QSize a, QSize b)
{
    return qAbs(a.width() - b.width()) <= 8 && qAbs(a.height() - b.height()) <= 8;
}

QString Text(QSize s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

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
            // An opened project shows its map above the tree.
            f->OnCommand(cmd::Id(cmd::ShowPaneOf(PaneId::UserMap)));
            QCoreApplication::processEvents();
            before = LadderSize(f);
            // The ladder has most of the window's height.
            QVERIFY2(before.height() > f->height() / 2, qPrintable(Text(before)));
            QVERIFY(f->close());
        }
        // Two restarts: the second restores what the first saved.
        for (int start = 1; start <= 2; ++start) {
            Frame f;
            ShowAsAtStart(*f.frame);
            QVERIFY(f->Dock(PaneId::UserMap)->isVisible());
            QVERIFY2(
                Near(LadderSize(f), before),
                qPrintable(QStringLiteral("start %1: %2, was %3").arg(start).arg(Text(LadderSize(f)), Text(before))));
            QVERIFY(f->close());
        }
    }

    void resetLayoutBringsTheDefaultBack()
    {
        QSize standard;
        {
            Frame f;
            ShowAsAtStart(*f.frame);
            standard = LadderSize(f);
        }
        Frame f;
        ShowAsAtStart(*f.frame);
        f->OnCommand(cmd::Id(cmd::ShowPaneOf(PaneId::Output)));  // Output Message away
        f->OnCommand(cmd::Id(cmd::ShowPaneOf(PaneId::UserMap)));  // the map above the tree
        f->resizeDocks({f->Dock(PaneId::Ladder), f->Dock(PaneId::Status)}, {200, 600}, Qt::Vertical);
        QCoreApplication::processEvents();
        QVERIFY(!Near(LadderSize(f), standard));

        // The command sits in the View menu, in both languages' tables.
        QAction* reset = f->Action(cmd::Id(cmd::ResetLayout));
        QVERIFY(reset);
        QCOMPARE(reset->text(), QStringLiteral("Reset Layout"));
        QMenu* view = f->menuBar()->actions().at(2)->menu();
        QVERIFY(view->actions().contains(reset));
        reset->trigger();
        QTRY_VERIFY2(Near(LadderSize(f), standard), qPrintable(Text(LadderSize(f)) + " / " + Text(standard)));
        QVERIFY(f->Dock(PaneId::Output)->isVisible());
        QVERIFY(!f->Dock(PaneId::UserMap)->isVisible());
    }

    void layoutFromAnotherScreenFallsBack_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("restored");
        const QSize here = QGuiApplication::primaryScreen()->size();
        QTest::newRow("same screen") << here << here << 1.0 << true;
        QTest::newRow("bigger screen") << QSize(3200, 2000) << QSize(3200, 2000) << 1.0 << false;
        QTest::newRow("smaller screen") << QSize(1024, 700) << QSize(1024, 700) << 1.0 << false;
        QTest::newRow("scale 2") << here << here << 2.0 << false;
        QTest::newRow("no record (older layout)") << QSize() << QSize() << 0.0 << false;
    }
    void layoutFromAnotherScreenFallsBack()
    {
        QFETCH(QSize, window);
        QFETCH(QSize, screen);
        QFETCH(double, scale);
        QFETCH(bool, restored);
        {
            Frame f;
            ShowAsAtStart(*f.frame);
            f->OnCommand(cmd::Id(cmd::ShowPaneOf(PaneId::Output)));  // Output Message away: not the default
            QVERIFY(f->close());
        }
        QSettings settings;
        settings.setValue(QStringLiteral("DockLayoutWindow"), window);
        settings.setValue(QStringLiteral("DockLayoutScreen"), screen);
        settings.setValue(QStringLiteral("DockLayoutScale"), scale);
        if (!window.isValid())
            for (const char* key : {"DockLayoutWindow", "DockLayoutScreen", "DockLayoutScale"})
                settings.remove(QString::fromLatin1(key));
        settings.sync();
        Frame f;
        ShowAsAtStart(*f.frame);
        QCOMPARE(!f->Dock(PaneId::Output)->isVisible(), restored);
        QVERIFY(f->Dock(PaneId::Ladder)->isVisible());
        if (!restored)
            QVERIFY2(LadderSize(f).height() > f->height() / 2, qPrintable(Text(LadderSize(f))));
    }
};

// The layout is measured on a screen of a known size, whatever the machine
// running the test has.
static int RunWindowLayoutTest(int argc, char* argv[])
{
    QTemporaryDir dir;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        QFile config(dir.filePath(QStringLiteral("screen.json")));
        if (config.open(QIODevice::WriteOnly))
            config.write(R"({"screens": [{"name": "Test", "x": 0, "y": 0, "width": 1600, "height": 1000,
                             "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        config.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    }
    QApplication app(argc, argv);
    WindowLayoutTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

KORVEX_UI_TEST_MAIN(RunWindowLayoutTest, "window_layout_test")

#include "window_layout_test.moc"
