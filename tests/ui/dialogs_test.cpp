// The program's message box, the progress window and the PC link dialogs.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <thread>

#include "support/test_support.h"
#include "support/ui_test_main.h"
#include "ui/dialogs/advanced_config_dlg.h"
#include <QLabel>
#include <QScrollArea>

#include "ui/dialogs/message_box_dlg.h"
#include "ui/dialogs/password_dlg.h"
#include "ui/dialogs/port_config_dlg.h"
#include "ui/dialogs/scan_stations_dlg.h"
#include "core/common/link_state.h"
#include "plcsim/plc_simulator.h"
#include <QListWidget>
#include <QSpinBox>
#include "ui/dialogs/progress_dlg.h"
#include "ui/dialogs/set_time_dlg.h"
#include "ui/shell/qt_ui_services.h"
#include "ui_fixture.h"

using namespace uitest;
namespace mb = korvex::mb;

// Qt Test calls each private slot as a test case, and initTestCase once before the first one; a
// slot ending in _data fills the rows for the slot of the same name without the suffix, and QFETCH
// reads one row's columns by name.
class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    // Because initTestCase runs before any other slot, the IsolateSettings call is in force for
    // every case below.
    void initTestCase() { IsolateSettings(); }

    // Each row gives a box style, the id of the button to press and the object names the box must
    // create; a button's name is "button" followed by the id it returns, so the Cancel of three is
    // button2 beside button6 and button7.
    void messageBoxButtonIds_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("press");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("OK") << (mb::Ok | mb::IconInformation) << mb::IdOk << QStringList{"button1"};
        QTest::newRow("Yes of Yes/No") << (mb::YesNo | mb::IconQuestion) << mb::IdYes
                                       << QStringList{"button6", "button7"};
        // This row has no icon bits, so it shows that the buttons depend on the button bits alone.
        QTest::newRow("No of Yes/No") << mb::YesNo << mb::IdNo << QStringList{"button6", "button7"};
        QTest::newRow("Cancel of three") << (mb::YesNoCancel | mb::IconQuestion) << mb::IdCancel
                                         << QStringList{"button6", "button7", "button2"};
        QTest::newRow("No of three") << mb::YesNoCancel << mb::IdNo << QStringList{"button6", "button7", "button2"};
    }
    void messageBoxButtonIds()
    {
        QFETCH(int, style);
        QFETCH(int, press);
        QFETCH(QStringList, buttons);
        // An empty title is passed, and the box is expected to fall back to the program's name;
        // the message keeps the CRLF breaks the callers use.
        CMessageBoxDlg box(QStringLiteral("line 1\r\nline 2"), style, QString(), nullptr);
        QCOMPARE(box.windowTitle(), QStringLiteral("Korvex"));
        QStringList names;
        for (QPushButton* b : box.findChildren<QPushButton*>())
            names << b->objectName();
        // Both lists are sorted so the check compares which buttons exist, whatever order
        // findChildren returns them in.
        names.sort();
        buttons.sort();
        QCOMPARE(names, buttons);
        // exec blocks in its own event loop, so the click is queued on a zero-delay timer that
        // fires only once that loop runs; the button is found from the expected id, so exec must
        // return the id of the button clicked.
        QTimer::singleShot(0, &box, [&] { box.findChild<QPushButton*>(QStringLiteral("button%1").arg(press))->click(); });
        QCOMPARE(box.exec(), press);
    }

    // Enter answers with the default button: the first unless the caller names
    // its safe answer, so a question that acts on the machine is not answered Yes by a stray Enter.
    void messageBoxEnterGivesTheDefault_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("answer");
        QTest::newRow("OK") << (mb::Ok | mb::IconInformation) << mb::IdOk;
        QTest::newRow("Yes/No") << (mb::YesNo | mb::IconInformation) << mb::IdYes;
        QTest::newRow("Yes/No, No default") << (mb::YesNo | mb::IconInformation | mb::DefaultSecond) << mb::IdNo;
        QTest::newRow("Yes/No/Cancel") << (mb::YesNoCancel | mb::IconQuestion) << mb::IdYes;
        QTest::newRow("Yes/No/Cancel, No default") << (mb::YesNoCancel | mb::DefaultSecond) << mb::IdNo;
        QTest::newRow("Yes/No/Cancel, Cancel default") << (mb::YesNoCancel | mb::DefaultThird) << mb::IdCancel;
        // A default flag naming a button the box lacks falls back to the first button, so a lone
        // OK still answers IdOk.
        QTest::newRow("OK, a second default it lacks") << (mb::Ok | mb::DefaultSecond) << mb::IdOk;
    }
    void messageBoxEnterGivesTheDefault()
    {
        QFETCH(int, style);
        QFETCH(int, answer);
        CMessageBoxDlg box(QStringLiteral("PLC Is Running. Stop It Or Cancel Download."), style, QString(), nullptr);
        // DefaultResult reports the answer before any key is pressed, and the Enter below must
        // give the same one.
        QCOMPARE(box.DefaultResult(), answer);
        // Enter reaches the widget with the focus, as a person's key does.
        QTimer::singleShot(0, &box, [&] {
            // If no child holds the focus, the key goes to the box itself, so Enter is never lost.
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &box;
            QTest::keyClick(target, Qt::Key_Return);
        });
        QCOMPARE(box.exec(), answer);
    }

    void messageBoxIconByType()
    {
        // Icon bits 16, 32, 48 and 64 select the critical, question, warning and information
        // icons; no icon bits still show Information, and adding YesNo to 48 leaves the icon
        // chosen by the icon bits alone.
        const std::pair<int, QMessageBox::Icon> cases[] = {
            {16, QMessageBox::Critical},    {32, QMessageBox::Question},
            {48, QMessageBox::Warning},     {64, QMessageBox::Information},
            {0, QMessageBox::Information},  {48 | mb::YesNo, QMessageBox::Warning},
        };
        for (auto [style, icon] : cases) {
            CMessageBoxDlg box(QStringLiteral("x"), style, QString(), nullptr);
            QCOMPARE(box.Icon(), icon);
        }
        // The exclamation icon keeps the layout the caller chose.
        QCOMPARE(CMessageBoxDlg::LayoutOf(48 | mb::YesNo), 1);
        // LayoutOf reads only the button bits: YesNo gives 1, YesNoCancel gives 2, and an icon
        // with no button bits gives 0.
        QCOMPARE(CMessageBoxDlg::LayoutOf(mb::YesNoCancel | 32), 2);
        QCOMPARE(CMessageBoxDlg::LayoutOf(48), 0);
    }

    // The box takes the size of its text: a short report gets a compact box,
    // a long line wraps at the maximum width, a long list scrolls; the box
    // offers no minimise, maximise or size grip.
    void messageBoxSizesToItsText()
    {
        // The repeated phrase is 40 characters, so six copies make a 240-character line after the
        // reason header; this case is expected to wrap instead of widening the box.
        const QString longLine = QStringLiteral("Download Failed.\r\n Reason : ") +
                                 QStringLiteral("Exch Data - Time Out Waiting Comm Port. ").repeated(6);
        QString manyLines;
        // Eighty lines, each naming its network, are expected to sit in a scroll area while the
        // box stays under 700 pixels high.
        for (int i = 0; i < 80; ++i)
            manyLines += QStringLiteral("Paste : Cell Not Pasted At NETWORK %1  X 10  Y 0\r\n").arg(i);
        // Each case gives the text and whether its label must word wrap and whether it must be
        // placed in a scroll area.
        struct Case {
            const char* name;
            QString text;
            bool wraps;
            bool scrolls;
        };
        const Case cases[] = {
            {"short", QStringLiteral("Save File OK."), false, false},
            {"two lines", QStringLiteral("Open File Failed.\r\n Reason : CRC Check Error."), false, false},
            {"long line", longLine, true, false},
            {"many lines", manyLines, false, true},
        };
        // The short case is first in the array, so its width is recorded before the wrapping case
        // is compared with it.
        int shortWidth = 0;
        for (const Case& c : cases) {
            CMessageBoxDlg box(c.text, mb::Ok | mb::IconInformation, QString(), nullptr);
            box.show();
            // processEvents lets the shown box finish its layout, so the label and box sizes read
            // below are final.
            QApplication::processEvents();
            auto* label = box.findChild<QLabel*>(QStringLiteral("message"));
            QVERIFY2(label, c.name);
            QCOMPARE(label->wordWrap(), c.wraps);
            // In every case, wrapped or not, the label's width stays between kMinTextWidth and
            // kMaxTextWidth.
            QVERIFY2(label->width() >= CMessageBoxDlg::kMinTextWidth, c.name);
            QVERIFY2(label->width() <= CMessageBoxDlg::kMaxTextWidth, c.name);
            QCOMPARE(box.findChild<QScrollArea*>(QStringLiteral("messageScroll")) != nullptr, c.scrolls);
            // Message returns the text exactly as given, CRLF breaks included, whatever layout the
            // box chose.
            QCOMPARE(box.Message(), c.text);
            QVERIFY2(!(box.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)), c.name);
            QVERIFY2(!box.isSizeGripEnabled(), c.name);
            // Fixed to its contents: nothing left over below the buttons.
            QCOMPARE(box.size(), box.sizeHint());
            QVERIFY2(box.height() < 700, c.name);
            // With KORVEX_SCREENSHOT_DIR set, each case saves a picture named from the case with
            // spaces turned to dashes, for example messagebox-long-line.png; unset or empty,
            // nothing is written.
            if (const QString dir = qEnvironmentVariable("KORVEX_SCREENSHOT_DIR"); !dir.isEmpty())
                box.grab().save(dir + QStringLiteral("/messagebox-%1.png").arg(QString::fromLatin1(c.name).replace(' ', '-')));
            // Only a wrapping case is compared: the wrapped long line must give a wider box than
            // the short report.
            if (std::string(c.name) == "short")
                shortWidth = box.width();
            else if (c.wraps)
                QVERIFY(box.width() > shortWidth);
        }
        // A short report is not stretched: its box stays narrow.
        QVERIFY(shortWidth < CMessageBoxDlg::kMaxTextWidth);
    }

    void messageBoxFromAWorkerReturnsThePressedButton()
    {
        QtUiServices services;
        int answer = 0;
        // The answer is prepared before the worker starts, so the box the worker raises is
        // expected to return IdNo.
        AnswerNextBox(mb::IdNo);
        std::thread worker([&] { answer = services.MessageBox(u"Stop PLC?", mb::YesNo | mb::IconQuestion, u"", true); });
        // answer starts at 0 and IdNo is expected, so a non-zero value means the worker's call has
        // returned; QTRY keeps processing events while polling, so the main thread can serve the
        // box the worker waits on, for up to ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(answer != 0, 10000);
        // The thread's lambda refers to answer and services by reference, so it is joined before
        // answer is checked and before both go out of scope.
        worker.join();
        QCOMPARE(answer, mb::IdNo);
    }

    void progressRules()
    {
        QWidget owner;
        owner.resize(600, 400);
        owner.show();
        CMainProgressDlg p(&owner);
        // The dialog is created hidden; the first Update with an overall below 100 shows it.
        QVERIFY(!p.isVisible());
        p.Update(QStringLiteral("Download Ladder Code"), 10, 50);
        QVERIFY(p.isVisible());
        QCOMPARE(p.Text(), QStringLiteral("Download Ladder Code"));
        QCOMPARE(p.Overall(), 10);
        QCOMPARE(p.Step(), 50);
        QVERIFY(p.StepVisible());
        // An empty text keeps the shown one; a step of 100 hides the second bar.
        p.Update(QString(), 30, 100);
        QCOMPARE(p.Text(), QStringLiteral("Download Ladder Code"));
        QCOMPARE(p.Overall(), 30);
        QVERIFY(!p.StepVisible());
        p.Update(QStringLiteral("Download Latch"), 60, 0);
        QVERIFY(p.StepVisible());
        QCOMPARE(p.Text(), QStringLiteral("Download Latch"));
        // Overall 100 or more hides the window whatever the other values.
        p.Update(QStringLiteral("ignored"), 100, 20);
        QVERIFY(!p.isVisible());
        QCOMPARE(p.Text(), QString());
        QCOMPARE(p.Overall(), 0);
        QCOMPARE(p.Step(), 0);
        p.Update(QString(), 250, 0);
        QVERIFY(!p.isVisible());
    }

    void portDialogMapping()
    {
        // The baud list runs 1200 at index 0, 2400 at 1, 9600 at 3 and 19200 at 4; 38400 also maps
        // to 4, so a stored 38400 is shown and returned as 19200. Parity 7 maps to index 2, the
        // same as 2, and index 3 reads back as parity 3.
        QCOMPARE(CMainPortConfigDlg::BaudIndex(38400), 4);
        QCOMPARE(CMainPortConfigDlg::BaudIndex(1200), 0);
        QCOMPARE(CMainPortConfigDlg::BaudIndex(9600), 3);
        QCOMPARE(CMainPortConfigDlg::BaudFromIndex(4), 19200);
        QCOMPARE(CMainPortConfigDlg::BaudFromIndex(1), 2400);
        QCOMPARE(CMainPortConfigDlg::ParityIndex(2), 2);
        QCOMPARE(CMainPortConfigDlg::ParityIndex(7), 2);
        QCOMPARE(CMainPortConfigDlg::ParityFromIndex(3), 3);

        // The device path names nothing that exists, so the dialog must keep it as an extra entry
        // rather than drop it.
        korvex::LinkSettings s;
        s.station = 7;
        s.port = 16;
        s.baudRate = 38400;
        s.parity = 2;
        s.downloadMap = true;
        s.device = "/tmp/not-a-found-device";
        // The second argument is the simulator's terminal path; a non-empty path adds a Simulator
        // device entry, and an empty one leaves it out.
        CMainPortConfigDlg dlg(s, QStringLiteral("/tmp/sim.tty"), nullptr);
        auto* port = dlg.findChild<QComboBox*>(QStringLiteral("port"));
        // Port n sits at index n-1 and is labelled with COMn and /dev/ttyS(n-1): port 16 is index
        // 15, shown as COM16 with /dev/ttyS15.
        QCOMPARE(port->count(), 16);
        QCOMPARE(port->currentIndex(), 15);
        // Every choice names the device it opens.
        QCOMPARE(port->currentText(), QStringLiteral("COM16   /dev/ttyS15"));
        // The first device entry follows the chosen port, so index 0 relabels it to /dev/ttyS0;
        // the port is set back to index 15 so Result reports port 16.
        auto* devices = dlg.findChild<QComboBox*>(QStringLiteral("device"));
        QCOMPARE(devices->itemText(0), QStringLiteral("/dev/ttyS15   (the device of COM16)"));
        port->setCurrentIndex(0);
        QCOMPARE(devices->itemText(0), QStringLiteral("/dev/ttyS0   (the device of COM1)"));
        QVERIFY(devices->findText(QStringLiteral("/tmp/not-a-found-device")) >= 0);
        port->setCurrentIndex(15);
        QCOMPARE(dlg.findChild<QComboBox*>(QStringLiteral("station"))->count(), 256);
        QCOMPARE(dlg.findChild<QComboBox*>(QStringLiteral("baudRate"))->currentText(), QStringLiteral("19200 bps"));
        auto* parity = dlg.findChild<QComboBox*>(QStringLiteral("parity"));
        QCOMPARE(parity->currentText(), QStringLiteral("EVEN"));
        parity->setCurrentIndex(parity->findText(QStringLiteral("MASK")));
        // Result reads every field: station 7 and port 16 unchanged, baud 19200 from the mapped
        // index, parity 3 from MASK, downloadMap kept, and the unfound device path kept.
        korvex::LinkSettings r = dlg.Result();
        QCOMPARE(int(r.station), 7);
        QCOMPARE(int(r.port), 16);
        QCOMPARE(r.baudRate, 19200);
        QCOMPARE(r.parity, 3);
        QVERIFY(r.downloadMap);
        QCOMPARE(r.device, std::string("/tmp/not-a-found-device"));
        QVERIFY(!dlg.SimulatorChosen());
        // Choosing the simulator points the link at its terminal.
        auto* device = dlg.findChild<QComboBox*>(QStringLiteral("device"));
        // Picking Simulator replaces Result's device with the path given at construction.
        device->setCurrentIndex(device->findText(QStringLiteral("Simulator")));
        QVERIFY(dlg.SimulatorChosen());
        QCOMPARE(dlg.Result().device, std::string("/tmp/sim.tty"));
        // Without the simulator installed there is no such entry.
        CMainPortConfigDlg plain(korvex::LinkSettings{}, QString(), nullptr);
        QCOMPARE(plain.findChild<QComboBox*>(QStringLiteral("device"))->findText(QStringLiteral("Simulator")), -1);
        // With default settings and no simulator path, Result's device is empty.
        QCOMPARE(plain.Result().device, std::string());
    }

    // A serial device server: host, port and kind, kept as the device's URL.
    void portDialogNetworkDevice()
    {
        korvex::LinkSettings s;
        s.device = "rfc2217://plant-gw.local:2217";
        // The rfc2217 URL is split into host, port and kind and selects the Network device entry;
        // Result rebuilds the same string from those fields.
        CMainPortConfigDlg dlg(s, QString(), nullptr);
        auto* device = dlg.findChild<QComboBox*>(QStringLiteral("device"));
        auto* host = dlg.findChild<QLineEdit*>(QStringLiteral("netHost"));
        auto* port = dlg.findChild<QSpinBox*>(QStringLiteral("netPort"));
        auto* kind = dlg.findChild<QComboBox*>(QStringLiteral("netKind"));
        QVERIFY(host && port && kind);
        QCOMPARE(device->currentText(), QStringLiteral("Network device"));
        QVERIFY(dlg.NetworkChosen());
        QCOMPARE(host->text(), QStringLiteral("plant-gw.local"));
        QCOMPARE(port->value(), 2217);
        QCOMPARE(kind->currentText(), QStringLiteral("RFC 2217 (Telnet)"));
        QCOMPARE(dlg.Result().device, s.device);
        dlg.show();
        // isVisible is true only once every parent is shown, so the network group is checked after
        // show.
        QVERIFY(dlg.findChild<QWidget*>(QStringLiteral("network"))->isVisible());
        host->setText(QStringLiteral("10.0.0.7"));
        port->setValue(4001);
        kind->setCurrentIndex(kind->findText(QStringLiteral("Raw TCP")));
        QCOMPARE(dlg.Result().device, std::string("tcp://10.0.0.7:4001"));
        // Another device hides the server's fields and is the device again.
        device->setCurrentIndex(0);
        QVERIFY(!dlg.findChild<QWidget*>(QStringLiteral("network"))->isVisible());
        QCOMPARE(dlg.Result().device, std::string());
        // A serial device keeps the network entry empty-handed.
        korvex::LinkSettings tty;
        tty.device = "/dev/ttyUSB3";
        // A plain tty path does not select the network entry and is returned unchanged.
        CMainPortConfigDlg plain(tty, QString(), nullptr);
        QVERIFY(!plain.NetworkChosen());
        QCOMPARE(plain.Result().device, tty.device);
    }

    // The stations of the line that answer, and the one picked for the link.
    void scanStationsDialog()
    {
        korvex::sim::SimOptions o;
        // The simulator adds stations 2 and 5; the scan of 1-6 expects three answers, so station
        // 1, the link's station, answers on this line as well.
        o.otherStations = {2, 5};
        korvex::sim::PlcSimulator plc(o);
        korvex::LinkSettings& s = korvex::Settings();
        // Settings() is the shared link settings the dialog uses; a copy is kept so the device and
        // station changed here can be put back at the end.
        const korvex::LinkSettings saved = s;
        s.device = plc.Start();
        s.station = 1;
        // Station 5 is the only one whose state is changed before the scan, and the only one
        // expected to show as running.
        plc.Station(5)->WithState([](korvex::sim::PlcState& st) { st.config[14] = 1; });
        CScanStationsDlg dlg(nullptr);
        dlg.findChild<QLineEdit*>(QStringLiteral("stationList"))->setText(QStringLiteral("nonsense"));
        // StartScan returns false for a station list it cannot read, and true once a scan has
        // begun.
        QVERIFY(!dlg.StartScan());
        dlg.findChild<QLineEdit*>(QStringLiteral("stationList"))->setText(QStringLiteral("1-6"));
        QVERIFY(dlg.StartScan());
        // The scan runs while the event loop keeps going; QTRY processes events until Scanning
        // turns false, for up to a minute.
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.Scanning(), 60000);
        auto* list = dlg.findChild<QListWidget*>(QStringLiteral("stations"));
        QCOMPARE(list->count(), 3);
        // Rows follow station order, each with its number padded and its state after the colon.
        QVERIFY(list->item(0)->text().startsWith(QStringLiteral("station   1: stopped")));
        QVERIFY(list->item(1)->text().startsWith(QStringLiteral("station   2: stopped")));
        QVERIFY(list->item(2)->text().startsWith(QStringLiteral("station   5: running")));
        QCOMPARE(dlg.findChild<QLabel*>(QStringLiteral("status"))->text(), QStringLiteral("3 stations answered."));
        // The link's own station is picked at first; another may be.
        QCOMPARE(dlg.ChosenStation(), 1);
        list->setCurrentRow(2);
        QCOMPARE(dlg.ChosenStation(), 5);
        QVERIFY(dlg.findChild<QPushButton*>(QStringLiteral("use"))->isEnabled());
        // The scan left the link as it was.
        QCOMPARE(int(s.station), 1);
        QVERIFY(korvex::IsLinkIdle());
        // A line where nobody answers says so.
        dlg.findChild<QLineEdit*>(QStringLiteral("stationList"))->setText(QStringLiteral("3-4"));
        QVERIFY(dlg.StartScan());
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.Scanning(), 60000);
        QCOMPARE(list->count(), 0);
        QCOMPARE(dlg.ChosenStation(), -1);
        QCOMPARE(dlg.findChild<QLabel*>(QStringLiteral("status"))->text(), QStringLiteral("No station answered."));
        // One station: said in the singular.
        dlg.findChild<QLineEdit*>(QStringLiteral("stationList"))->setText(QStringLiteral("5"));
        QVERIFY(dlg.StartScan());
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.Scanning(), 60000);
        QCOMPARE(dlg.findChild<QLabel*>(QStringLiteral("status"))->text(), QStringLiteral("1 station answered."));
        // While a scan runs its list cannot be edited and the button stops it:
        // what was found so far stays.
        auto* scan = dlg.findChild<QPushButton*>(QStringLiteral("scan"));
        auto* field = dlg.findChild<QLineEdit*>(QStringLiteral("stationList"));
        // A range of 1-247 runs long enough to be stopped midway; the test waits for one answer,
        // then clicks the same button, now labelled Stop.
        field->setText(QStringLiteral("1-247"));
        QVERIFY(dlg.StartScan());
        QVERIFY(!field->isEnabled());
        QCOMPARE(scan->text(), QStringLiteral("Stop"));
        QTRY_VERIFY_WITH_TIMEOUT(list->count() >= 1, 30000);
        scan->click();
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.Scanning(), 30000);
        QVERIFY(field->isEnabled());
        QCOMPARE(scan->text(), QStringLiteral("Scan"));
        QVERIFY2(dlg.findChild<QLabel*>(QStringLiteral("status"))->text().startsWith(QStringLiteral("Stopped; ")),
                 qPrintable(dlg.findChild<QLabel*>(QStringLiteral("status"))->text()));
        // Stopping keeps what was found, which is at most three rows, since only three stations
        // answer.
        QVERIFY(list->count() >= 1 && list->count() <= 3);
        // The simulator is stopped and the settings restored so later slots see the link as it
        // was.
        plc.Stop();
        s = saved;
    }

    void clockDialog()
    {
        // 19 May 2024 13:45:09, a Sunday: week day "07".
        const korvex::ClockBlock bcd{0x09, 0x45, 0x13, 0x19, 0x05, 0x07, 0x24, 0xAB};
        CMainSetTimeDlg dlg(bcd, nullptr);
        const std::pair<const char*, const char*> shown[] = {
            {"year", "24"}, {"month", "05"}, {"date", "19"}, {"weekDay", "07"},
            {"hour", "13"}, {"minute", "45"}, {"second", "09"},
        };
        for (auto [name, text] : shown)
            QCOMPARE(dlg.findChild<QComboBox*>(QString::fromLatin1(name))->currentText(), QString::fromLatin1(text));
        QCOMPARE(dlg.Block(), bcd);
        auto* minute = dlg.findChild<QComboBox*>(QStringLiteral("minute"));
        // Index 59 of the minute list is 59, stored as 0x59.
        minute->setCurrentIndex(59);
        QCOMPARE(dlg.Block()[1], uint8_t(0x59));
        // Auto Set takes the PC's time and keeps the reserved byte.
        dlg.findChild<QPushButton*>(QStringLiteral("autoSet"))->click();
        const QDateTime now = QDateTime::currentDateTime();
        // Auto Set fills the week day as dayOfWeek minus 1, Monday 0 to Sunday 6, and the year as
        // year minus 2000, so 2024 is index 24; the reserved byte 0xAB is kept.
        QCOMPARE(dlg.findChild<QComboBox*>(QStringLiteral("weekDay"))->currentIndex(), now.date().dayOfWeek() - 1);
        QCOMPARE(dlg.findChild<QComboBox*>(QStringLiteral("year"))->currentIndex(), now.date().year() - 2000);
        QCOMPARE(dlg.Block()[7], uint8_t(0xAB));
        // A byte the PLC holds that is no valid value shows no selection.
        CMainSetTimeDlg bad({0x5A, 0x00, 0x00, 0x01, 0x13, 0x01, 0x00, 0x00}, nullptr);
        QCOMPARE(bad.findChild<QComboBox*>(QStringLiteral("second"))->currentIndex(), -1);
        QCOMPARE(bad.findChild<QComboBox*>(QStringLiteral("month"))->currentIndex(), -1);
    }

    void advancedDialogs()
    {
        korvex::LinkSettings s;
        // Values differ from the defaults so read, reset and kept values can be told apart.
        s.timeWait = 900;
        s.timeUpdateUi = 333;
        s.updatePageOnlySelect = false;
        {
            // With false, the ordinary dialog has five line edits and no LINK_TIME_UPDATE_UI box.
            CMainAdvancedConfigDlg dlg(s, false, nullptr);
            QCOMPARE(dlg.findChildren<QLineEdit*>().size(), qsizetype(5));
            auto* wait = dlg.findChild<QLineEdit*>(QStringLiteral("LINK_TIME_WAIT"));
            QCOMPARE(wait->text(), QStringLiteral("900"));
            QVERIFY(!dlg.findChild<QLineEdit*>(QStringLiteral("LINK_TIME_UPDATE_UI")));
            // Set Default refills the boxes (the wait becomes 2500) and checks the check box, but
            // Result changes only on accept.
            dlg.findChild<QPushButton*>(QStringLiteral("setDefault"))->click();
            QCOMPARE(wait->text(), QStringLiteral("2500"));
            QVERIFY(dlg.findChild<QCheckBox*>()->isChecked());
            QCOMPARE(dlg.Result().timeWait, 900);  // Set Default changes only the boxes
            dlg.accept();
            QCOMPARE(dlg.Result().timeWait, 2500);
            QCOMPARE(dlg.Result().timeUpdateUi, 333);  // not shown, kept
            QVERIFY(dlg.Result().updatePageOnlySelect);
        }
        {
            // With true, the debug dialog has the "(Debug)" title and 13 boxes, the UI update
            // interval among them.
            CMainAdvancedConfigDlg dlg(s, true, nullptr);
            QVERIFY(dlg.IsDebugVariant());
            QCOMPARE(dlg.windowTitle(), QStringLiteral("PC Advanced Config(Debug)"));
            QCOMPARE(dlg.findChildren<QLineEdit*>().size(), qsizetype(13));
            auto* ui = dlg.findChild<QLineEdit*>(QStringLiteral("LINK_TIME_UPDATE_UI"));
            QCOMPARE(ui->text(), QStringLiteral("333"));
            // An empty box keeps the dialog open and the settings unchanged.
            korvex::test::ServicesScope services;
            ui->clear();
            dlg.show();
            // With an empty box, accept shows one message, leaves the dialog open and keeps 333; a
            // valid 100 closes it and is stored.
            dlg.accept();
            QVERIFY(dlg.isVisible());
            QCOMPARE(services->boxes.size(), size_t(1));
            QCOMPARE(dlg.Result().timeUpdateUi, 333);
            ui->setText(QStringLiteral("100"));
            dlg.accept();
            QVERIFY(!dlg.isVisible());
            QCOMPARE(dlg.Result().timeUpdateUi, 100);
        }
    }

    void passwordBoxTakesEightCharacters()
    {
        CMainPasswordDlg dlg(nullptr);
        auto* edit = dlg.findChild<QLineEdit*>(QStringLiteral("password"));
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        // Ten characters are typed into the password field, but only the first eight are kept.
        QTest::keyClicks(edit, QStringLiteral("abcdefghij"));
        QCOMPARE(dlg.Password(), QStringLiteral("abcdefgh"));
    }
};

KORVEX_UI_TEST(DialogsTest, "dialogs_test")
#include "dialogs_test.moc"
