// The PLC configuration pane: its four pages load ConfigTable, OK writes the
// port pages back (and, on line, to the PLC), Change sends a new password,
// the enabling follows the link, and against the simulated PLC the new words
// are there for korvex-cli to read afterwards.

#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include "core/common/paths.h"
#include "core/common/text_conv.h"
#include "core/link/link_modes.h"
#include "core/session/project_operations.h"
#include "core/session/startup.h"
#include "core/settings/link_settings.h"
#include "support/test_support.h"
#include "support/ui_test_main.h"
#include "ui/base/command_ids.h"
#include "ui/dialogs/password_dlg.h"
#include "ui/panes/config/config_advanced_page.h"
#include "ui/panes/config/config_password_page.h"
#include "ui/panes/config/config_port_page.h"
#include "ui/panes/config/config_port_values.h"
#include "ui/panes/config/config_sysinfo_page.h"
#include "ui/panes/config/config_table_frm.h"
#include "ui/panes/output/output_message_frm.h"
#include "ui/shell/qt_ui_services.h"
#include "ui/shell/simulator_process.h"
#include "ui_fixture.h"

using namespace uitest;
using korvex::test::ServicesScope;
namespace cfg = korvex::cfg;

namespace {

// Reaches the configuration pane through the frame's form lookup. The static_cast assumes that the
// Config form is a CFormConfigTableFrm.
CFormConfigTableFrm* Pane(CMainFrame& f)
{
    return static_cast<CFormConfigTableFrm*>(f.Form(PaneId::Config));
}

// Searches the whole subtree below the page, since findChild is recursive. A missing object name
// stops the entire run with qFatal, so a renamed widget shows up at once rather than as a null
// dereference later.
template <typename T>
T* Child(QWidget* page, const char* name)
{
    T* w = page->findChild<T*>(QString::fromLatin1(name));
    if (!w)
        qFatal("no %s", name);
    return w;
}

// Port combos are looked up on the port page only, and timing edits on the advanced page only. A
// widget moved to another page therefore fails at once.
QComboBox* Combo(CFormConfigTableFrm* pane, const char* name)
{
    return Child<QComboBox>(pane->PortPage(), name);
}
QLineEdit* Timing(CFormConfigTableFrm* pane, const char* name)
{
    return Child<QLineEdit>(pane->AdvancedPage(), name);
}

// The current project's table. Tests write words here and then route a reload so the pages show
// them; writing alone changes nothing on screen.
korvex::ConfigTable& Table()
{
    return korvex::Project().configTable;
}

// Item texts in index order, so a whole list of choices can be compared at once, e.g. port 1's
// five baud rates.
QStringList Items(QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// Flattens the system list into one "item=value" string per top-level row, in display order, e.g.
// "Used Ladder Memory=1234".
QStringList SystemRows(CFormConfigTableFrm* pane)
{
    QStringList rows;
    QTreeWidget* list = pane->SystemPage()->List();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << list->topLevelItem(i)->text(0) + QStringLiteral("=") + list->topLevelItem(i)->text(1);
    return rows;
}

// Does nothing unless KORVEX_SCREENSHOT_DIR is set. The directory is created on demand, and a
// failed save fails the current test through QVERIFY.
void SaveShot(QWidget* w, const QString& name)
{
    const QByteArray dir = qgetenv("KORVEX_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    QVERIFY(w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name));
}

// Accepts the next password prompt of the log in with `password`.
void AnswerPassword(const QString& password)
{
    // The password dialog is modal, so the test cannot fill it after triggering the connection. A
    // parentless timer instead polls every 10 ms from the event loop until a visible dialog
    // appears.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, password] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<CMainPasswordDlg*>(w);
            // Hidden or closed dialogs are skipped, and the timer keeps polling for the real
            // prompt.
            if (!d || !d->isVisible())
                continue;
            d->findChild<QLineEdit*>(QStringLiteral("password"))->setText(password);
            d->accept();
            // Stopping and deleteLater end the poll after one answer, so each call handles exactly
            // one prompt. A prompt that never comes leaves the timer running.
            timer->stop();
            timer->deleteLater();
            return;
        }
    });
    timer->start();
}

}  // namespace

// Each slot builds its own Frame, so the pane starts fresh. The project table and the link state,
// however, are shared by the whole process.
class ConfigPaneTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Settings and the simulator are isolated before the core is initialised, so the core
        // starts on the isolated setup.
        IsolateSettings();
        IsolateSimulator();
        korvex::InitialiseCore();
    }
    // Returns to off line with no command after every test. A test that simulates on line or busy
    // therefore cannot change the enabling or OK behaviour of the next one.
    void cleanup() { SetLink(false, false); }

    void pagesLoadTheTable_data()
    {
        QTest::addColumn<QList<int>>("words");  // 25, 26, 27, 28
        QTest::addColumn<QStringList>("port");  // baud 1, parity 1, master 1, baud 2, parity 2, master 2
        QTest::addColumn<QStringList>("timing");
        // Decoding, traced from the rows. The low byte of words 25 and 27 picks the baud rate: 1
        // is 19200, 2 is 9600, 3 is 4800 and 5 is 1200. Bits 13 and 14 pick the parity: 0 EVEN, 1
        // ODD, 2 or 3 NONE. The high byte of word 26 is the idle time and that of word 28 the
        // slave response; bit 0 of word 28 is port 2's master flag.
        QTest::newRow("new project") << QList<int>{1, 0, 1, 0}
                                     << QStringList{"19200 bps", "EVEN", "Slave", "19200 bps", "EVEN", "Slave"}
                                     << QStringList{"0", "0", "0"};
        // 0x2005 has low byte 5, giving 1200 bps, and 0x20 sets parity field 1, giving ODD. 0x1E01
        // gives slave response 30 and Master. 0x0A01 gives idle 10, yet port 1 still reads Slave.
        QTest::newRow("odd, none, master")
            << QList<int>{0x2005, 0x0A01, 0x4000, 0x1E01}
            << QStringList{"1200 bps", "ODD", "Slave", "38400 bps", "NONE", "Master"} << QStringList{"30", "10", "0"};
        // Parity field 3 in 0x6002 shows NONE, as 2 does. 0xFF00 in words 26 and 28 shows 255 for
        // both timings, and word 28's clear bit 0 keeps port 2 Slave.
        QTest::newRow("parity 3 reads none")
            << QList<int>{0x6002, 0xFF00, 0x6003, 0xFF00}
            << QStringList{"9600 bps", "NONE", "Slave", "4800 bps", "NONE", "Slave"} << QStringList{"255", "255", "0"};
    }
    void pagesLoadTheTable()
    {
        QFETCH(QList<int>, words);
        QFETCH(QStringList, port);
        QFETCH(QStringList, timing);
        Frame f;
        CFormConfigTableFrm* pane = Pane(*f.frame);
        // Words 25 to 28 sit at consecutive offsets from Port1Setting and are filled in the row's
        // order.
        for (int i = 0; i < 4; ++i) Table()[cfg::Port1Setting + i] = static_cast<uint16_t>(words[i]);
        // 77 is typed before the reload, yet every row expects "0" afterwards. The reload resets
        // the terminate box, which has no word among 25 to 28.
        Timing(pane, "terminateTimeout")->setText(QStringLiteral("77"));
        // Routing the Reload config action through the frame is what refills the pages from the
        // table.
        f->RouteWord(korvex::Word(korvex::ConfigAction::Reload), korvex::NotifyArg{});
        const QStringList shown = {Combo(pane, "baudRate1")->currentText(), Combo(pane, "parity1")->currentText(),
                                   Combo(pane, "master1")->currentText(),   Combo(pane, "baudRate2")->currentText(),
                                   Combo(pane, "parity2")->currentText(),   Combo(pane, "master2")->currentText()};
        QCOMPARE(shown, port);
        QCOMPARE((QStringList{Timing(pane, "slaveResponseTime")->text(), Timing(pane, "idleTime")->text(),
                              Timing(pane, "terminateTimeout")->text()}),
                 timing);
    }

    void theExampleProjectLoads()
    {
        Frame f;
        // The example project sits beside the executable. When it was not built, the test skips
        // rather than fails.
        const std::string path = korvex::ExecutableDir() + "/examples/conveyor.fpp";
        if (!QFile::exists(QString::fromStdString(path)))
            QSKIP("the example projects are not built");
        CFormConfigTableFrm* pane = Pane(*f.frame);
        // Index 5 and a typed password are set before the open, so the checks below show that the
        // open's reload overwrote both.
        Combo(pane, "baudRate2")->setCurrentIndex(5);
        Child<QLineEdit>(pane->PasswordPage(), "newPassword")->setText(QStringLiteral("abc"));
        QVERIFY(korvex::OpenProject(korvex::FromUtf8(path)));
        // The reload of the open (4098) reaches every page.
        QCOMPARE(Combo(pane, "baudRate2")->currentText(), QStringLiteral("19200 bps"));
        QCOMPARE(Combo(pane, "parity1")->currentText(), QStringLiteral("EVEN"));
        QVERIFY(Child<QLineEdit>(pane->PasswordPage(), "newPassword")->text().isEmpty());
        const korvex::ConfigTable& t = Table();
        // The counter rows are built from the table's own words, so the expected text follows
        // whatever the example's ladder uses. The other rows are fixed numbers.
        QVERIFY(t[cfg::UsedLadderMemory] > 0);
        QCOMPARE(SystemRows(pane),
                 (QStringList{QStringLiteral("PLC Type="), QStringLiteral("Total Ladder Memory=49084"),
                              QStringLiteral("Avail Ladder Memory=%1").arg(t[cfg::AvailableLadderMemory]),
                              QStringLiteral("Used Ladder Memory=%1").arg(t[cfg::UsedLadderMemory]),
                              QStringLiteral("Used Ladder Networks=%1").arg(t[cfg::NetworkCount]),
                              QStringLiteral("Discrete Input=2048"), QStringLiteral("Discrete Output=2048"),
                              QStringLiteral("Discrete Internal=7936"), QStringLiteral("Register Input=512"),
                              QStringLiteral("Register Output=9999")}));
    }

    void systemInformationRowsAndTypeName()
    {
        Frame f;
        CFormConfigTableFrm* pane = Pane(*f.frame);
        // The nine counter words, in the order the system page lists them after the PLC Type row,
        // so rows[i + 1] pairs with words[i].
        const int words[] = {cfg::TotalLadderMemory, cfg::AvailableLadderMemory, cfg::UsedLadderMemory,
                             cfg::NetworkCount,      cfg::DiscreteInputs,        cfg::DiscreteOutputs,
                             cfg::InternalCoils,     cfg::InputRegisters,        cfg::HoldingRegisters};
        // 60000 + i is above 32767, so the rows must show the words unsigned. Each distinct value
        // also ties a row to its own word.
        for (int i = 0; i < 9; ++i) Table()[words[i]] = static_cast<uint16_t>(60000 + i);
        // A name of exactly 32 characters checks that the whole width reaches the PLC Type row.
        const std::string name32 = "KX-2000 CPU MODULE REV B 1234567";
        QCOMPARE(name32.size(), size_t(32));
        korvex::SetTypeName(Table(), name32);
        f->RouteWord(korvex::Word(korvex::ConfigAction::Reload), korvex::NotifyArg{});
        QStringList rows = SystemRows(pane);
        QCOMPARE(rows.first(), QStringLiteral("PLC Type=") + QString::fromStdString(name32));
        for (int i = 0; i < 9; ++i)
            QVERIFY2(rows[i + 1].endsWith(QStringLiteral("=%1").arg(60000 + i)), qPrintable(rows[i + 1]));
        // A Chinese type name comes from code page 936.
        korvex::SetTypeName(Table(), korvex::ToCp936(u"控制器K1"));
        f->RouteWord(korvex::Word(korvex::ConfigAction::Reload), korvex::NotifyArg{});
        QCOMPARE(SystemRows(pane).first(), QStringLiteral("PLC Type=控制器K1"));
        QTreeWidget* list = pane->SystemPage()->List();
        // The system list's two columns have fixed widths of 120 and 240 pixels.
        QCOMPARE(list->columnWidth(0), 120);
        QCOMPARE(list->columnWidth(1), 240);
    }

    void okWritesThePortPages_data()
    {
        QTest::addColumn<QString>("baud2");
        QTest::addColumn<QString>("parity2");
        QTest::addColumn<QString>("master2");
        QTest::addColumn<QString>("slaveResponse");
        QTest::addColumn<QString>("idle");
        QTest::addColumn<int>("word26bit0");       // as the table held it before
        QTest::addColumn<QList<int>>("expected");  // words 25..28
        // 38400 is low byte 0 and EVEN is parity 0, so word 27 becomes 0. Slave with 0 response
        // leaves word 28 at 0, and idle 0 clears word 26's high byte.
        QTest::newRow("38400 on port 2") << "38400 bps"
                                         << "EVEN"
                                         << "Slave"
                                         << "0"
                                         << "0" << 0 << QList<int>{0x0001, 0x0000, 0x0000, 0x0000};
        QTest::newRow("9600 none") << "9600 bps"
                                   << "NONE"
                                   << "Slave"
                                   << "0"
                                   << "0" << 0 << QList<int>{0x0001, 0x0000, 0x4002, 0x0000};
        // 300 does not fit a byte and is stored as 0xFF in word 28's high byte, with bit 0 set for
        // Master. Idle 12 becomes 0x0C00 in word 26. 0x2001 is 19200 with ODD.
        QTest::newRow("slave response 300") << "19200 bps"
                                            << "ODD"
                                            << "Master"
                                            << "300"
                                            << "12" << 0 << QList<int>{0x0001, 0x0C00, 0x2001, 0xFF01};
        // Idle 256 also becomes 0xFF. Word 26's bit 0, which was 1 before OK, survives the write;
        // 1200 EVEN gives 0x0005 and slave response 7 with Master gives 0x0701.
        QTest::newRow("port 1 master flag kept") << "1200 bps"
                                                 << "EVEN"
                                                 << "Master"
                                                 << "7"
                                                 << "256" << 1 << QList<int>{0x0001, 0xFF01, 0x0005, 0x0701};
    }
    void okWritesThePortPages()
    {
        QFETCH(QString, baud2);
        QFETCH(QString, parity2);
        QFETCH(QString, master2);
        QFETCH(QString, slaveResponse);
        QFETCH(QString, idle);
        QFETCH(int, word26bit0);
        QFETCH(QList<int>, expected);
        Frame f;
        CFormConfigTableFrm* pane = Pane(*f.frame);
        // Port 1's extra word gets the row's bit 0 plus 0x44 in the high byte, and port 2's gets
        // 0x33. The expected words show both high bytes replaced by the typed timings.
        Table()[cfg::Port1Extra] = static_cast<uint16_t>(word26bit0 | 0x4400);
        Table()[cfg::Port2Extra] = 0x3300;
        f->RouteWord(korvex::Word(korvex::ConfigAction::Reload), korvex::NotifyArg{});
        // Leaves the project unmodified before OK, so the Modified() check afterwards shows what
        // OK did.
        SetProject(u"", false);
        // Port 1 cannot choose 38400 bps.
        QCOMPARE(Items(Combo(pane, "baudRate1")),
                 (QStringList{"19200 bps", "9600 bps", "4800 bps", "2400 bps", "1200 bps"}));
        // Port 2's first choice is 38400, which matches baud low byte 0.
        QCOMPARE(Items(Combo(pane, "baudRate2")).first(), QStringLiteral("38400 bps"));
        Combo(pane, "baudRate2")->setCurrentText(baud2);
        Combo(pane, "parity2")->setCurrentText(parity2);
        Combo(pane, "master2")->setCurrentText(master2);
        Timing(pane, "slaveResponseTime")->setText(slaveResponse);
        Timing(pane, "idleTime")->setText(idle);

        // Records notifications from here on. OK must raise exactly one, ConfigChanged.
        korvex::test::NotifyRecorder recorder;
        QTest::mouseClick(Child<QPushButton>(pane->AdvancedPage(), "ok"), Qt::LeftButton);
        for (int i = 0; i < 4; ++i) QCOMPARE(int(Table()[cfg::Port1Setting + i]), expected[i]);
        // Off line: the table and the modified mark, no worker.
        QVERIFY(Modified());
        QCOMPARE(recorder.seen.size(), size_t(1));
        QCOMPARE(recorder.seen[0].code, korvex::NotifyCode::ConfigChanged);
        // Off line, the write stops at the table; no link thread runs.
        QCOMPARE(korvex::RunningLinkThreads(), 0);
    }

    void okAndCancelFollowTheLink()
    {
        Frame f;
        CFormConfigTableFrm* pane = Pane(*f.frame);
        f->RouteWord(korvex::Word(korvex::ConfigAction::Reload), korvex::NotifyArg{});
        // A snapshot of the whole table, used to prove that OK with a running PLC changes nothing.
        const korvex::ConfigTable before = Table();
        SetProject(u"", false);
        Combo(pane, "baudRate2")->setCurrentText(QStringLiteral("2400 bps"));

        // On line with the PLC running: nothing at all.
        SetLink(false, true, true);
        pane->OnOK();
        QVERIFY(Table() == before);
        QVERIFY(!Modified());
        // A worker busy: the table changes, no worker starts.
        SetLink(true, true, true);
        pane->OnOK();
        // 2400 bps is low byte 4 and EVEN is parity 0, so word 27 becomes 4.
        QCOMPARE(Table()[cfg::Port2Setting], uint16_t(4));
        QVERIFY(Modified());
        QCOMPARE(korvex::RunningLinkThreads(), 0);

        // Cancel drops what was typed.
        SetLink(false, false);
        // Cancel reloads the pages from the table. The baud rate returns to 2400 from the earlier
        // OK and idle to 0, not the typed 1200 and 99.
        Combo(pane, "baudRate2")->setCurrentText(QStringLiteral("1200 bps"));
        Timing(pane, "idleTime")->setText(QStringLiteral("99"));
        QTest::mouseClick(Child<QPushButton>(pane->PortPage(), "cancel"), Qt::LeftButton);
        QCOMPARE(Combo(pane, "baudRate2")->currentText(), QStringLiteral("2400 bps"));
        QCOMPARE(Timing(pane, "idleTime")->text(), QStringLiteral("0"));
    }

    // A ladder edit or a replace brings the new memory counters
    // to the system information page and leaves what was typed on the other
    // pages, unconfirmed, until OK or Cancel.
    void typedValuesSurviveALadderChange_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("ladder edit") << int(korvex::NotifyCode::LadderEdited);
        QTest::newRow("find and replace") << int(korvex::NotifyCode::LadderReplaced);
    }
    void typedValuesSurviveALadderChange()
    {
        QFETCH(int, code);
        Frame f;
        CFormConfigTableFrm* pane = Pane(*f.frame);
        f->RouteWord(korvex::Word(korvex::ConfigAction::Reload), korvex::NotifyArg{});
        const korvex::ConfigTable before = Table();
        Combo(pane, "baudRate2")->setCurrentText(QStringLiteral("1200 bps"));
        Combo(pane, "parity1")->setCurrentText(QStringLiteral("ODD"));
        Timing(pane, "slaveResponseTime")->setText(QStringLiteral("42"));
        Timing(pane, "terminateTimeout")->setText(QStringLiteral("9"));
        Child<QLineEdit>(pane->PasswordPage(), "newPassword")->setText(QStringLiteral("abc"));
        Table()[cfg::UsedLadderMemory] = 1234;
        Table()[cfg::NetworkCount] = 17;
        // Sends the ladder notification through UiNotify. Only the system page refreshes; the
        // port, advanced and password pages keep their unconfirmed text.
        korvex::UiNotify(static_cast<korvex::NotifyCode>(code));
        QCOMPARE(Combo(pane, "baudRate2")->currentText(), QStringLiteral("1200 bps"));
        QCOMPARE(Combo(pane, "parity1")->currentText(), QStringLiteral("ODD"));
        QCOMPARE(Timing(pane, "slaveResponseTime")->text(), QStringLiteral("42"));
        QCOMPARE(Timing(pane, "terminateTimeout")->text(), QStringLiteral("9"));
        QCOMPARE(Child<QLineEdit>(pane->PasswordPage(), "newPassword")->text(), QStringLiteral("abc"));
        QVERIFY(SystemRows(pane).contains(QStringLiteral("Used Ladder Memory=1234")));
        QVERIFY(SystemRows(pane).contains(QStringLiteral("Used Ladder Networks=17")));
        // No ladder notification writes the typed values into the table: words 25 to 28 still
        // equal the snapshot.
        for (int w = cfg::Port1Setting; w <= cfg::Port2Extra; ++w) QCOMPARE(Table()[w], before[w]);

        // OK then stores them; a reload of the project (action 0) shows the table again.
        pane->OnOK();
        // The typed 1200 bps is low byte 5, and slave response 42 lands in word 28's high byte.
        QCOMPARE(Table()[cfg::Port2Setting] & 0xFF, 5);
        QCOMPARE(Table()[cfg::Port2Extra] >> 8, 42);
        Timing(pane, "idleTime")->setText(QStringLiteral("77"));
        // Unlike the ladder notifications, a project reload refills the port pages. Idle returns
        // to word 26's high byte, slave response shows the stored 42, and terminate drops back to
        // 0.
        korvex::UiNotify(korvex::NotifyCode::ProjectReload);
        QCOMPARE(Timing(pane, "idleTime")->text(), QString::number(Table()[cfg::Port1Extra] >> 8));
        QVERIFY(Timing(pane, "idleTime")->text() != QStringLiteral("77"));
        QCOMPARE(Timing(pane, "slaveResponseTime")->text(), QStringLiteral("42"));
        QCOMPARE(Timing(pane, "terminateTimeout")->text(), QStringLiteral("0"));
    }

    void timingBoxesTakeNumbersOnly()
    {
        Frame f;
        // ServicesScope collects message boxes in services->boxes instead of showing them, so
        // their count and text can be checked.
        ServicesScope services;
        CFormConfigTableFrm* pane = Pane(*f.frame);
        f->RouteWord(korvex::Word(korvex::ConfigAction::Reload), korvex::NotifyArg{});
        QLineEdit* idle = Timing(pane, "idleTime");
        idle->clear();
        // Typed keys other than digits are refused one by one, so "1a-2 3" leaves "123".
        QTest::keyClicks(idle, QStringLiteral("1a-2 3"));
        QCOMPARE(idle->text(), QStringLiteral("123"));
        const korvex::ConfigTable before = Table();
        // An empty timing box is not an integer. OK then changes no word, raises one message and
        // switches to the advanced tab, which holds the bad box.
        idle->clear();
        pane->OnOK();
        QVERIFY(Table() == before);
        QCOMPARE(services->boxes.size(), size_t(1));
        QCOMPARE(QString::fromStdU16String(services->boxes[0].text), QStringLiteral("Please enter an integer."));
        QCOMPARE(pane->Tabs()->currentWidget(), static_cast<QWidget*>(pane->AdvancedPage()));
    }

    void passwordPage()
    {
        Frame f;
        // The frame is shown because the isVisible checks below need a shown window.
        f->show();
        ServicesScope services;
        CFormConfigTableFrm* pane = Pane(*f.frame);
        f->Dock(PaneId::Config)->show();
        pane->Tabs()->setCurrentWidget(pane->PasswordPage());
        auto* useDefault = Child<QCheckBox>(pane->PasswordPage(), "useDefault");
        auto* newBox = Child<QLineEdit>(pane->PasswordPage(), "newPassword");
        auto* confirm = Child<QLineEdit>(pane->PasswordPage(), "confirmPassword");
        QCOMPARE(newBox->echoMode(), QLineEdit::Password);
        // Eight characters fill the four password words at two per word, as the readback of
        // "abc123" in okAndChangeReachThePlc shows.
        QCOMPARE(newBox->maxLength(), 8);
        QCOMPARE(confirm->maxLength(), 8);

        // Entries that differ only in case are not equal; nothing is sent.
        newBox->setText(QStringLiteral("Secret"));
        confirm->setText(QStringLiteral("secret"));
        // Called directly while off line. The mismatch is caught before anything reaches the link,
        // as the zero thread count shows.
        pane->OnChangePassword();
        QCOMPARE(services->boxes.size(), size_t(1));
        QCOMPARE(QString::fromStdU16String(services->boxes[0].text),
                 QStringLiteral("New Password And Confirm Password Do Not Equal."));
        QCOMPARE(services->boxes[0].style, korvex::mb::Ok | korvex::mb::IconError);
        QCOMPARE(korvex::RunningLinkThreads(), 0);

        // "Use Default" hides the boxes and needs no match.
        QTRY_VERIFY(newBox->isVisible());
        useDefault->setChecked(true);
        QVERIFY(!newBox->isVisible() && !confirm->isVisible());
        // With Use Default checked, the differing texts are ignored and no second message box
        // appears.
        pane->OnChangePassword();
        QCOMPARE(services->boxes.size(), size_t(1));
        // A reload clears the page.
        f->RouteWord(korvex::Word(korvex::ConfigAction::Reload), korvex::NotifyArg{});
        QVERIFY(!useDefault->isChecked());
        QVERIFY(newBox->text().isEmpty() && confirm->text().isEmpty());
        QVERIFY(newBox->isVisible());
    }

    void enablingFollowsTheLinkWhileVisible_data()
    {
        QTest::addColumn<bool>("command");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("portPages");
        QTest::addColumn<bool>("passwordPage");
        // Off line, the port pages are edited for the table only, and the password page stays off.
        // On line and stopped enables both. A running PLC disables both. A busy command alone
        // behaves like off line.
        QTest::newRow("off line") << false << false << false << true << false;
        QTest::newRow("on line, stopped") << false << true << false << true << true;
        QTest::newRow("on line, running") << false << true << true << false << false;
        QTest::newRow("command") << true << false << false << true << false;
    }
    void enablingFollowsTheLinkWhileVisible()
    {
        QFETCH(bool, command);
        QFETCH(bool, online);
        QFETCH(bool, running);
        QFETCH(bool, portPages);
        QFETCH(bool, passwordPage);
        Frame f;
        f->show();
        CFormConfigTableFrm* pane = Pane(*f.frame);
        // The enabling timer runs only while the pane's dock is shown and exposed. It stops again
        // when the dock is hidden, as checked at the end.
        QVERIFY(!pane->EnablingTimerActive());
        f->Dock(PaneId::Config)->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
        QVERIFY(pane->EnablingTimerActive());
        SetLink(command, online, running);
        // Samples from both port pages, including their OK and Cancel buttons, which must all
        // follow the same rule.
        QWidget* port[] = {Combo(pane, "baudRate1"),
                           Combo(pane, "parity2"),
                           Combo(pane, "master2"),
                           Child<QPushButton>(pane->PortPage(), "ok"),
                           Child<QPushButton>(pane->PortPage(), "cancel"),
                           Timing(pane, "terminateTimeout"),
                           Child<QPushButton>(pane->AdvancedPage(), "ok")};
        QWidget* password[] = {Child<QCheckBox>(pane->PasswordPage(), "useDefault"),
                               Child<QLineEdit>(pane->PasswordPage(), "newPassword"),
                               Child<QLineEdit>(pane->PasswordPage(), "confirmPassword"),
                               Child<QPushButton>(pane->PasswordPage(), "change")};
        // The 100 ms timer catches up with the link without any notification.
        QTRY_COMPARE_WITH_TIMEOUT(port[0]->isEnabled(), portPages, 1000);
        QTRY_COMPARE_WITH_TIMEOUT(password[0]->isEnabled(), passwordPage, 1000);
        for (QWidget* w : port) QCOMPARE(w->isEnabled(), portPages);
        for (QWidget* w : password) QCOMPARE(w->isEnabled(), passwordPage);
        // Port 1's master box is disabled in every row and always reads Slave.
        QVERIFY(!Combo(pane, "master1")->isEnabled());
        QCOMPARE(Combo(pane, "master1")->currentText(), QStringLiteral("Slave"));
        f->Dock(PaneId::Config)->hide();
        QVERIFY(!pane->EnablingTimerActive());
    }

    void pagesInBothLanguages_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("English") << int(korvex::LanguageEnglish)
                                 << QStringList{"Comm Port Config", "Comm Port Advanced Config", "Password",
                                                "System Information"}
                                 << QStringList{"Comm Port 1 (Logic)", "Comm Port 2 (Logic)"}
                                 << QStringList{"Baud Rate:",
                                                "Parity:",
                                                "Master/Slave:",
                                                "Slave Response Time(10ms):",
                                                "Idle Time Before a Message(10ms):",
                                                "Timeout Value To Terminate a Message(10ms):",
                                                "New Password:",
                                                "Confirm Password:",
                                                "Use Default",
                                                "Change",
                                                "Item",
                                                "Value",
                                                "Avail Ladder Memory"};
        QTest::newRow("Chinese") << int(korvex::LanguageChinese)
                                 << QStringList{"通信端口设置", "通信端口高级设置", "密码", "系统信息"}
                                 << QStringList{"通信端口1 (逻辑)", "通信端口2 (逻辑)"}
                                 << QStringList{"波特率:", "校验:",     "主/从:",       "从站响应时间(10ms):",
                                                "新密码:", "确认密码:", "使用默认密码", "修改",
                                                "项目",    "值"};
    }
    void pagesInBothLanguages()
    {
        QFETCH(int, language);
        QFETCH(QStringList, tabs);
        QFETCH(QStringList, groups);
        QFETCH(QStringList, labels);
        // The frame is built in the given language, and the pages take their texts from it.
        Frame f(language);
        f->resize(900, 700);
        f->show();
        CFormConfigTableFrm* pane = Pane(*f.frame);
        f->Dock(PaneId::Config)->show();
        // Floating the dock at a fixed size gives same-sized screenshots in both languages.
        f->Dock(PaneId::Config)->setFloating(true);
        f->Dock(PaneId::Config)->resize(460, 380);
        QVERIFY(QTest::qWaitForWindowExposed(f->Dock(PaneId::Config)));
        QStringList shownTabs;
        for (int i = 0; i < pane->Tabs()->count(); ++i) shownTabs << pane->Tabs()->tabText(i);
        QCOMPARE(shownTabs, tabs);
        QStringList texts;
        // Group titles are checked first. Labels, button texts, the list header and the item
        // column are then added, and every expected text must appear somewhere in that pool.
        for (QGroupBox* g : pane->findChildren<QGroupBox*>()) texts << g->title();
        for (const QString& g : groups) QVERIFY2(texts.contains(g), qPrintable(g));
        for (QLabel* l : pane->findChildren<QLabel*>()) texts << l->text();
        for (QAbstractButton* b : pane->findChildren<QAbstractButton*>()) texts << b->text();
        QTreeWidget* list = pane->SystemPage()->List();
        texts << list->headerItem()->text(0) << list->headerItem()->text(1);
        for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(0);
        for (const QString& l : labels) QVERIFY2(texts.contains(l), qPrintable(l));

        // Files are named like config_port_en.png. The 20 ms wait lets each newly selected tab
        // paint before it is grabbed.
        const QString suffix = language == korvex::LanguageEnglish ? QStringLiteral("_en") : QStringLiteral("_zh");
        const char* names[] = {"config_port", "config_advanced", "config_password", "config_system"};
        for (int i = 0; i < 4; ++i) {
            pane->Tabs()->setCurrentIndex(i);
            QTest::qWait(20);
            SaveShot(f->Dock(PaneId::Config), QString::fromLatin1(names[i]) + suffix + QStringLiteral(".png"));
        }
    }

    // OK and Change against the simulated PLC; korvex-cli reads the new words afterwards.
    void okAndChangeReachThePlc()
    {
        // Both the simulator and korvex-cli must sit beside the test; if either is missing, the
        // test skips.
        if (!CSimulatorProcess::Available())
            QSKIP("korvex-plcsim is not built");
        const QString cli = QString::fromStdString(korvex::ExecutableDir() + "/korvex-cli");
        if (!QFile::exists(cli))
            QSKIP("korvex-cli is not built");
        Frame f;
        f->show();
        WindowServices services;
        // UseSimulator brings up the simulated PLC. LinkPath is the device that both the frame and
        // korvex-cli open.
        QVERIFY(f->UseSimulator());
        const QString device = CSimulatorProcess::LinkPath();
        CFormConfigTableFrm* pane = Pane(*f.frame);
        f->Dock(PaneId::Config)->show();

        // AnswerPassword is armed before the trigger because the prompt blocks. UpdateCommandUi
        // refreshes the actions' enabling, since trigger does nothing on a disabled QAction.
        auto connect = [&](const QString& password) {
            AnswerPassword(password);
            f->UpdateCommandUi();
            f->Action(cmd::Id(cmd::ConnectPlc))->trigger();
            // Online and past the log in (an earlier connection's "Log In PLC OK." is in the output too).
            QTRY_VERIFY_WITH_TIMEOUT(korvex::IsOnlineActive() && !korvex::IsCommandActive() &&
                                         !korvex::Link().connecting.load() &&
                                         OutputLines(*f.frame).join('\n').contains("Log In PLC OK."),
                                     15000);
        };
        auto disconnect = [&] {
            f->UpdateCommandUi();
            f->Action(cmd::Id(cmd::DisconnectPlc))->trigger();
            // WaitForLinkIdle makes sure the frame has let go of the device before korvex-cli
            // opens it.
            QVERIFY(WaitForLinkIdle());
        };
        // Returns korvex-cli's output as lines such as "27: 16386 (0x4002)". A timeout or non-zero
        // exit is only logged, so the contains checks that follow report the failure together with
        // the output.
        auto readConfig = [&](const QString& password) {
            QProcess p;
            p.start(cli, {QStringLiteral("read-config"), QStringLiteral("--device"), device,
                          QStringLiteral("--password"), password, QStringLiteral("--show-password")});
            if (!p.waitForFinished(20000) || p.exitCode() != 0)
                qWarning() << "korvex-cli:" << p.readAllStandardError();
            return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
        };

        connect(QStringLiteral("kvex"));
        // The port pages: port 2 at 9600 bps, no parity, master; timing 30 and 12; terminate 5.
        QTRY_VERIFY_WITH_TIMEOUT(Combo(pane, "baudRate2")->isEnabled(), 2000);
        Combo(pane, "baudRate2")->setCurrentText(QStringLiteral("9600 bps"));
        Combo(pane, "parity2")->setCurrentText(QStringLiteral("NONE"));
        Combo(pane, "master2")->setCurrentText(QStringLiteral("Master"));
        Timing(pane, "slaveResponseTime")->setText(QStringLiteral("30"));
        Timing(pane, "idleTime")->setText(QStringLiteral("12"));
        Timing(pane, "terminateTimeout")->setText(QStringLiteral("5"));
        QString report;
        // Answers the next message box with OK and stores its text in report, which carries the
        // result of the write.
        AnswerNextBox(korvex::mb::IdOk, &report);
        QTest::mouseClick(Child<QPushButton>(pane->PortPage(), "ok"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(report, QStringLiteral("Write Config Table OK."), 15000);
        // The next step needs the link free, so this waits until the write command has ended.
        QTRY_VERIFY_WITH_TIMEOUT(!korvex::IsCommandActive(), 5000);

        // Change: a new password typed twice.
        QTRY_VERIFY_WITH_TIMEOUT(Child<QPushButton>(pane->PasswordPage(), "change")->isEnabled(), 2000);
        Child<QLineEdit>(pane->PasswordPage(), "newPassword")->setText(QStringLiteral("abc123"));
        Child<QLineEdit>(pane->PasswordPage(), "confirmPassword")->setText(QStringLiteral("abc123"));
        report.clear();
        AnswerNextBox(korvex::mb::IdOk, &report);
        QTest::mouseClick(Child<QPushButton>(pane->PasswordPage(), "change"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(report, QStringLiteral("Write Password OK."), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!korvex::IsCommandActive(), 5000);
        disconnect();

        QStringList words = readConfig(QStringLiteral("abc123"));
        // 0x4002 is 9600 bps with parity NONE. 0x1E01 is slave response 30 with Master. 0x0C00 is
        // idle 12 with port 1's bit 0 clear. The terminate value 5 has no word among these.
        QVERIFY2(words.contains(QStringLiteral("27: 16386 (0x4002)")), qPrintable(words.join('\n')));
        QVERIFY(words.contains(QStringLiteral("28: 7681 (0x1E01)")));
        QVERIFY(words.contains(QStringLiteral("26: 3072 (0x0C00)")));
        // "abc123" as the PLC keeps it: upper case, padded with 0xFF.
        QVERIFY(words.contains(QStringLiteral("9: 16706 (0x4142)")));
        QVERIFY(words.contains(QStringLiteral("10: 17201 (0x4331)")));
        QVERIFY(words.contains(QStringLiteral("11: 12851 (0x3233)")));
        QVERIFY(words.contains(QStringLiteral("12: 65535 (0xFFFF)")));

        // "Use Default" puts the built-in password back.
        connect(QStringLiteral("abc123"));
        QTRY_VERIFY_WITH_TIMEOUT(Child<QPushButton>(pane->PasswordPage(), "change")->isEnabled(), 2000);
        Child<QCheckBox>(pane->PasswordPage(), "useDefault")->setChecked(true);
        report.clear();
        AnswerNextBox(korvex::mb::IdOk, &report);
        QTest::mouseClick(Child<QPushButton>(pane->PasswordPage(), "change"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(report, QStringLiteral("Write Password OK."), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!korvex::IsCommandActive(), 5000);
        disconnect();
        // The expected words come from the same packing applied to the default password, not from
        // fixed numbers. asprintf rebuilds the CLI's "N: decimal (0xHEX)" form.
        const std::vector<uint16_t> standard = korvex::PasswordWords(korvex::DefaultPlcPassword());
        words = readConfig(QStringLiteral("wrong"));  // the default needs no typed match
        for (int i = 0; i < 4; ++i)
            QVERIFY2(words.contains(
                         QString::asprintf("%d: %u (0x%04X)", 9 + i, unsigned(standard[i]), unsigned(standard[i]))),
                     qPrintable(words.join('\n')));

        // The empty password, confirmed with OK, is eight 0xFF bytes: the log
        // in keeps FFFF four times as the project's password, and Change with
        // both boxes empty gives the PLC the same words.
        connect(QString());
        // The log in stored the empty password in the project's table as four 0xFFFF words.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(korvex::Project().configTable[korvex::cfg::Password + i], uint16_t(0xFFFF));
        QTRY_VERIFY_WITH_TIMEOUT(Child<QPushButton>(pane->PasswordPage(), "change")->isEnabled(), 2000);
        Child<QCheckBox>(pane->PasswordPage(), "useDefault")->setChecked(false);
        Child<QLineEdit>(pane->PasswordPage(), "newPassword")->clear();
        Child<QLineEdit>(pane->PasswordPage(), "confirmPassword")->clear();
        report.clear();
        AnswerNextBox(korvex::mb::IdOk, &report);
        QTest::mouseClick(Child<QPushButton>(pane->PasswordPage(), "change"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(report, QStringLiteral("Write Password OK."), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!korvex::IsCommandActive(), 5000);
        disconnect();
        words = readConfig(QString());
        for (int i = 0; i < 4; ++i)
            QVERIFY2(words.contains(QStringLiteral("%1: 65535 (0xFFFF)").arg(9 + i)), qPrintable(words.join('\n')));

        // The default back, for whatever runs this simulator next.
        connect(QString());
        QTRY_VERIFY_WITH_TIMEOUT(Child<QPushButton>(pane->PasswordPage(), "change")->isEnabled(), 2000);
        Child<QCheckBox>(pane->PasswordPage(), "useDefault")->setChecked(true);
        report.clear();
        AnswerNextBox(korvex::mb::IdOk, &report);
        QTest::mouseClick(Child<QPushButton>(pane->PasswordPage(), "change"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(report, QStringLiteral("Write Password OK."), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!korvex::IsCommandActive(), 5000);
        disconnect();
        // Stops the simulator that UseSimulator started for this frame.
        f->Simulator()->Stop();
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output is included on the next line.
KORVEX_UI_TEST(ConfigPaneTest, "config_pane_test")
#include "config_pane_test.moc"
