// The Status Information pane without a PLC: rows from a range entry, the
// nineteen display formats of the Value column read from the monitoring
// caches, force states, the stale bar, the page commands, and the trend
// taking one sample per monitor cycle however often the pane repaints.

#include <QChart>
#include <QDockWidget>
#include <QFile>
#include <QLineSeries>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

#include "core/ladder/parameter_code.h"
#include "core/link/display_format.h"
#include "core/link/monitor_cache.h"
#include "core/link/status_page_edits.h"
#include "core/link/status_pages.h"
#include "core/project/project_data.h"
#include "core/project/project_parameters.h"
#include "core/settings/link_settings.h"
#include "support/test_support.h"
#include "support/ui_test_main.h"
#include "ui/base/command_ids.h"
#include "ui/base/ui_text.h"
#include "ui/panes/status/status_info_ctrl.h"
#include "ui/panes/status/status_info_frm.h"
#include "ui/panes/status/status_trend_view.h"
#include "ui/widgets/inplace_edit.h"
#include "ui_fixture.h"

using namespace uitest;

namespace {

// Drives the Status pane of a real main frame with no PLC link. Each case creates a Frame, reaches
// the pane's form and grid through StatusForm, and fakes monitoring by writing cache records
// directly through Answer and MonitorRecord, after SetLink(false, true) reports online. Cells are
// addressed by row, group and part, and Text turns these into a grid column. Page commands go
// through the frame's UpdateCommand and OnCommand, with the form's askPageName replaced by a
// scripted answer. init and cleanup reset the caches, and cleanup also drops the link, so no case
// inherits another's values or online state.
CFormStatusInfoFrm* StatusForm(Frame& f) { return static_cast<CFormStatusInfoFrm*>(f->Form(PaneId::Status)); }

// A group spans kColumnsPerGroup grid columns and part is the offset within it, so group 1 with
// part 2 reads column kColumnsPerGroup + 2.
QString Text(CStatusInfoCtrl* c, int row, int group, int part)
{
    return c->CellText(row, group * CStatusInfoCtrl::kColumnsPerGroup + part);
}

// Fresh answers for holding registers 40001.. as the monitoring loop leaves them.
void Answer(uint32_t first, std::initializer_list<uint16_t> words, uint32_t stamp = korvex::TickCount())
{
    // Register 4000n lives n - 1 records past the HoldingRegisters base, so Answer(1, {a, b})
    // fills the first two holding-register records. Every word gets the same stamp, and the
    // default stamp of the current tick makes them fresh.
    size_t i = korvex::monitor::HoldingRegisters + first - 1;
    for (uint16_t w : words) {
        korvex::MonitorRecord(i).value = w;
        korvex::MonitorRecord(i++).stamp = stamp;
    }
}

// Floats the Status dock at a fixed size, then lets pending events run so the pane is shown and
// laid out before a case acts on it.
void ShowFloating(Frame& f)
{
    f->Dock(PaneId::Status)->setFloating(true);
    f->Dock(PaneId::Status)->show();
    f->Dock(PaneId::Status)->resize(1100, 520);
    QApplication::processEvents();
}

}  // namespace

class StatusPaneTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once per program, so any settings the frames write go to a scratch folder.
    void initTestCase() { IsolateSettings(); }
    void init() { korvex::ResetMonitorCaches(); }
    void cleanup()
    {
        // A failing case returns at its first failed check, before any reset of its own, so the
        // command and online flags are dropped here.
        SetLink(false, false);
        korvex::ResetMonitorCaches();
    }

    void rangeEntryFillsRowsDownward()
    {
        Frame f;
        CStatusInfoCtrl* ctrl = StatusForm(f)->Ctrl();
        QCOMPARE(StatusForm(f)->Tabs()->tabText(0), QStringLiteral("Status Page 1"));
        struct Entry {
            int row;
            int group;
            QString text;
            std::map<int, QString> rows;  // row -> reference text in the group afterwards
        };
        // Entries run in order on one grid, and each sees what the earlier ones left. The range
        // typed at row 10 fills the group downward, one reference per row. A backward range, or
        // one mixing 0xxxx and 4xxxx references, leaves rows 10 and 11 as they were. The empty
        // entry presses Delete on row 11 and clears that row alone.
        const Entry entries[] = {
            {10, 0, QStringLiteral("40001-40020"),
             {{9, {}}, {10, "40001"}, {11, "40002"}, {12, "40003"}, {13, "40004"}, {14, "40005"}, {15, "40006"}}},
            {10, 0, QStringLiteral("40005-40001"), {{10, "40001"}, {11, "40002"}}},  // backward: nothing
            {10, 0, QStringLiteral("00001-40002"), {{10, "40001"}}},                 // mixed kinds: nothing
            {0, 1, QStringLiteral("4001"), {{0, "40001"}}},                          // stored as written out
            {0, 2, QStringLiteral("10003-10004"), {{0, "10003"}, {1, "10004"}, {2, {}}}},
            {11, 0, QString(), {{10, "40001"}, {11, {}}, {12, "40003"}}},             // empty removes
        };
        for (const Entry& e : entries) {
            ctrl->SelectCell(e.row, e.group * 4);
            if (e.text.isEmpty()) {
                Key(ctrl, Qt::Key_Delete);
                QCOMPARE(ctrl->SelectedRow(), e.row + 1);  // Delete moves down
            } else {
                // Typing the first character opens the in-place editor. The whole entry is then
                // set, and Return commits it.
                QTest::keyClick(ctrl, e.text.at(0).toLatin1());
                QVERIFY(ctrl->Editor());
                ctrl->Editor()->setText(e.text);
                Key(ctrl->Editor(), Qt::Key_Return);
            }
            for (const auto& [row, ref] : e.rows)
                QCOMPARE(Text(ctrl, row, e.group, CStatusInfoCtrl::ReferencePart), ref);
        }
        // The entries that changed references leave the project marked modified.
        QVERIFY(Modified());
        // Registers show their format, bits their force state (unknowable offline).
        QCOMPARE(Text(ctrl, 10, 0, CStatusInfoCtrl::StatusPart), QStringLiteral("Dec"));
        QCOMPARE(Text(ctrl, 0, 2, CStatusInfoCtrl::StatusPart), QStringLiteral("Unknowable"));
        QCOMPARE(Text(ctrl, 10, 0, CStatusInfoCtrl::ValuePart), QString());  // offline: no value
    }

    void everyDisplayFormatIsShown_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("r0");
        QTest::addColumn<int>("r1");
        QTest::addColumn<QString>("shown");
        auto row = [](int format, int r0, int r1, const char* shown) {
            QTest::newRow(qPrintable(QView(korvex::DisplayFormatName(format)))) << format << r0 << r1 << shown;
        };
        // Formats 0 and 2 read the single word 0xFFFE as unsigned 65534 and as signed -2; only r0
        // shows in the text.
        row(0, 0xFFFE, 0x0003, "65534");
        row(1, 0xFFFE, 0x0003, "FFFE");
        row(2, 0xFFFE, 0x0003, "-2");
        row(3, 0xFFFE, 0x0003, "FFFE");
        // 0x0001 then 0x0002 gives 1 × 65536 + 2 = 65538, so r0 is the high word here. Format 8
        // below takes r1 as the high word: 2 × 65536 + 1 = 131073.
        row(4, 0x0001, 0x0002, "65538");
        row(5, 0xFFFE, 0x0003, "FFFE0003");
        // Read as one signed 32-bit value, 0xFFFE0003 is 4294836227 − 4294967296 = −131069.
        // Formats 10 and 11 reach the same results from the words in the other order.
        row(6, 0xFFFE, 0x0003, "-131069");
        row(7, 0xFFFE, 0x0003, "FFFE0003");
        row(8, 0x0001, 0x0002, "131073");
        row(9, 0xFFFE, 0x0003, "0003FFFE");
        row(10, 0x0003, 0xFFFE, "-131069");
        row(11, 0x0003, 0xFFFE, "FFFE0003");
        // 0x4148 high and 0x0000 low form the IEEE single 0x41480000, which is 12.5. Format 13
        // takes the two words swapped, as format 15 does for format 14.
        row(12, 0x4148, 0x0000, "12.5");
        row(13, 0x0000, 0x4148, "12.5");
        row(14, 0xC800, 0x0044, "12.5");  // PLC float: mantissa 0xC80000, exponent 130 - 62
        row(15, 0x0044, 0xC800, "12.5");
        // Format 16 writes all sixteen bits of 0x00A5, leading zeros included.
        row(16, 0x00A5, 0x0000, "0000000010100101");
        row(17, 0x4241, 0x0043, "ABC");
        // Format 18 turns a parameter code back into a reference, so the code for holding register
        // 7 shows as 40007.
        row(18, static_cast<int>(korvex::ParameterToCode(korvex::ReferenceKind::HoldingRegister, 7)), 0, "40007");
    }
    void everyDisplayFormatIsShown()
    {
        QFETCH(int, format);
        QFETCH(int, r0);
        QFETCH(int, r1);
        QFETCH(QString, shown);
        Frame f;
        CStatusInfoCtrl* ctrl = StatusForm(f)->Ctrl();
        // Row 3 of group 1 holds 40001, so the value comes from 40001, and from 40002 as well for
        // the two-register formats.
        QVERIFY(ctrl->ApplyReference(3, 1, QStringLiteral("40001")));
        // The format is chosen from the Status list of the cell.
        int current = -1;
        // A register offers all nineteen formats, and index 0 is current on a fresh cell. After a
        // choice, the status part shows the chosen name.
        const QStringList names = ctrl->StatusChoices(3, 1, &current);
        QCOMPARE(names.size(), 19);
        QCOMPARE(current, 0);
        QVERIFY(ctrl->ApplyStatusChoice(3, 1, format));
        QCOMPARE(Text(ctrl, 3, 1, CStatusInfoCtrl::StatusPart), names[format]);
        // Online but not in command mode, so the Value column reads from the caches.
        SetLink(false, true);
        // Writes fresh words to 40001 through 40003, stamped with the current tick.
        Answer(1, {static_cast<uint16_t>(r0), static_cast<uint16_t>(r1), 0});
        QCOMPARE(Text(ctrl, 3, 1, CStatusInfoCtrl::ValuePart), shown);
        // A stale second register makes the 32-bit formats stale.
        if (korvex::DisplayFormatRegisters(static_cast<korvex::DisplayFormat>(format)) == 2) {
            // A stamp of 0 marks the record for 40002 as never answered. The value then turns into
            // the moving bar, a run of dashes around one plus, instead of a number.
            korvex::MonitorRecord(korvex::monitor::HoldingRegisters + 1).stamp = 0;
            QVERIFY(QRegularExpression(QStringLiteral("^-*\\+-*$")).match(Text(ctrl, 3, 1, 2)).hasMatch());
        }
    }

    void bitsShowValueAndForceState()
    {
        Frame f;
        CStatusInfoCtrl* ctrl = StatusForm(f)->Ctrl();
        // The range fills rows 0 and 1 of group 0 with 00001 and 00002.
        QVERIFY(ctrl->ApplyReference(0, 0, QStringLiteral("00001-00002")));
        int current = -1;
        // A bit offers force states instead of formats. Offline, the current entry is Unknowable,
        // at index 2.
        QCOMPARE(ctrl->StatusChoices(0, 0, &current),
                 (QStringList{QStringLiteral("Enable Force"), QStringLiteral("Disable Force"),
                              QStringLiteral("Unknowable")}));
        QCOMPARE(current, 2);  // offline
        // A bit has no format to choose.
        QVERIFY(!ctrl->ApplyStatusChoice(0, 0, 1));
        SetLink(false, true);
        const size_t coils = korvex::monitor::Coils;
        korvex::MonitorRecord(coils).value = 0x0001;   // 00001 on, 00002 off
        korvex::MonitorRecord(coils).second = 0xFFFE;  // a clear force bit: 00001 forced
        korvex::MonitorRecord(coils).stamp = korvex::TickCount();
        korvex::MonitorRecord(coils + 1).value = 0x0001;
        korvex::MonitorRecord(coils + 1).second = 0xFFFE;
        korvex::MonitorRecord(coils + 1).stamp = korvex::TickCount();
        QCOMPARE(Text(ctrl, 0, 0, 2), QStringLiteral("ON"));
        QCOMPARE(Text(ctrl, 1, 0, 2), QStringLiteral("OFF"));
        QCOMPARE(Text(ctrl, 0, 0, 1), QStringLiteral("Enable Force"));
        QCOMPARE(Text(ctrl, 1, 0, 1), QStringLiteral("Disable Force"));
        // The current entry of the list follows the force state: Disable Force on row 1 is index
        // 1.
        ctrl->StatusChoices(1, 0, &current);
        QCOMPARE(current, 1);
        // Never answered: the moving bar, and the force state is unknowable.
        korvex::MonitorRecord(coils).stamp = 0;
        QVERIFY(QRegularExpression(QStringLiteral("^-*\\+-*$")).match(Text(ctrl, 0, 0, 2)).hasMatch());
        QCOMPARE(Text(ctrl, 0, 0, 2).size(), 8);
        QCOMPARE(Text(ctrl, 0, 0, 1), QStringLiteral("Unknowable"));
    }

    void pageCommands()
    {
        Frame f;
        CFormStatusInfoFrm* form = StatusForm(f);
        ShowFloating(f);
        // An empty path and a clear modified mark make the project new and unchanged.
        SetProject(u"", false);
        std::deque<std::optional<QString>> names;
        QStringList offered;
        // Stands in for the name dialog. Each call records the starting text it was offered and
        // pops the next scripted answer; std::nullopt means Cancel.
        form->askPageName = [&](const QString& start) {
            offered << start;
            auto n = names.front();
            names.pop_front();
            return n;
        };
        auto tabs = [&] {
            QStringList t;
            for (int i = 0; i < form->Tabs()->count(); ++i)
                t << form->Tabs()->tabText(i);
            return t;
        };
        auto enabled = [&](int offset) { return f->UpdateCommand(cmd::Id(offset)).enabled; };

        // Insert asks again for an empty or used name; Cancel ends it.
        names = {QString(), QStringLiteral("Status Page 1"), QStringLiteral("Zeta")};
        QVERIFY(enabled(statuscmd::InsertPage));
        f->OnCommand(cmd::Id(statuscmd::InsertPage));
        // There are three asks: the empty name and the name Status Page 1 already uses are
        // refused, then Zeta is added, placed after the existing page and selected.
        QCOMPARE(offered.size(), 3);
        QCOMPARE(tabs(), (QStringList{QStringLiteral("Status Page 1"), QStringLiteral("Zeta")}));
        QCOMPARE(form->SelectedPage(), 1);
        names = {std::nullopt};
        f->OnCommand(cmd::Id(statuscmd::InsertPage));
        QCOMPARE(tabs().size(), 2);

        // Renaming "Zeta" to "Alpha" moves its tab to the front and keeps it selected.
        offered.clear();
        names = {QStringLiteral("Alpha")};
        f->OnCommand(cmd::Id(statuscmd::EditPageName));
        // Rename opens the dialog with the selected page's current name.
        QCOMPARE(offered, QStringList{QStringLiteral("Zeta")});
        QCOMPARE(tabs(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Status Page 1")}));
        QCOMPARE(form->SelectedPage(), 0);
        // With the first page selected, only moving to the next page is on.
        QVERIFY(!enabled(statuscmd::MoveToPrior));
        QVERIFY(enabled(statuscmd::MoveToNext));
        Key(form->Ctrl(), Qt::Key_PageDown);  // Page Down is Move To Next
        QCOMPARE(form->SelectedPage(), 1);
        QVERIFY(!enabled(statuscmd::MoveToNext));

        // Up to eight pages; the command is off at eight.
        for (int i = 3; i <= 8; ++i) {
            names = {QStringLiteral("P%1").arg(i)};
            f->OnCommand(cmd::Id(statuscmd::InsertPage));
        }
        QCOMPARE(tabs().size(), 8);
        QVERIFY(!enabled(statuscmd::InsertPage));
        // Running the disabled command directly still adds nothing.
        f->OnCommand(cmd::Id(statuscmd::InsertPage));  // does nothing
        QCOMPARE(tabs().size(), 8);

        // Delete the last page: the selection moves to the new last one.
        form->SelectPage(7);
        f->OnCommand(cmd::Id(statuscmd::DeletePage));
        QCOMPARE(tabs().size(), 7);
        QCOMPARE(form->SelectedPage(), 6);
        // Off while a command-mode operation runs.
        SetLink(true, false);
        for (int offset = statuscmd::DeletePage; offset <= statuscmd::EditPageName; ++offset)
            QVERIFY(!enabled(offset));
    }

    // Insert, rename and delete change what the project saves and mark it
    // modified (so closing asks to save); moving between pages, a cancelled
    // name and Delete on an empty cell change nothing and leave the mark alone.
    // While a worker holds the project an edit is refused with a message in
    // the window's language, nothing changes, and the window thread never
    // waits for the worker (the worker lets go only when the test ends).
    void editsRefusedAloudWhileTheProjectIsBusy_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("message");
        const QString english = QStringLiteral("The project is busy: try again.");
        const QString chinese = QStringLiteral("工程正忙: 请重试。");
        QTest::newRow("reference cell") << int(korvex::LanguageEnglish) << "reference" << english;
        QTest::newRow("delete cell") << int(korvex::LanguageEnglish) << "delete" << english;
        QTest::newRow("insert page") << int(korvex::LanguageEnglish) << "insert" << english;
        QTest::newRow("rename page, Chinese") << int(korvex::LanguageChinese) << "rename" << chinese;
        QTest::newRow("reference cell, Chinese") << int(korvex::LanguageChinese) << "reference" << chinese;
    }
    void editsRefusedAloudWhileTheProjectIsBusy()
    {
        QFETCH(int, language);
        QFETCH(QString, edit);
        QFETCH(QString, message);
        Frame f(language);
        CFormStatusInfoFrm* form = StatusForm(f);
        CStatusInfoCtrl* ctrl = form->Ctrl();
        ShowFloating(f);
        const std::u16string page = korvex::Project().statusPages.begin()->first;
        // Puts 40001 at row 4 directly, so Delete has a reference to clear. It then clears the
        // mark, so the check can show that a refused edit leaves it clear.
        korvex::EditStatusReference(page, 4, 0, u"40001");
        korvex::Project().modified = false;
        // A copy of the pages to compare against after the refusal.
        const auto pages = korvex::Project().statusPages;

        // Emplacing a DataHeldElsewhere is what makes the project busy; resetting it lets go.
        std::optional<korvex::test::DataHeldElsewhere> worker;
        if (edit == QLatin1String("insert") || edit == QLatin1String("rename")) {
            // The worker takes the project while the name is being typed.
            form->askPageName = [&](const QString&) -> std::optional<QString> {
                worker.emplace();
                return QStringLiteral("Busy Page");
            };
            f->OnCommand(cmd::Id(edit == QLatin1String("insert") ? statuscmd::InsertPage : statuscmd::EditPageName));
        } else {
            // For cell edits, the project is busy before any key is pressed.
            worker.emplace();
            if (edit == QLatin1String("delete")) {
                ctrl->SelectCell(4, 0);
                Key(ctrl, Qt::Key_Delete);
            } else {
                // Row 6 is empty, so this entry would add 40002.
                ctrl->SelectCell(6, 0);
                QTest::keyClick(ctrl, '4');
                QVERIFY(ctrl->Editor());
                ctrl->Editor()->setText(QStringLiteral("40002"));
                Key(ctrl->Editor(), Qt::Key_Return);
            }
        }
        // Shows that the edit got as far as taking the worker.
        QVERIFY(worker.has_value());
        QCOMPARE(f->statusBar()->currentMessage(), message);
        QVERIFY(korvex::Project().statusPages == pages);
        QVERIFY(!korvex::Project().modified);
        worker.reset();
        // Frame(language) changed the program-wide language, so it is set back to English.
        korvex::SetLanguage(korvex::LanguageEnglish);
    }

    void pageCommandsSetModified_data()
    {
        QTest::addColumn<int>("command");  // a page command offset, or 0 for Delete on an empty cell
        QTest::addColumn<QString>("answer");  // the name typed; empty: Cancel
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<bool>("modified");
        // Beta is inserted before each case and the tabs list it before Status Page 1. "selected"
        // is the tab selected before the command.
        const QStringList two = {QStringLiteral("Beta"), QStringLiteral("Status Page 1")};
        // Inserting Alpha from Beta gives three tabs. Renaming Beta to Zeta puts the renamed tab
        // in its place by name. Deleting with Status Page 1 selected leaves only Beta.
        QTest::newRow("insert") << int(statuscmd::InsertPage) << "Alpha" << 0
                                << QStringList{"Alpha", "Beta", "Status Page 1"} << true;
        QTest::newRow("insert cancelled") << int(statuscmd::InsertPage) << "" << 0 << two << false;
        QTest::newRow("rename") << int(statuscmd::EditPageName) << "Zeta" << 0
                                << QStringList{"Status Page 1", "Zeta"} << true;
        QTest::newRow("rename cancelled") << int(statuscmd::EditPageName) << "" << 0 << two << false;
        QTest::newRow("delete") << int(statuscmd::DeletePage) << "" << 1 << QStringList{"Beta"} << true;
        QTest::newRow("move to next") << int(statuscmd::MoveToNext) << "" << 0 << two << false;
        QTest::newRow("move to prior") << int(statuscmd::MoveToPrior) << "" << 1 << two << false;
        QTest::newRow("delete on an empty cell") << 0 << "" << 0 << two << false;
    }
    void pageCommandsSetModified()
    {
        QFETCH(int, command);
        QFETCH(QString, answer);
        QFETCH(int, selected);
        QFETCH(QStringList, pages);
        QFETCH(bool, modified);
        Frame f;
        CFormStatusInfoFrm* form = StatusForm(f);
        ShowFloating(f);
        // An empty answer stands for Cancel.
        form->askPageName = [&](const QString&) -> std::optional<QString> {
            if (answer.isEmpty())
                return std::nullopt;
            return answer;
        };
        {
            std::lock_guard lock(korvex::DataLock());
            // Beta goes straight into the project under DataLock, outside any pane command.
            QVERIFY(korvex::InsertStatusPage(korvex::Project().statusPages, u"Beta").has_value());
        }
        // Gives the project a file path and clears the mark, so only the command under test can
        // set it.
        SetProject(u"/tmp/pages.fpp", false);
        korvex::UiNotify(korvex::NotifyCode::ProjectReload);  // tabs and caption from the project
        form->SelectPage(selected);
        if (command != 0) {
            // The command must be enabled in the selected state before it runs.
            QVERIFY(f->UpdateCommand(cmd::Id(command)).enabled);
            f->OnCommand(cmd::Id(command));
        } else {
            form->Ctrl()->SelectCell(4, 0);
            Key(form->Ctrl(), Qt::Key_Delete);
            // Row 4 is empty on the fresh page, so Delete only moves the selection to row 5.
            QCOMPARE(form->Ctrl()->SelectedRow(), 5);
        }
        QStringList tabs;
        for (int i = 0; i < form->Tabs()->count(); ++i) tabs << form->Tabs()->tabText(i);
        QCOMPARE(tabs, pages);
        QCOMPARE(Modified(), modified);
        // The caption follows the mark.
        QCOMPARE(f->windowTitle().contains(QLatin1Char('*')), modified);
    }

    void trendTakesOneSamplePerMonitorCycle()
    {
        Frame f;
        CFormStatusInfoFrm* form = StatusForm(f);
        ShowFloating(f);
        CStatusInfoCtrl* ctrl = form->Ctrl();
        // Three rows in group 0: a register, a discrete input, and a register shown as Ascii.
        QVERIFY(ctrl->ApplyReference(0, 0, QStringLiteral("40001")));
        QVERIFY(ctrl->ApplyReference(1, 0, QStringLiteral("10001")));
        QVERIFY(ctrl->ApplyReference(2, 0, QStringLiteral("40005")));
        QVERIFY(ctrl->ApplyStatusChoice(2, 0, 17));  // Ascii: not drawn
        form->ShowTrend(true);
        SetLink(false, true);
        CStatusTrendView* trend = form->Trend();
        // The Ascii row gets no series, so only two of the three rows are recorded.
        QCOMPARE(trend->Recorder().series().size(), size_t(2));

        // Each cycle's stamp, start + cycle, differs from the previous one, while the three
        // refreshes inside a cycle all see the same stamp. So each series gains exactly one sample
        // per cycle.
        const uint32_t start = korvex::TickCount();
        for (uint32_t cycle = 1; cycle <= 5; ++cycle) {
            // One answer per cycle, seen by several repaints of the online refresh.
            Answer(1, {static_cast<uint16_t>(cycle * 10)}, start + cycle);
            // The input alternates 1, 0, 1, 0, 1 over cycles 1 to 5.
            korvex::MonitorRecord(korvex::monitor::DiscreteInputs).value = cycle % 2;
            korvex::MonitorRecord(korvex::monitor::DiscreteInputs).stamp = start + cycle;
            for (int repaint = 0; repaint < 3; ++repaint)
                form->RefreshLive();
        }
        const auto& series = trend->Recorder().series();
        // Series are keyed by {row, group}.
        const auto& reg = series.at(trend::SeriesKey{0, 0}).samples;
        const auto& bit = series.at(trend::SeriesKey{1, 0}).samples;
        QCOMPARE(reg.size(), size_t(5));
        QCOMPARE(bit.size(), size_t(5));
        for (size_t k = 0; k < 5; ++k) {
            // Cycle c stored c × 10, so sample k holds 10(k + 1), from 10 to 50.
            QCOMPARE(reg[k].value, 10.0 * double(k + 1));
            QCOMPARE(bit[k].value, double((k + 1) % 2));
        }
        // The refresh marked what the list and the trend show as wanted.
        QVERIFY(korvex::MonitorRecord(korvex::monitor::HoldingRegisters).wanted.load());
        QVERIFY(korvex::MonitorRecord(korvex::monitor::DiscreteInputs).wanted.load());
        QVERIFY(!korvex::CollectingRequests().load());
        // The chart's first series holds five points.
        auto* line = static_cast<QLineSeries*>(trend->Chart()->series().at(0));
        QCOMPARE(line->count(), 5);

        // Paused, the chart stands still while samples go on.
        trend->SetPaused(true);
        // Cycle 6 answers only the register. The bit's stamp stays at start + 5, so the bit gains
        // no sample.
        Answer(1, {60}, start + 6);
        form->RefreshLive();
        QCOMPARE(series.at(trend::SeriesKey{0, 0}).samples.size(), size_t(6));
        QCOMPARE(line->count(), 5);
        // Unpausing draws the sample taken while the chart was paused.
        trend->SetPaused(false);
        QCOMPARE(line->count(), 6);

        // Only the rows chosen for the trend, once some are chosen.
        form->ToggleTrendRow(1, 0);
        QCOMPARE(trend->Recorder().series().size(), size_t(1));
        QVERIFY(trend->Recorder().series().count(trend::SeriesKey{1, 0}));

        // The export: a header and one line per sample. A row dropped from the
        // trend and taken back starts afresh; the bit kept its five samples.
        form->ToggleTrendRow(1, 0);
        Answer(1, {70}, start + 7);
        form->RefreshLive();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("trend.csv"));
        QVERIFY(trend->ExportCsv(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.first(), QStringLiteral("Time,Reference,Format,Value"));
        // One header, one register line and the bit's five lines.
        QCOMPARE(lines.size(), 1 + 1 + 5);
        // The register line comes first, followed by the bit's 1 and 0. A bit's Format field is
        // empty.
        QVERIFY(lines[1].endsWith(QStringLiteral(",40001,\"Dec\",70")));
        QVERIFY(lines[2].endsWith(QStringLiteral(",10001,\"\",1")));
        QVERIFY(lines[3].endsWith(QStringLiteral(",10001,\"\",0")));
    }

    void screenshots()
    {
        const QString folder = qEnvironmentVariable("KORVEX_SCREENSHOT_DIR");
        // Pictures are saved only when a folder is named.
        if (folder.isEmpty())
            QSKIP("KORVEX_SCREENSHOT_DIR not set");
        for (int language : {korvex::LanguageEnglish, korvex::LanguageChinese}) {
            Frame f(language);
            CFormStatusInfoFrm* form = StatusForm(f);
            ShowFloating(f);
            const std::u16string page = korvex::Project().statusPages.begin()->first;
            // The cells and formats go into the project directly, and the Reload notification
            // below makes the pane read them.
            korvex::EditStatusReference(page, 0, 0, u"10001-10004");
            korvex::EditStatusReference(page, 0, 1, u"40001-40003");
            // Row 1 of group 1 (40002) gets format 1, and row 2 (40003) gets format 12, which
            // reads the 0x4148 and 0 written below as 12.5.
            korvex::SetStatusFormat(page, 1, 1, 1);
            korvex::SetStatusFormat(page, 2, 1, 12);
            form->OnPaneNotification(static_cast<int>(korvex::StatusAction::Reload), {});
            form->ShowTrend(true);
            SetLink(false, true);
            // Answers every 100 ms for four seconds (all of them still fresh).
            form->ToggleTrendRow(0, 1);
            form->ToggleTrendRow(2, 1);
            // start lies 4000 ms back, so 41 answers spaced 100 ms apart end at the current tick.
            const uint32_t start = korvex::TickCount() - 4000;
            for (uint32_t k = 0; k <= 40; ++k) {
                // 40001 climbs from 0 to 30 and wraps, and 40002 stays at 0x1234.
                Answer(1, {static_cast<uint16_t>(k % 31), 0x1234, 0x4148, 0}, start + k * 100);
                for (size_t b = 0; b < 4; ++b) {
                    // The input words switch between 0x5 and 0x2 every ten answers, that is, every
                    // second.
                    korvex::MonitorRecord(korvex::monitor::DiscreteInputs + b).value = (k / 10) % 2 ? 0x5 : 0x2;
                    korvex::MonitorRecord(korvex::monitor::DiscreteInputs + b).second = 0xFFFE;
                    korvex::MonitorRecord(korvex::monitor::DiscreteInputs + b).stamp = start + k * 100;
                }
                form->RefreshLive();
            }
            form->Ctrl()->SelectCell(1, 6);
            QApplication::processEvents();
            const QString suffix = language == korvex::LanguageChinese ? QStringLiteral("zh") : QStringLiteral("en");
            QVERIFY(form->grab().save(folder + QStringLiteral("/status_trend_%1.png").arg(suffix)));
            // Offline again before the next language's Frame is created.
            SetLink(false, false);
        }
        korvex::SetLanguage(korvex::LanguageEnglish);
    }
};

KORVEX_UI_TEST(StatusPaneTest, "status_pane_test")
#include "status_pane_test.moc"
