// The project manager tree: its items after opening the example, the map
// branch rebuilt by the drop and rack commands, what a click and a double
// click send, which drop and rack commands are enabled, the pop-up menu and
// the background of the pane actions.

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QMenu>
#include <QRadioButton>
#include <QtTest>

#include "core/common/paths.h"
#include "core/common/text_conv.h"
#include "core/iomap/iomap_messages.h"
#include "core/iomap/map_operations.h"
#include "core/ladder/function_catalogue.h"
#include "core/link/status_pages.h"
#include "core/session/project_operations.h"
#include "core/session/startup.h"
#include "support/test_support.h"
#include "support/ui_test_main.h"
#include "ui/base/command_ids.h"
#include "ui/panes/project_tree/project_manager_ctrl.h"
#include "ui/panes/project_tree/project_manager_frm.h"
#include "ui/panes/project_tree/user_map_select_drop_rack_dlg.h"
#include "ui/render/pictures.h"
#include "ui_fixture.h"

using namespace uitest;
using korvex::test::ServicesScope;

namespace {

using C = korvex::NotifyCode;
using Sent = std::pair<C, int64_t>;

// Records the codes and numbers sent, and hands them on to the frame unless told not to.
class SentRecorder {
public:
    // Installs this recorder as the UI notification sink and keeps the sink it replaced, so the
    // destructor can put it back. With forward false the frame never hears the codes, which is how
    // doubleClickSends keeps the panes and dialogs it asks for shut.
    explicit SentRecorder(bool forward = true)
    {
        // The lambda captures this, so it is only valid while the recorder lives; the destructor
        // reinstalls previous_ before the object goes away, so no notification reaches a dead
        // recorder.
        previous_ = korvex::SetUiNotifySink([this, forward](korvex::NotifyCode code, const korvex::NotifyArg& arg) {
            // Only the code and the argument's number are kept, so each comparison works on pairs
            // such as {TreeSelectMap, 900} or {TreeShowUserMap, 0}.
            sent.emplace_back(code, arg.number);
            // The replaced sink may be an empty std::function; it is called only when set, since
            // calling an empty one throws.
            if (forward && previous_)
                previous_(code, arg);
        });
    }
    // Restores the sink that was installed at construction. Recorders that are local to one test
    // are destroyed in reverse order, so nested ones unwind back to the original sink.
    ~SentRecorder() { korvex::SetUiNotifySink(previous_); }
    // Every notification in arrival order, including output lines and the caption; tests clear it
    // to look only at what one step sends.
    std::vector<Sent> sent;
    // The codes of the tree's own notifications (output lines and the caption left out).
    std::vector<Sent> TreeCodes() const
    {
        // Keeps only codes whose enum value lies between TreeShowConfig and TreeCommandFocus
        // inclusive, in the order they arrived.
        std::vector<Sent> out;
        for (const Sent& s : sent)
            if (s.first >= C::TreeShowConfig && s.first <= C::TreeCommandFocus)
                out.push_back(s);
        return out;
    }

private:
    // The sink that was current when the recorder was built; it gets every code when forwarding is
    // on and comes back at destruction.
    korvex::UiNotifySink previous_;
};

// Handles the next rack-mode dialog: `fill` chooses, then OK or Cancel. The
// dialog's offered drops and chosen slot count are kept for the test.
struct RackModeAnswer {
    // Item texts of the dialog's drop-number combo box, in list order, e.g. "1" to "15" when only
    // drop 0 is taken.
    QStringList drops;
    // Stays -1 while no dialog has been seen; otherwise it holds the slot count the dialog opened
    // with, before fill changed it.
    int slotCountShown = -1;
    bool slotChoiceEnabled = false;
    // Set by the timer when it finds a visible dialog; tests that expect no dialog wait and then
    // check that it is still false.
    bool seen = false;
};

// The answer stays armed until it has answered one dialog or goes out of scope.
[[nodiscard]] std::unique_ptr<QTimer> AnswerRackMode(RackModeAnswer* seen,
                                                     std::function<void(CUserMapSelectDropRackDlg*)> fill,
                                                     bool accept = true)
{
    // The timer is heap-allocated and handed to the caller, who decides how long it stays armed.
    // Assigning a new one to the same unique_ptr destroys the old timer and its connection.
    auto timer = std::make_unique<QTimer>();
    // Polling every 10 ms finds the dialog whenever it appears, even while the command that opened
    // it has not yet returned.
    timer->setInterval(10);
    // A raw pointer is captured so the handler can stop its own timer. A connection made without a
    // context object ends when its sender, the timer, is destroyed.
    QTimer* t = timer.get();
    QObject::connect(t, &QTimer::timeout, [t, seen, fill, accept] {
        // Each tick scans all top-level widgets and handles the first visible dialog of this class
        // it meets.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<CUserMapSelectDropRackDlg*>(w);
            // Skips widgets of other classes and hidden dialogs, such as one already closed but
            // not yet deleted.
            if (!d || !d->isVisible())
                continue;
            // When seen is null the dialog is answered but nothing about it is recorded.
            if (seen) {
                seen->seen = true;
                // The combo box named "1028" is the one whose items are recorded as the offered
                // drop numbers.
                auto* combo = d->findChild<QComboBox*>(QStringLiteral("1028"));
                for (int i = 0; i < combo->count(); ++i) seen->drops << combo->itemText(i);
                // Read before fill runs, so the recorded count is the dialog's starting value: 0
                // for Add Drop, and 8 for Edit Rack on the 8-slot rack.
                seen->slotCountShown = d->SlotCount();
                // Whether the radio button named "1022" is enabled is recorded as whether a slot
                // count can be chosen.
                seen->slotChoiceEnabled = d->findChild<QRadioButton*>(QStringLiteral("1022"))->isEnabled();
            }
            // Runs after recording, so a fill that chooses 6 slots does not change the
            // slotCountShown seen by the test.
            if (fill)
                fill(d);
            // accept() stands for OK and reject() for Cancel; the command then goes on with the
            // dialog's final state.
            accept ? d->accept() : d->reject();
            // Stopping after one dialog keeps a later dialog from being answered by a timer that
            // is still armed.
            t->stop();
            return;
        }
    });
    timer->start();
    return timer;
}

// The tree control lives inside the project tree pane's form; the static_cast relies on Form
// returning that form type for PaneId::ProjectTree.
CFormProjectManagerCtrl* Tree(CMainFrame& f)
{
    return static_cast<CFormProjectManagerFrm*>(f.Form(PaneId::ProjectTree))->Tree();
}

// The items under `item` in insertion order, one line each: indent, text, picture.
void Walk(const QTreeWidgetItem* item, int depth, QStringList& out)
{
    // Two spaces per level, then the text, " #" and the picture number; a rack two levels below
    // the map item reads "    Rack 0 #28".
    out << QString(depth * 2, QLatin1Char(' ')) + item->text(0) + QStringLiteral(" #") +
               QString::number(CFormProjectManagerCtrl::PictureOf(item));
    // Pre-order and depth-first, children by index, which is the order the expected lists are
    // written in.
    for (int i = 0; i < item->childCount(); ++i) Walk(item->child(i), depth + 1, out);
}

// Lines starting at the given item, which is itself at depth 0; the map item gives "User I/O Map
// #7" first and its drops indented below it.
QStringList Lines(const QTreeWidgetItem* item)
{
    QStringList out;
    Walk(item, 0, out);
    return out;
}

QTreeWidgetItem* FindItem(CFormProjectManagerCtrl* tree, const QString& path)
{
    // "User I/O Map|Drop 3|Rack 2": texts from an item anywhere down to its children.
    const QStringList parts = path.split(QLatin1Char('|'));
    // The search for the first part starts from each top-level item in turn.
    QList<QTreeWidgetItem*> level;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) level << tree->topLevelItem(i);
    QTreeWidgetItem* found = nullptr;
    // A std::function is used because the lambda calls itself. It checks the item before its
    // children and returns the first match depth-first.
    std::function<QTreeWidgetItem*(QTreeWidgetItem*, const QString&)> search = [&](QTreeWidgetItem* at,
                                                                                   const QString& text) {
        if (at->text(0) == text)
            return at;
        for (int i = 0; i < at->childCount(); ++i)
            if (QTreeWidgetItem* hit = search(at->child(i), text))
                return hit;
        // The cast gives every return statement the type QTreeWidgetItem*, so the lambda's deduced
        // return type is consistent.
        return static_cast<QTreeWidgetItem*>(nullptr);
    };
    // Only the first part may match at any depth; the first top-level item holding a match wins.
    for (QTreeWidgetItem* top : level)
        if ((found = search(top, parts.first())))
            break;
    // Each later part must be the exact text of a direct child. For "User I/O Map|Drop 3|Rack 2",
    // Drop 3 is looked up under the map item and Rack 2 under Drop 3; any miss leaves found null
    // and the loop stops.
    for (int p = 1; found && p < parts.size(); ++p) {
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < found->childCount() && !next; ++i)
            if (found->child(i)->text(0) == parts[p])
                next = found->child(i);
        found = next;
    }
    // Null when any part was missing; tests use this to check that a deleted item is gone.
    return found;
}

QPoint Centre(CFormProjectManagerCtrl* tree, QTreeWidgetItem* item)
{
    // Collapsed ancestors are opened first, because an item under a collapsed parent has no
    // visible rectangle to click.
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) up->setExpanded(true);
    // The window shares out its default sizes once shown: let that happen before scrolling.
    QCoreApplication::processEvents();
    // Scrolled into view so the rectangle lies inside the viewport before the point is taken.
    tree->scrollToItem(item);
    QCoreApplication::processEvents();
    // On the text's start: a long item may reach beyond the pane's right edge.
    const QRect r = tree->visualItemRect(item);
    // x is the left edge plus half the width, but at most 24 pixels: a 30-wide item at left 40
    // gives 55, and a 300-wide one gives 64. y is the row's centre.
    return QPoint(r.left() + std::min(r.width() / 2, 24), r.center().y());
}

// When the path is not found, QVERIFY2 records the failure and returns from this helper before
// clicking; the test function goes on.
void Click(CFormProjectManagerCtrl* tree, const QString& path, Qt::MouseButton button = Qt::LeftButton)
{
    QTreeWidgetItem* item = FindItem(tree, path);
    QVERIFY2(item, qPrintable(path));
    // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to
    // the tree widget itself.
    QTest::mouseClick(tree->viewport(), button, {}, Centre(tree, item));
}

void DoubleClick(CFormProjectManagerCtrl* tree, const QString& path)
{
    QTreeWidgetItem* item = FindItem(tree, path);
    QVERIFY2(item, qPrintable(path));
    // Sent at the same point a single click would use, so the press also selects the item before
    // the double-click handling.
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, Centre(tree, item));
}

// The order fixes the six characters of Enabled() and of the "enabled" data columns: Add, Edit and
// Delete Drop, then Add, Edit and Delete Rack.
const int kMapCommands[] = {cmd::AddDrop, cmd::EditDrop, cmd::DeleteDrop, cmd::AddRack, cmd::EditRack, cmd::DeleteRack};

// A command from the frame's menu, enabled as the menu would be just then.
void Trigger(CMainFrame& f, int id)
{
    // Command enabling is refreshed first, so the action is enabled or disabled just as the menu
    // would show it at that moment.
    f.UpdateCommandUi();
    f.Action(id)->trigger();
}

// The enabled drop and rack commands as the frame's menus show them: a string of six 0/1.
QString Enabled(CMainFrame& f)
{
    // Refreshes enabling before reading. For example, drop 3 selected gives "111100": drop
    // commands on because drop 3 may be edited and deleted, and Add Rack on because it has room.
    f.UpdateCommandUi();
    QString s;
    // One character per entry of kMapCommands, '1' for an enabled action and '0' for a disabled
    // one.
    for (int id : kMapCommands) s += f.Action(id)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// A map of drop 0 (one 6-slot rack), drop 3 (racks of 8, 4 and 6 slots) and drop 12 (one 4-slot rack).
void BuildMap()
{
    // The scope lasts only for building the map, so it does not carry over into the test's own
    // services.
    ServicesScope quiet;
    QVERIFY(korvex::NewProject());
    // Drop 0 is added with 0 and still ends up with a 6-slot rack, which doubleClickOnTheMapBranch
    // reads back as slotCountShown 6.
    QVERIFY(korvex::AddDrop(0, 0));
    QVERIFY(korvex::AddDrop(3, 8));
    // Appended as rack 1 of drop 3 with 4 slots; the next line adds rack 2 with 6, the rack the
    // click tests select.
    QVERIFY(korvex::AddRack(3, 4));
    QVERIFY(korvex::AddRack(3, 6));
    QVERIFY(korvex::AddDrop(12, 4));
}

void SaveShot(QWidget* w, const QString& name)
{
    // Screenshots are taken only when KORVEX_SCREENSHOT_DIR is set; otherwise nothing is grabbed.
    const QByteArray dir = qgetenv("KORVEX_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    // mkpath also creates missing parent directories and succeeds when the directory already
    // exists.
    QDir().mkpath(QString::fromLocal8Bit(dir));
    QVERIFY(w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name));
}

}  // namespace

// Qt Test runs each private slot as a test, runs initTestCase once before all of them, and runs
// cleanup after each test function and each of its data rows.
class ProjectTreeTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Settings are isolated before the core starts, so the tests do not read or change the
        // user's own settings.
        IsolateSettings();
        korvex::InitialiseCore();
    }
    void cleanup()
    {
        // Each test starts from the same link state, whatever the previous test left.
        SetLink(false, false);
        // The Chinese row switches the language and the function catalogue; both go back to
        // English so later tests can match English item texts.
        korvex::SetLanguage(korvex::LanguageEnglish);
        korvex::LoadFunctionCatalogue();
    }

    // Each row gives a language, its example project and the expected item lines, group names and
    // first function entry.
    void itemsAfterOpeningTheExample_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("project");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QString>("firstEntry");
        QTest::newRow("English") << int(korvex::LanguageEnglish) << QStringLiteral("conveyor.fpp")
                                 << QStringList{"Project #0",
                                                "  Configuration #1",
                                                "    PC Port Config #2",
                                                "    PC Advance Config #3",
                                                "    PLC Configuration #4",
                                                "  Ladder Code #5",
                                                "  Tool #6",
                                                "    User I/O Map #7",
                                                "      Drop 0 #30",
                                                "        Rack 0 #28",
                                                "    Status Information #8",
                                                "    Latch Coil #9",
                                                "  Accessorie #10",
                                                "    Reference Comment #11",
                                                "    Reference Useage #12",
                                                "    Find And Replace #13",
                                                "    Output Message #14"}
                                 << QStringList{"Timers",      "Counters",           "Arithmetic",   "Data Moves",
                                                "Comparisons", "Bit And Word Logic", "Module Access"}
                                 << QStringLiteral("TON \"On-delay timer\" ");
        QTest::newRow("Chinese")
            << int(korvex::LanguageChinese) << QStringLiteral("conveyor_zh.fpp")
            << QStringList{"项目 #0",         "  设置 #1",          "    PC串口设置 #2", "    PC高级设置 #3",
                           "    PLC设置 #4",  "  梯形图程序 #5",    "  工具 #6",         "    用户I/O配置表 #7",
                           "      站 0 #30",  "        背板 0 #28", "    状态信息 #8",   "    掉电保持线圈 #9",
                           "  辅助工具 #10",  "    变量注释 #11",   "    变量引用 #12",  "    查找替换 #13",
                           "    输出信息 #14"}
            << QStringList{"定时器", "计数器", "算术运算", "数据传送", "比较", "位与字逻辑", "模块访问"}
            << QStringLiteral("TON \"通电延时定时器\" ");
    }
    void itemsAfterOpeningTheExample()
    {
        QFETCH(int, language);
        QFETCH(QString, file);
        QFETCH(QStringList, project);
        QFETCH(QStringList, groups);
        QFETCH(QString, firstEntry);
        // Language and catalogue are set before the frame is built, so the tree's fixed items and
        // function entries come in that language.
        korvex::SetLanguage(language);
        korvex::LoadFunctionCatalogue();
        Frame f(language);
        const std::string path = korvex::ExecutableDir() + "/examples/" + file.toStdString();
        // The test is skipped rather than failed when the example projects are not beside the
        // executable.
        if (!QFile::exists(QString::fromStdString(path)))
            QSKIP("the example projects are not built");
        CFormProjectManagerCtrl* tree = Tree(*f.frame);
        // The map item has no children until the first rebuild; opening the project fills it.
        QCOMPARE(tree->FixedItem(CFormProjectManagerCtrl::kUserMapItem)->childCount(), 0);  // until the first rebuild
        // Created before the project opens, so the reload notifications and the tree's answers to
        // them are recorded.
        SentRecorder recorder;
        QVERIFY(korvex::OpenProject(korvex::FromUtf8(path)));

        // Two top-level items: the project branch and the instruction branch.
        QCOMPARE(tree->topLevelItemCount(), 2);
        QCOMPARE(Lines(tree->topLevelItem(0)), project);
        const QTreeWidgetItem* instruction = tree->topLevelItem(1);
        QCOMPARE(instruction->childCount(), 2);
        // Eight lines: the Bit Logic group and its seven elements, whose pictures run from 17
        // upward in list order (17 + i).
        QStringList bitLogic = Lines(instruction->child(0));
        QCOMPARE(bitLogic.size(), 8);
        QCOMPARE(bitLogic.first(),
                 language == korvex::LanguageEnglish ? QStringLiteral("Bit Logic #16") : QStringLiteral("位逻辑 #16"));
        const QStringList elements =
            language == korvex::LanguageEnglish
                ? QStringList{"Open Contact", "Close Contact", "Coil",           "Set Coil",
                              "Reset Coil",   "Up Pulse Coil", "Down Pulse Coil"}
                : QStringList{"常开节点", "常闭节点", "线圈", "置位线圈", "复位线圈", "正跳变线圈", "负跳变线圈"};
        for (int i = 0; i < elements.size(); ++i)
            QCOMPARE(bitLogic[i + 1], QStringLiteral("  ") + elements[i] + QStringLiteral(" #%1").arg(17 + i));

        const QTreeWidgetItem* functionBox = instruction->child(1);
        QCOMPARE(functionBox->text(0),
                 language == korvex::LanguageEnglish ? QStringLiteral("Function Box") : QStringLiteral("功能块"));
        // The function box uses picture 24, each group 25 and each entry 26, as the loop below
        // checks.
        QCOMPARE(CFormProjectManagerCtrl::PictureOf(functionBox), 24);
        QStringList groupNames;
        int entries = 0;
        for (int g = 0; g < functionBox->childCount(); ++g) {
            groupNames << functionBox->child(g)->text(0);
            QCOMPARE(CFormProjectManagerCtrl::PictureOf(functionBox->child(g)), 25);
            for (int e = 0; e < functionBox->child(g)->childCount(); ++e, ++entries)
                QCOMPARE(CFormProjectManagerCtrl::PictureOf(functionBox->child(g)->child(e)), 26);
        }
        QCOMPARE(groupNames, groups);
        QCOMPARE(functionBox->child(0)->child(0)->text(0), firstEntry);
        // The entries counted over all groups equal the catalogue's size, so the tree has exactly
        // as many entries as the catalogue.
        QCOMPARE(size_t(entries), korvex::FunctionEntries().size());

        // Expanded as built: everything down to the function groups, which stay closed.
        for (const QString& open : {project[0], project[1], project[6], project[7], project[12]})
            QVERIFY2(FindItem(tree, open.trimmed().section(QStringLiteral(" #"), 0, 0))->isExpanded(),
                     qPrintable(open));
        // Both instruction groups and the function box start expanded; the loop above checked the
        // project branch's expanded items by their text before " #".
        QVERIFY(instruction->isExpanded() && instruction->child(0)->isExpanded() && functionBox->isExpanded());
        // Function groups stay closed, as shown here with the first one.
        QVERIFY(!functionBox->child(0)->isExpanded());

        // Each reload rebuilds the branch and shows the map pane drop 0, rack 0.
        std::vector<Sent> expected;
        // Opening may reload more than once; each ProjectReload adds one select-and-show pair, so
        // the expected list follows the count.
        for (const Sent& s : recorder.sent)
            if (s.first == korvex::NotifyCode::ProjectReload)
                expected.insert(expected.end(), {{C::TreeSelectMap, 900}, {C::TreeShowUserMap, 0}});
        // Without at least one reload the comparison below would pass on two empty lists.
        QVERIFY(!expected.empty());
        QCOMPARE(recorder.TreeCodes(), expected);
        // Shown at a fixed size only so the optional screenshot comes out the same each run.
        f->resize(900, 700);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
        SaveShot(f->Dock(PaneId::ProjectTree),
                 language == korvex::LanguageEnglish ? QStringLiteral("tree_en.png") : QStringLiteral("tree_zh.png"));
    }

    void clickSelectsDropOrRackForTheMapPane_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("drop");
        QTest::addColumn<int>("rack");
        QTest::addColumn<int>("selection");
        // The selection value each row expects is taken as it stands; the rack-0 row expects the
        // same value as its drop.
        QTest::newRow("rack 2 of drop 3") << "User I/O Map|Drop 3|Rack 2" << int(MapSelection::Rack) << 3 << 2 << 23;
        QTest::newRow("drop 12") << "User I/O Map|Drop 12" << int(MapSelection::Drop) << 12 << 0 << 912;
        QTest::newRow("drop 0") << "User I/O Map|Drop 0" << int(MapSelection::Drop) << 0 << 0 << 90;
        QTest::newRow("rack 0 of drop 12")
            << "User I/O Map|Drop 12|Rack 0" << int(MapSelection::Rack) << 12 << 0 << 912;
    }
    void clickSelectsDropOrRackForTheMapPane()
    {
        QFETCH(QString, path);
        QFETCH(int, kind);
        QFETCH(int, drop);
        QFETCH(int, rack);
        QFETCH(int, selection);
        Frame f;
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
        BuildMap();
        CFormProjectManagerCtrl* tree = Tree(*f.frame);
        // Rebuilt by hand so the branch shows the drops BuildMap made before any click.
        tree->RebuildMapBranch();
        // Created after the rebuild, so only the codes caused by the click are recorded.
        SentRecorder recorder;
        Click(tree, path);
        QCOMPARE(int(tree->SelectionKind()), kind);
        QCOMPARE(tree->SelectedDrop(), drop);
        QCOMPARE(tree->SelectedRack(), rack);
        // A map item click sets the command focus to 2; clicking Ladder Code sets it to 0.
        QCOMPARE(tree->CommandFocus(), 2);
        const std::vector<Sent> expected = {{C::TreeSelectMap, selection}, {C::TreeShowUserMap, 0}};
        QCOMPARE(recorder.TreeCodes(), expected);
        QVERIFY(f->Dock(PaneId::UserMap)->isVisible());  // the tree showed the I/O map pane

        // Another item takes the focus away and keeps the selection; the map root sends nothing.
        recorder.sent.clear();
        Click(tree, QStringLiteral("Ladder Code"));
        QCOMPARE(tree->CommandFocus(), 0);
        QCOMPARE(tree->SelectedDrop(), drop);
        // Moving the focus off the map turns all six commands off, even though the drop stays
        // selected.
        QCOMPARE(Enabled(*f.frame), QStringLiteral("000000"));
        Click(tree, QStringLiteral("User I/O Map"));
        QCOMPARE(int(tree->SelectionKind()), int(MapSelection::Root));
        // The map root selects no drop or rack, and both read as 255.
        QCOMPARE(tree->SelectedDrop(), 255);
        QCOMPARE(tree->SelectedRack(), 255);
        QCOMPARE(tree->CommandFocus(), 2);
        // Clicking the root sends no select or show codes.
        QVERIFY(recorder.TreeCodes().empty());
    }

    void dropAndRackCommandsFollowTheSelection_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("enabled");  // Add Drop, Edit Drop, Delete Drop, Add Rack, Edit Rack, Delete Rack
        QTest::newRow("map root") << "User I/O Map"
                                  << "100000";
        QTest::newRow("drop 0") << "User I/O Map|Drop 0"
                                << "100100";
        QTest::newRow("drop 3") << "User I/O Map|Drop 3"
                                << "111100";
        QTest::newRow("rack 0") << "User I/O Map|Drop 3|Rack 0"
                                << "000110";
        QTest::newRow("rack 2") << "User I/O Map|Drop 3|Rack 2"
                                << "000111";
        QTest::newRow("ladder code") << "Ladder Code"
                                     << "000000";
    }
    void dropAndRackCommandsFollowTheSelection()
    {
        QFETCH(QString, path);
        QFETCH(QString, enabled);
        Frame f;
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
        BuildMap();
        CFormProjectManagerCtrl* tree = Tree(*f.frame);
        tree->RebuildMapBranch();
        // All six are off before the first click, whatever the map holds.
        QCOMPARE(Enabled(*f.frame), QStringLiteral("000000"));  // nothing clicked yet
        Click(tree, path);
        QCOMPARE(Enabled(*f.frame), enabled);

        // The pop-up menu offers the same commands with the same enabling, and the right button selects nothing.
        QTreeWidgetItem* before = tree->currentItem();
        QStringList texts;
        QString menuEnabled;
        // The hook stands in for showing the menu, so the test reads the actions without a menu
        // that would wait for input.
        tree->showPopup = [&](QMenu* menu, const QPoint&) {
            for (QAction* a : menu->actions()) {
                texts << a->text();
                menuEnabled += a->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
            }
        };
        // The right click lands on "Project", outside the map branch, yet the menu's enabling
        // still follows the earlier left-click selection.
        Click(tree, QStringLiteral("Project"), Qt::RightButton);
        QCOMPARE(texts, (QStringList{"Add Drop", "Edit Drop", "Delete Drop", "Add Rack", "Edit Rack", "Delete Rack"}));
        QCOMPARE(menuEnabled, enabled);
        // The right click leaves the current item as it was.
        QCOMPARE(tree->currentItem(), before);

        // Another pane taking the command focus disables them all.
        korvex::UiNotify(korvex::NotifyCode::TreeCommandFocus, 0);
        QCOMPARE(Enabled(*f.frame), QStringLiteral("000000"));
    }

    void addDropAndAddRackNeedRoom()
    {
        Frame f;
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
        {
            ServicesScope quiet;
            QVERIFY(korvex::NewProject());
            QVERIFY(korvex::AddDrop(0, 0));
            // Drops 1 to 15 join drop 0, so every drop number is taken and Add Drop can never be
            // enabled.
            for (int d = 1; d < 16; ++d) QVERIFY(korvex::AddDrop(d, 4));
            // Three racks join drop 5's first, four in all, which is as many as a drop takes.
            for (int r = 1; r < 4; ++r) QVERIFY(korvex::AddRack(5, 6));
        }
        CFormProjectManagerCtrl* tree = Tree(*f.frame);
        tree->RebuildMapBranch();
        Click(tree, QStringLiteral("User I/O Map"));
        QCOMPARE(Enabled(*f.frame), QStringLiteral("000000"));  // every drop number taken
        Click(tree, QStringLiteral("User I/O Map|Drop 5|Rack 3"));
        // With four racks Add Rack is off, while Edit and Delete Rack stay on; drop commands are
        // off on a rack.
        QCOMPARE(Enabled(*f.frame), QStringLiteral("000011"));  // four racks: no more
        Click(tree, QStringLiteral("User I/O Map|Drop 6"));
        // Drop 6 may be edited and deleted and has room for racks, but Add Drop stays off with no
        // free number.
        QCOMPARE(Enabled(*f.frame), QStringLiteral("011100"));
    }

    void newProjectThenAddDropWithoutDialog()
    {
        Frame f;
        std::unique_ptr<QTimer> answer;
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
        CFormProjectManagerCtrl* tree = Tree(*f.frame);
        QTreeWidgetItem* map = tree->FixedItem(CFormProjectManagerCtrl::kUserMapItem);
        SentRecorder recorder;
        QVERIFY(korvex::NewProject());
        // A new project starts with an empty map branch.
        QCOMPARE(map->childCount(), 0);
        QCOMPARE(recorder.TreeCodes(), (std::vector<Sent>{{C::TreeSelectMap, 900}, {C::TreeShowUserMap, 0}}));

        RackModeAnswer dialog;
        // Armed to cancel, so a dialog that appeared would change nothing and would leave seen set
        // for the check below.
        answer = AnswerRackMode(&dialog, {}, false);
        Click(tree, QStringLiteral("User I/O Map"));
        recorder.sent.clear();
        // On an empty map Add Drop creates drop 0 at once without a dialog, as the lines that
        // follow show.
        Trigger(*f.frame, cmd::AddDrop);
        QCOMPARE(Lines(map), (QStringList{"User I/O Map #7", "  Drop 0 #30", "    Rack 0 #28"}));
        // A 50 ms wait gives the 10 ms timer several ticks to find a dialog if one had opened.
        QTest::qWait(50);
        QVERIFY(!dialog.seen);
        QVERIFY(Modified());
        // The rebuild shows drop 0 first; the new drop comes back last.
        const std::vector<Sent> codes = recorder.TreeCodes();
        // The last two tree codes; the rebuild sends codes for drop 0 before the selection comes
        // back.
        const std::vector<Sent> tail(codes.end() - 2, codes.end());
        QCOMPARE(tail, (std::vector<Sent>{{C::TreeSelectMap, 90}, {C::TreeShowUserMap, 0}}));
        QVERIFY(f->Dock(PaneId::UserMap)->isVisible());
    }

    void dropAndRackCommandsChangeTheMapAndRebuild()
    {
        Frame f;
        std::unique_ptr<QTimer> answer;
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
        // Kept in a variable so the warning box can be read from services->boxes later.
        ServicesScope services;
        QVERIFY(korvex::NewProject());
        QVERIFY(korvex::AddDrop(0, 0));
        CFormProjectManagerCtrl* tree = Tree(*f.frame);
        QTreeWidgetItem* map = tree->FixedItem(CFormProjectManagerCtrl::kUserMapItem);
        tree->RebuildMapBranch();
        SentRecorder recorder;

        // Add Drop: the free numbers, a slot count to choose.
        Click(tree, QStringLiteral("User I/O Map"));
        RackModeAnswer seen;
        // Chooses drop 5 by its text in the combo box and a 4-slot rack, then saves an optional
        // screenshot of the dialog.
        answer = AnswerRackMode(&seen, [](CUserMapSelectDropRackDlg* d) {
            d->findChild<QComboBox*>(QStringLiteral("1028"))->setCurrentText(QStringLiteral("5"));
            d->ChooseSlotCount(4);
            SaveShot(d, QStringLiteral("rack_mode_en.png"));
        });
        Trigger(*f.frame, cmd::AddDrop);
        QVERIFY(seen.seen);
        // Drop 0 is taken, so the offered numbers start at "1" and run to 15 entries.
        QCOMPARE(seen.drops.first(), QStringLiteral("1"));
        QCOMPARE(seen.drops.size(), 15);
        // Add Drop opens with no slot count chosen, which is why OK without one warns later.
        QCOMPARE(seen.slotCountShown, 0);
        QVERIFY(seen.slotChoiceEnabled);
        QCOMPARE(Lines(map),
                 (QStringList{"User I/O Map #7", "  Drop 0 #30", "    Rack 0 #28", "  Drop 5 #30", "    Rack 0 #27"}));
        QCOMPARE(recorder.TreeCodes().back(), Sent(C::TreeShowUserMap, 0));
        QCOMPARE(*(recorder.TreeCodes().end() - 2), Sent(C::TreeSelectMap, 95));

        // Add Rack: the drop's own number only, its rack's slot count chosen; 8 slots.
        Click(tree, QStringLiteral("User I/O Map|Drop 5"));
        // Reset so values from the previous dialog cannot satisfy the checks for this one.
        seen = {};
        answer = AnswerRackMode(&seen, [](CUserMapSelectDropRackDlg* d) { d->ChooseSlotCount(8); });
        Trigger(*f.frame, cmd::AddRack);
        // Add Rack offers only the selected drop's own number.
        QCOMPARE(seen.drops, QStringList{"5"});
        // The dialog opens with the slot count of the drop's existing rack.
        QCOMPARE(seen.slotCountShown, 4);
        // The new 8-slot rack is rack 1 with picture 29, the value RackPicture(8) gives.
        QCOMPARE(Lines(map->child(1)), (QStringList{"Drop 5 #30", "  Rack 0 #27", "  Rack 1 #29"}));
        QCOMPARE(*(recorder.TreeCodes().end() - 2), Sent(C::TreeSelectMap, 15));
        // After the rebuild the highlight is still on drop 5, so the next command works on it.
        QCOMPARE(tree->currentItem(), FindItem(tree, QStringLiteral("User I/O Map|Drop 5")));

        // Cancel adds nothing; OK without a slot count (Add Drop starts without one) warns.
        answer = AnswerRackMode(nullptr, {}, false);
        Trigger(*f.frame, cmd::AddRack);
        QCOMPARE(map->child(1)->childCount(), 2);
        // Accepted with nothing chosen; Add Drop starts with slot count 0, so the command warns
        // instead of adding.
        answer = AnswerRackMode(nullptr, {});
        services->boxes.clear();
        Trigger(*f.frame, cmd::AddDrop);
        QCOMPARE(map->childCount(), 2);
        QCOMPARE(services->boxes.size(), size_t(1));
        QCOMPARE(QString::fromStdU16String(services->boxes[0].text), QStringLiteral("Please Choose One Rack Mode!"));

        // Edit Rack: 8 slots to 6, by a double click on the rack.
        seen = {};
        answer = AnswerRackMode(&seen, [](CUserMapSelectDropRackDlg* d) { d->ChooseSlotCount(6); });
        // A double click on a rack acts as Edit Rack and opens the dialog with the rack's current
        // 8 slots.
        DoubleClick(tree, QStringLiteral("User I/O Map|Drop 5|Rack 1"));
        QVERIFY(seen.seen);
        QCOMPARE(seen.slotCountShown, 8);
        // Picture 28 is the 6-slot rack picture, so the edit took effect.
        QCOMPARE(CFormProjectManagerCtrl::PictureOf(FindItem(tree, QStringLiteral("User I/O Map|Drop 5|Rack 1"))), 28);

        // Delete Rack (answered Yes) and Edit Drop 5 -> 7; then Delete Drop.
        Click(tree, QStringLiteral("User I/O Map|Drop 5|Rack 1"));
        // The delete question is answered Yes through services, so rack 1 is removed.
        Trigger(*f.frame, cmd::DeleteRack);
        QCOMPARE(map->child(1)->childCount(), 1);
        QCOMPARE(*(recorder.TreeCodes().end() - 2), Sent(C::TreeSelectMap, 95));
        Click(tree, QStringLiteral("User I/O Map|Drop 5"));
        seen = {};
        answer = AnswerRackMode(&seen, [](CUserMapSelectDropRackDlg* d) {
            d->findChild<QComboBox*>(QStringLiteral("1028"))->setCurrentText(QStringLiteral("7"));
        });
        Trigger(*f.frame, cmd::EditDrop);
        // Edit Drop keeps the racks, so the slot choice is disabled.
        QVERIFY(!seen.slotChoiceEnabled);
        // Drop 5's own number is left out of the list when other free numbers exist.
        QVERIFY(!seen.drops.contains(QStringLiteral("5")));  // more than one free number: not its own
        QCOMPARE(Lines(map),
                 (QStringList{"User I/O Map #7", "  Drop 0 #30", "    Rack 0 #28", "  Drop 7 #30", "    Rack 0 #27"}));
        Click(tree, QStringLiteral("User I/O Map|Drop 7"));
        Trigger(*f.frame, cmd::DeleteDrop);
        QCOMPARE(Lines(map), (QStringList{"User I/O Map #7", "  Drop 0 #30", "    Rack 0 #28"}));
        // Deleting drop 7 clears its map entry to 0, not only its tree item.
        QCOMPARE(korvex::Project().userMap[korvex::DropIndex(7)], uint16_t(0));
    }

    // After a drop or rack is deleted or moved, the highlight and the target
    // of the commands are the same remaining item: a second Delete Drop does
    // not ask about the deleted drop again.
    void selectionFollowsWhatRemains_data()
    {
        // Each row: the item clicked, the command run, the new number for Edit Drop, and the item,
        // selection and enabling expected afterwards.
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("moveTo");  // Edit Drop's new number
        QTest::addColumn<QString>("highlight");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("drop");
        QTest::addColumn<int>("rack");
        QTest::addColumn<QString>("enabled");
        // Deleting drop 3 leaves drop 0 selected, on which Delete Drop is off, as "100100" shows.
        QTest::newRow("delete drop 3") << "User I/O Map|Drop 3" << int(cmd::DeleteDrop) << ""
                                       << "User I/O Map|Drop 0" << int(MapSelection::Drop) << 0 << 0 << "100100";
        QTest::newRow("delete drop 12") << "User I/O Map|Drop 12" << int(cmd::DeleteDrop) << ""
                                        << "User I/O Map|Drop 0" << int(MapSelection::Drop) << 0 << 0 << "100100";
        // Deleting rack 2 moves the selection to rack 1 of the same drop, which can itself be
        // deleted.
        QTest::newRow("delete rack 2") << "User I/O Map|Drop 3|Rack 2" << int(cmd::DeleteRack) << ""
                                       << "User I/O Map|Drop 3|Rack 1" << int(MapSelection::Rack) << 3 << 1
                                       << "000111";
        // Drop 12 renumbered to 7 stays selected under its new number, with every drop command and
        // Add Rack on.
        QTest::newRow("edit drop 12 to 7") << "User I/O Map|Drop 12" << int(cmd::EditDrop) << "7"
                                           << "User I/O Map|Drop 7" << int(MapSelection::Drop) << 7 << 0 << "111100";
    }
    void selectionFollowsWhatRemains()
    {
        QFETCH(QString, clicked);
        QFETCH(int, command);
        QFETCH(QString, moveTo);
        QFETCH(QString, highlight);
        QFETCH(int, kind);
        QFETCH(int, drop);
        QFETCH(int, rack);
        QFETCH(QString, enabled);
        Frame f;
        std::unique_ptr<QTimer> answer;
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
        BuildMap();
        // The questions the delete commands ask are answered Yes, and each one asked is counted in
        // boxes.
        ServicesScope services;  // Yes to the delete questions
        CFormProjectManagerCtrl* tree = Tree(*f.frame);
        tree->RebuildMapBranch();
        Click(tree, clicked);
        // Only the Edit Drop row needs a dialog answered: it picks the new number and accepts.
        if (!moveTo.isEmpty())
            answer = AnswerRackMode(nullptr, [moveTo](CUserMapSelectDropRackDlg* d) {
                d->findChild<QComboBox*>(QStringLiteral("1028"))->setCurrentText(moveTo);
            });
        Trigger(*f.frame, command);
        // The item clicked is gone, so the command did act on it.
        QVERIFY2(!FindItem(tree, clicked), "the command did its work");
        QCOMPARE(tree->currentItem(), FindItem(tree, highlight));
        QCOMPARE(int(tree->SelectionKind()), kind);
        QCOMPARE(tree->SelectedDrop(), drop);
        QCOMPARE(tree->SelectedRack(), rack);
        QCOMPARE(Enabled(*f.frame), enabled);
        // The same command again works on the remaining item, or is off.
        const size_t asked = services->boxes.size();
        // A second Delete Rack deletes the newly selected rack 1, with one more question.
        if (command == cmd::DeleteRack) {
            Trigger(*f.frame, command);
            QCOMPARE(services->boxes.size(), asked + 1);
            QVERIFY(!FindItem(tree, highlight));
        } else if (command == cmd::DeleteDrop) {
            QVERIFY(!f->Action(command)->isEnabled());
            f->Action(command)->trigger();
            QCOMPARE(services->boxes.size(), asked);
        }
    }

    void doubleClickSends_data()
    {
        QTest::addColumn<QString>("path");
        // A default C{} means the double click must send no tree code at all.
        QTest::addColumn<C>("code");  // C{}: nothing
        QTest::addColumn<int>("argument");
        QTest::newRow("PC Port Config") << "PC Port Config" << C::TreeOpenPcPort << 0;
        QTest::newRow("PC Advance Config") << "PC Advance Config" << C::TreeOpenPcAdvanced << 0;
        QTest::newRow("PLC Configuration") << "PLC Configuration" << C::TreeShowConfig << 0;
        QTest::newRow("Ladder Code") << "Ladder Code" << C::TreeShowLadder << 0;
        QTest::newRow("Status Information") << "Status Information" << C::TreeShowStatus << 0;
        QTest::newRow("Latch Coil") << "Latch Coil" << C::TreeShowLatch << 0;
        QTest::newRow("Reference Comment") << "Reference Comment" << C::TreeShowComments << 0;
        QTest::newRow("Reference Useage") << "Reference Useage" << C::TreeShowUsage << 0;
        QTest::newRow("Find And Replace") << "Find And Replace" << C::TreeShowFind << 0;
        QTest::newRow("Output Message") << "Output Message" << C::TreeShowOutput << 0;
        // Each element sends TreePlaceElement with its own number as given in these rows; the
        // numbers are not in tree order.
        QTest::newRow("Open Contact") << "Open Contact" << C::TreePlaceElement << 1;
        QTest::newRow("Close Contact") << "Close Contact" << C::TreePlaceElement << 2;
        QTest::newRow("Coil") << "Coil" << C::TreePlaceElement << 7;
        QTest::newRow("Set Coil") << "Set Coil" << C::TreePlaceElement << 5;
        QTest::newRow("Reset Coil") << "Reset Coil" << C::TreePlaceElement << 6;
        QTest::newRow("Up Pulse Coil") << "Up Pulse Coil" << C::TreePlaceElement << 3;
        QTest::newRow("Down Pulse Coil") << "Down Pulse Coil" << C::TreePlaceElement << 4;
        // Found by group text and the entry's full text, including the trailing space.
        QTest::newRow("CTU block") << "Counters|CTU \"Up counter with reset input\" " << C::TreePlaceFunction << 8;
        QTest::newRow("User I/O Map") << "User I/O Map" << C{} << 0;
        QTest::newRow("Project") << "Project" << C{} << 0;
        QTest::newRow("a function group") << "Timers" << C{} << 0;
        QTest::newRow("Function Box") << "Function Box" << C{} << 0;
    }
    void doubleClickSends()
    {
        QFETCH(QString, path);
        QFETCH(C, code);
        QFETCH(int, argument);
        Frame f;
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
        CFormProjectManagerCtrl* tree = Tree(*f.frame);
        // Not forwarding keeps the frame from opening the panes and dialogs the codes ask for.
        SentRecorder recorder(false);  // the panes and dialogs asked for stay shut
        QTreeWidgetItem* item = FindItem(tree, path);
        QVERIFY2(item, qPrintable(path));
        DoubleClick(tree, path);
        std::vector<Sent> expected;
        // Expects exactly one code for an active item and none for the others.
        if (code != C{})
            expected.emplace_back(code, argument);
        QCOMPARE(recorder.TreeCodes(), expected);
    }

    void doubleClickOnTheMapBranch()
    {
        Frame f;
        std::unique_ptr<QTimer> answer;
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
        BuildMap();
        CFormProjectManagerCtrl* tree = Tree(*f.frame);
        tree->RebuildMapBranch();
        SentRecorder recorder;
        RackModeAnswer seen;
        // Armed to cancel, so the Edit Rack dialog opened later closes without changing the rack.
        answer = AnswerRackMode(&seen, {}, false);
        // Drop 0 cannot be edited: only the click's selection.
        DoubleClick(tree, QStringLiteral("User I/O Map|Drop 0"));
        // A 50 ms wait lets the timer find a dialog had drop 0 opened one.
        QTest::qWait(50);
        QVERIFY(!seen.seen);
        // Every code sent must belong to the click's own selection pair for drop 0, so nothing
        // else happened.
        for (const Sent& s : recorder.TreeCodes()) QVERIFY(s == Sent(C::TreeSelectMap, 90) || s == Sent(C::TreeShowUserMap, 0));
        // Rack 0 opens the rack-mode dialog of Edit Rack with its slot count.
        DoubleClick(tree, QStringLiteral("User I/O Map|Drop 0|Rack 0"));
        // QTRY_VERIFY keeps processing events and retrying until the dialog has been seen or its
        // timeout passes.
        QTRY_VERIFY(seen.seen);
        // Edit Rack on drop 0's rack offers only drop 0's number.
        QCOMPARE(seen.drops, QStringList{"0"});
        // Six is the slot count BuildMap gave drop 0's rack.
        QCOMPARE(seen.slotCountShown, 6);
        QVERIFY(seen.slotChoiceEnabled);
        // A double click on "PLC Configuration" shows the configuration pane.
        QVERIFY(!f->Dock(PaneId::Config)->isVisible());
        DoubleClick(tree, QStringLiteral("PLC Configuration"));
        QVERIFY(f->Dock(PaneId::Config)->isVisible());
    }

    // The tree holds no status pages: a page inserted through the pages' model leaves it as it was.
    void statusPageInsertLeavesTheTreeAlone()
    {
        Frame f;
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
        BuildMap();
        CFormProjectManagerCtrl* tree = Tree(*f.frame);
        tree->RebuildMapBranch();
        Click(tree, QStringLiteral("User I/O Map|Drop 3|Rack 2"));
        const QStringList before = Lines(tree->topLevelItem(0));
        SentRecorder recorder;
        // The page goes into the project's page list directly, and the notification is sent by
        // hand on the next line.
        QVERIFY(korvex::InsertStatusPage(korvex::Project().statusPages, u"Commissioning").has_value());
        korvex::UiNotify(korvex::NotifyCode::StatusPagesChanged);
        // Lines and selection are compared against their state before the insert, so any rebuild
        // or reselection would show up here.
        QCOMPARE(Lines(tree->topLevelItem(0)), before);
        QVERIFY(recorder.TreeCodes().empty());
        QCOMPARE(tree->SelectedDrop(), 3);
        QCOMPARE(tree->SelectedRack(), 2);
        // Rack 2 of drop 3 still drives the commands: Add Rack is off because drop 3 already has
        // three racks, and Edit and Delete Rack stay on.
        QCOMPARE(Enabled(*f.frame), QStringLiteral("000111"));
    }

    void paneActionsSetTheBackground()
    {
        Frame f;
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
        CFormProjectManagerCtrl* tree = Tree(*f.frame);
        // Made tall enough that the probed corner lies below the last item and shows only the
        // background.
        f->Dock(PaneId::ProjectTree)->resize(240, 700);
        // Reads a pixel 3 pixels in from the bottom-right corner of a grab of the viewport, clear
        // of the item texts.
        auto probe = [tree] {
            const QImage shot = tree->viewport()->grab().toImage();
            return shot.pixelColor(shot.width() - 3, shot.height() - 3);
        };
        QCOMPARE(probe(), QColor(255, 255, 255));
        // The routed Reload action turns the background from white to grey 245.
        f->RouteWord(korvex::Word(korvex::TreeAction::Reload), korvex::NotifyArg{});
        QCOMPARE(probe(), QColor(245, 245, 245));
        // Going offline brings the white back.
        korvex::UiNotify(korvex::NotifyCode::OnlineLeft);
        QCOMPARE(probe(), QColor(255, 255, 255));
        // Routed with an argument carrying 2, the CommandFocus action sets the focus that
        // CommandFocus() then reports.
        f->RouteWord(korvex::Word(korvex::TreeAction::CommandFocus), korvex::NotifyArg{false, 2, {}});
        QCOMPARE(tree->CommandFocus(), 2);
    }

    // Each item shows its picture drawn for the screen's density: a dense
    // screen gets its own pixels, not the 16 x 16 one stretched. (The
    // pictures themselves are checked in pictures_test.)
    void itemPicturesFollowThePixelDensity()
    {
        Frame f;
        CFormProjectManagerCtrl* tree = Tree(*f.frame);
        QTreeWidgetItem* root = tree->topLevelItem(0);
        QVERIFY(root);
        // The icon of the root item is checked, whose picture is number 0.
        const QIcon icon = root->icon(0);
        QVERIFY(!icon.isNull());
        for (qreal dpr : {1.0, 2.0}) {
            // Asked for a 16 x 16 pixmap at each ratio; at 2.0 it must be 32 x 32 device pixels,
            // not a stretched 16 x 16 image.
            const QPixmap pm = icon.pixmap(QSize(16, 16), dpr);
            QCOMPARE(pm.size(), QSize(16, 16) * dpr);
            // Both sides are converted to ARGB32, so the comparison is by pixel and not by storage
            // format.
            const QImage shown = pm.toImage().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(shown, ProjectTreePicture(0, dpr).toImage().convertToFormat(QImage::Format_ARGB32));
        }
        // Slot counts 4, 6 and 8 map to pictures 27, 28 and 29, the numbers shown after racks in
        // the expected lines.
        QCOMPARE(RackPicture(4), 27);
        QCOMPARE(RackPicture(6), 28);
        QCOMPARE(RackPicture(8), 29);
    }
};

// The class declares Q_OBJECT inside this .cpp file, so its moc output is included after it.
KORVEX_UI_TEST(ProjectTreeTest, "project_tree_test")
#include "project_tree_test.moc"
