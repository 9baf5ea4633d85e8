// The window's keys: the standard shortcuts act wherever the focus is (the
// ladder view's own letters stay its own) and the menus show them; Ctrl+F
// always brings Find to the front with the focus in its text; F1 opens the
// user guide.

#include <QClipboard>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QtTest>

#include "core/common/paths.h"
#include "ladder_fixture.h"
#include "support/test_support.h"
#include "support/ui_test_main.h"
#include "ui/base/command_ids.h"
#include "ui/base/command_table.h"
#include "ui/base/pane_ids.h"
#include "ui/panes/find/find_and_replace_frm.h"
#include "ui/panes/ladder/ladder_code_frm.h"
#include "ui/shell/pane_factory.h"
#include "ui_fixture.h"

using namespace uitest;
using namespace laddertest;

namespace {

std::optional<korvex::ElementQuery> ElementAt(int n, int x, int y)
{
    return korvex::QueryElement(
        korvex::MakeLocation(static_cast<uint32_t>(n), static_cast<uint32_t>(x), static_cast<uint32_t>(y)));
}

// A shown, active main window over a program with one contact at network
// 0, cell (0, 0), the cursor on it; every question a command would ask is
// scripted and counted.
struct KeyWindow {
    Frame f;
    CFormLadderCodeCtrl* view;
    int ladderDialogs = 0;
    int printAsked = 0;
    QStringList fileAsks;
    QList<QUrl> opened;
    QList<int> triggered;

    KeyWindow()
    {
        FreshProject();
        Element(0, 0, 0, korvex::ElementKind::OpenContact, u"10001");
        korvex::Project().history.Clear();
        korvex::Project().modified = false;
        view = static_cast<CFormLadderCodeFrm*>(f->Form(PaneId::Ladder))->View();
        view->dialogs.element = [this](QWidget*, int&, std::u16string&) { return ++ladderDialogs, false; };
        view->dialogs.function = [this](QWidget*, int&, bool&, std::vector<std::u16string>&) {
            return ++ladderDialogs, false;
        };
        view->dialogs.comment = [this](QWidget*, std::vector<std::u16string>&) { return ++ladderDialogs, false; };
        view->printDialogs.print.askPrinter = [this](QPrinter&, int, int) { return ++printAsked, false; };
        f->askFileName = [this](bool save, const QString&) {
            fileAsks << (save ? QStringLiteral("save") : QStringLiteral("open"));
            return QString();
        };
        f->openUrl = [this](const QUrl& url) {
            opened << url;
            return true;
        };
        for (const shell::CommandInfo& info : shell::CommandTable()) {
            const int id = shell::CommandIdOf(info);
            QObject::connect(f->Action(id), &QAction::triggered, [this, id] { triggered << id; });
        }
        f->resize(1280, 800);
        f->show();
        korvex::UiNotify(korvex::NotifyCode::LadderReplaced);
        korvex::Project().modified = false;
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.frame.get()));
        korvex::Project().selection = korvex::CellSelection{0, 0, 0, 0, 0, 0, 1, 1};
        // The menu states follow on the window's timer: Print once the ladder shows.
        QTRY_VERIFY(f->Action(cmd::PrintLadder)->isEnabled());
    }
    // The widget that gets the focus for a row: the ladder view or another pane's.
    QWidget* FocusTarget(const QString& name) const
    {
        if (name == QStringLiteral("ladder"))
            return view;
        if (name == QStringLiteral("tree"))
            return f->Form(PaneId::ProjectTree)->focusProxy();
        return f->Form(PaneId::Output)->focusProxy();
    }
    void Focus(const QString& name)
    {
        QWidget* w = FocusTarget(name);
        w->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), w);
    }
    void Press(const QKeySequence& keys)
    {
        const QKeyCombination k = keys[0];
        QTest::keyClick(QApplication::focusWidget(), k.key(), k.keyboardModifiers());
    }
    bool FindInFront() const
    {
        return !f->Dock(PaneId::Find)->visibleRegion().isEmpty() && QApplication::focusWidget() == FindEdit();
    }
    QLineEdit* FindEdit() const
    {
        return static_cast<CFormFindAndReplaceFrm*>(f->Form(PaneId::Find))->Control()->FindEdit();
    }
};

}  // namespace

class WindowKeysTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        IsolateSettings();
        korvex::SetExecutableDirOverride(korvex::test::BuiltDataDir());
    }
    void cleanupTestCase() { korvex::SetExecutableDirOverride({}); }

    void windowShortcutsActWhereverTheFocusIs_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("offset");
        struct Row {
            const char* keys;
            int offset;
        };
        const Row rows[] = {{"Ctrl+N", cmd::New},          {"Ctrl+O", cmd::Open},        {"Ctrl+S", cmd::Save},
                            {"Ctrl+Shift+S", cmd::SaveAs}, {"Ctrl+P", cmd::PrintLadder}, {"Ctrl+F", cmd::Find},
                            {"F1", cmd::UserGuide},        {"Ctrl+Q", cmd::Exit}};
        for (const char* focus : {"ladder", "tree", "output"})
            for (const Row& r : rows)
                QTest::addRow("%s in the %s", r.keys, focus)
                    << QString::fromLatin1(r.keys) << QString::fromLatin1(focus) << r.offset;
    }
    void windowShortcutsActWhereverTheFocusIs()
    {
        QFETCH(QString, keys);
        QFETCH(QString, focus);
        QFETCH(int, offset);
        korvex::test::ServicesScope services;
        KeyWindow w;
        w.Focus(focus);
        const int id = offset >= 30000 ? offset : cmd::Id(offset);
        w.Press(QKeySequence(keys));
        QCOMPARE(w.triggered, QList<int>{id});
        // What the command does, and never a ladder edit instead.
        QCOMPARE(w.ladderDialogs, 0);
        if (offset != cmd::New)
            QVERIFY(ElementAt(0, 0, 0));
        QCOMPARE(w.fileAsks, offset == cmd::Open                            ? QStringList{QStringLiteral("open")}
                             : offset == cmd::Save || offset == cmd::SaveAs ? QStringList{QStringLiteral("save")}
                                                                            : QStringList());
        QCOMPARE(w.printAsked, offset == cmd::PrintLadder ? 1 : 0);
        QCOMPARE(w.opened.size(), offset == cmd::UserGuide ? 1 : 0);
        QCOMPARE(w.f->isVisible(), offset != cmd::Exit);
        if (offset == cmd::New)
            QVERIFY(!ElementAt(0, 0, 0));
        if (offset == cmd::Find)
            QVERIFY(w.FindInFront());
        QVERIFY(services->boxes.empty());
    }

    // Undo, Redo, Cut, Copy and Paste in the ladder view edit the ladder, as
    // its key table always did, even when another pane had the menu's Edit commands.
    void ladderKeepsItsOwnEditKeys()
    {
        KeyWindow w;
        w.Focus(QStringLiteral("ladder"));
        korvex::UiNotify(korvex::NotifyCode::LadderCommandFocus, 0);
        QApplication::clipboard()->clear();
        w.Press(QKeySequence(QStringLiteral("Ctrl+C")));
        QVERIFY(QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("application/x-korvex-ladder")));
        w.Press(QKeySequence(QStringLiteral("Ctrl+X")));
        QVERIFY(!ElementAt(0, 0, 0));
        w.Press(QKeySequence(QStringLiteral("Ctrl+Z")));
        QVERIFY(ElementAt(0, 0, 0));
        w.Press(QKeySequence(QStringLiteral("Ctrl+Y")));
        QVERIFY(!ElementAt(0, 0, 0));
        w.Press(QKeySequence(QStringLiteral("Ctrl+V")));
        QVERIFY(ElementAt(0, 0, 0));
        QVERIFY(w.triggered.isEmpty());
        // The plain letters stay the view's: S places a Set Coil through its dialog.
        korvex::Project().selection = korvex::CellSelection{0, 0, 3, 0, 3, 0, 4, 1};
        w.Press(QKeySequence(QStringLiteral("S")));
        QCOMPARE(w.ladderDialogs, 1);
        QVERIFY(w.triggered.isEmpty());
    }

    void menusShowTheShortcuts_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("menu");  // index in the menu bar
        QTest::newRow("New") << cmd::New << "Ctrl+N" << 0;
        QTest::newRow("Open") << cmd::Open << "Ctrl+O" << 0;
        QTest::newRow("Save") << cmd::Save << "Ctrl+S" << 0;
        QTest::newRow("Save As") << cmd::SaveAs << "Ctrl+Shift+S" << 0;
        QTest::newRow("Print") << cmd::PrintLadder << "Ctrl+P" << 0;
        QTest::newRow("Exit") << cmd::Exit << "Ctrl+Q" << 0;
        QTest::newRow("Undo") << cmd::Undo << "Ctrl+Z" << 1;
        QTest::newRow("Redo") << cmd::Redo << "Ctrl+Y" << 1;
        QTest::newRow("Cut") << cmd::Cut << "Ctrl+X" << 1;
        QTest::newRow("Copy") << cmd::Copy << "Ctrl+C" << 1;
        QTest::newRow("Paste") << cmd::Paste << "Ctrl+V" << 1;
        QTest::newRow("Find") << cmd::Find << "Ctrl+F" << 1;
        QTest::newRow("User Guide") << cmd::UserGuide << "F1" << 5;
    }
    void menusShowTheShortcuts()
    {
        QFETCH(int, offset);
        QFETCH(QString, keys);
        QFETCH(int, menu);
        for (int language : {korvex::LanguageEnglish, korvex::LanguageChinese}) {
            Frame f(language);
            const int id = offset >= 30000 ? offset : cmd::Id(offset);
            QAction* a = f->Action(id);
            QVERIFY(a);
            QCOMPARE(a->shortcut(), QKeySequence(keys));
            QVERIFY(f->menuBar()->actions().at(menu)->menu()->actions().contains(a));
            // The menu draws the text after a tab, else the shortcut itself.
            const QString shown = a->text().contains(QLatin1Char('\t')) ? a->text().section(QLatin1Char('\t'), 1)
                                                                        : a->shortcut().toString();
            QCOMPARE(shown, keys);
        }
        korvex::SetLanguage(korvex::LanguageEnglish);
    }

    // Ctrl+F when Find is a tab behind another: in front, focus in its text;
    // again: it stays. The View menu's item still shows and hides the pane.
    void findComesToTheFrontAndStays()
    {
        KeyWindow w;
        QVERIFY(w.f->Dock(PaneId::Find)->visibleRegion().isEmpty());
        w.FindEdit()->setText(QStringLiteral("10001"));
        w.Focus(QStringLiteral("ladder"));
        w.Press(QKeySequence(QStringLiteral("Ctrl+F")));
        QTRY_VERIFY(w.FindInFront());
        QCOMPARE(w.FindEdit()->selectedText(), QStringLiteral("10001"));
        w.Press(QKeySequence(QStringLiteral("Ctrl+F")));
        QCoreApplication::processEvents();
        QVERIFY(w.FindInFront());
        // In front already, the focus elsewhere.
        w.Focus(QStringLiteral("tree"));
        w.Press(QKeySequence(QStringLiteral("Ctrl+F")));
        QTRY_VERIFY(w.FindInFront());
        // Behind another tab once more, the menu's command.
        w.f->Dock(PaneId::Status)->raise();
        QTRY_VERIFY(w.f->Dock(PaneId::Find)->visibleRegion().isEmpty());
        w.f->Action(cmd::Id(cmd::Find))->trigger();
        QTRY_VERIFY(w.FindInFront());
        w.f->OnCommand(cmd::Id(cmd::ShowPaneOf(PaneId::Find)));
        QVERIFY(!w.f->Dock(PaneId::Find)->isVisible());
    }

    void userGuideIsFound()
    {
        // Help > User Guide from a build folder of the checkout: the repository's guide.
        {
            KeyWindow w;
            korvex::test::ServicesScope services;
            w.f->Action(cmd::Id(cmd::UserGuide))->trigger();
            QCOMPARE(w.opened.size(), 1);
            QVERIFY2(w.opened[0].toLocalFile().endsWith(QStringLiteral("/docs/guide.md")),
                     qPrintable(w.opened[0].toString()));
            QVERIFY(services->boxes.empty());
        }
        // An installed program: the copy under its share folder.
        QTemporaryDir prefix;
        QDir(prefix.path()).mkpath(QStringLiteral("bin"));
        QDir(prefix.path()).mkpath(QStringLiteral("share/korvex"));
        QFile guide(prefix.filePath(QStringLiteral("share/korvex/guide.md")));
        QVERIFY(guide.open(QIODevice::WriteOnly));
        guide.close();
        korvex::SetExecutableDirOverride(prefix.filePath(QStringLiteral("bin")).toStdString());
        QCOMPARE(CMainFrame::UserGuidePath(), QFileInfo(guide).canonicalFilePath());
        // None at all: the user is told so.
        guide.remove();
        QCOMPARE(CMainFrame::UserGuidePath(), QString());
        {
            Frame f;
            korvex::test::ServicesScope services;
            int opened = 0;
            f->openUrl = [&](const QUrl&) { return ++opened, true; };
            f->OnCommand(cmd::Id(cmd::UserGuide));
            QCOMPARE(opened, 0);
            QCOMPARE(services->boxes.size(), size_t(1));
            QVERIFY(QString::fromStdU16String(services->boxes[0].text)
                        .startsWith(QStringLiteral("The User Guide Could Not Be Opened.")));
        }
        korvex::SetExecutableDirOverride(korvex::test::BuiltDataDir());
    }
};

KORVEX_UI_TEST(WindowKeysTest, "window_keys_test")
#include "window_keys_test.moc"
