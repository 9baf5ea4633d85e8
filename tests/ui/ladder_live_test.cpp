// The ladder view online against the simulated PLC running the shipped
// conveyor example: the view repaints on the online refresh and its paint
// marks the pages it needs; pressing the start button powers the seal-in
// rung, which holds when the button is released.

#include <QStatusBar>
#include <QtTest>

#include "core/common/paths.h"
#include "core/common/text_conv.h"
#include "core/link/link_modes.h"
#include "core/link/online_connection.h"
#include "core/session/project_operations.h"
#include "core/settings/link_settings.h"
#include "ladder_fixture.h"
#include "plcsim/plc_simulator.h"
#include "plcsim/sim_inputs.h"
#include "support/test_support.h"
#include "support/ui_test_main.h"
#include "ui/panes/ladder/ladder_code_frm.h"
#include "ui_fixture.h"

using namespace uitest;
using namespace laddertest;
namespace colour = render::colour;

namespace {

QImage Picture(CFormLadderCodeCtrl* view)
{
    return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class LadderLiveTest : public QObject {
    Q_OBJECT

private slots:
    // A failed check leaves the link as it was: take it offline so that the
    // next case starts from idle.
    void cleanup()
    {
        LeaveLinkIdle();
    }

    void initTestCase()
    {
        IsolateSettings();
        IsolateSimulator();
        korvex::SetLanguage(korvex::LanguageEnglish);
        korvex::InitialiseCore();
    }

    void startButtonPowersTheSealInRung()
    {
        const std::string example = korvex::ExecutableDir() + "/examples/conveyor.fpp";
        if (!QFile::exists(QString::fromStdString(example)))
            QSKIP("the example project is not built");
        Frame f;
        f->resize(1280, 800);
        f->show();
        korvex::test::ServicesScope services;
        services->passwords = {u"", u"", u""};  // the PLC keeps its default password
        QVERIFY(korvex::OpenProject(korvex::FromUtf8(example)));
        korvex::UiNotify(korvex::NotifyCode::ProjectReplaced);
        CFormLadderCodeCtrl* view = static_cast<CFormLadderCodeFrm*>(f->Form(PaneId::Ladder))->View();
        QVERIFY(view->isVisible());

        korvex::sim::SimOptions options;
        options.program = korvex::Project().ladderCode;
        options.run = true;
        korvex::sim::PlcSimulator plc(options);
        korvex::LinkSettings& s = korvex::Settings();
        s.device = plc.Start();
        s.timeUpdateUi = 50;
        s.timeUpdateSleep = 5;
        s.timeUpdatePageSleep = 2;
        auto press = [&](bool on) {
            plc.WithState([&](korvex::sim::PlcState& state) {
                korvex::sim::ApplyInputSettings(state, {{false, 0, static_cast<uint16_t>(on)}});  // 10001
                return 0;
            });
        };

        // Network 0: Start 10001 at (0, 0), the seal-in contact 00001 at (0, 1) below it.
        const QPoint start = CellAt(0, 0, 0) + QPoint(0, 27);
        const QPoint sealIn = CellAt(0, 0, 1) + QPoint(0, 27);
        const QRgb red = PaletteRgb(colour::LiveOn), grey = PaletteRgb(colour::LiveOff);
        const QRgb onMark = PaletteRgb(colour::OnMark), black = PaletteRgb(colour::Line);

        QCOMPARE(At(Picture(view), sealIn + QPoint(-1, 0)), black);  // offline
        // The shipped settings watch the selected network only: click into network 0.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CellAt(0, 6, 2) + QPoint(30, 20));
        QCOMPARE(korvex::Project().selection.first, 0);
        QVERIFY(GoOnlineAndWait());
        // Running, button up: the rail is powered, the seal-in contact is open.
        QTRY_VERIFY_WITH_TIMEOUT(At(Picture(view), sealIn + QPoint(-1, 0)) == red, 15000);
        QImage picture = Picture(view);
        QCOMPARE(At(picture, sealIn + QPoint(2, 0)), red);    // its left side
        QCOMPARE(At(picture, sealIn + QPoint(70, 0)), grey);  // its right side
        QCOMPARE(At(picture, start + QPoint(70, 0)), grey);

        press(true);
        QTRY_VERIFY_WITH_TIMEOUT(At(Picture(view), sealIn + QPoint(36, 0)) == onMark, 15000);
        picture = Picture(view);
        QCOMPARE(At(picture, sealIn + QPoint(70, 0)), red);
        QCOMPARE(At(picture, start + QPoint(70, 0)), red);
        QCOMPARE(At(picture, start + QPoint(36, 0)), onMark);

        // Released: the start contact opens, the seal-in holds the motor.
        press(false);
        QTRY_VERIFY_WITH_TIMEOUT(At(Picture(view), start + QPoint(36, 0)) == PaletteRgb(colour::CellFill), 15000);
        picture = Picture(view);
        // Its right side still carries the seal-in's power through the vertical link.
        QCOMPARE(At(picture, start + QPoint(70, 0)), red);
        QCOMPARE(At(picture, sealIn + QPoint(36, 0)), onMark);
        QCOMPARE(At(picture, sealIn + QPoint(70, 0)), red);
        QCOMPARE(At(picture, sealIn + QPoint(-1, 0)), red);

        QVERIFY(GoOfflineAndWait());
        plc.Stop();
        // Offline again: black lines.
        QTRY_VERIFY_WITH_TIMEOUT(At(Picture(view), sealIn + QPoint(2, 0)) == black, 5000);
    }

    // The shipped settings read only the selected network. Going online
    // without a click makes the cursor's network (or, without a cursor, the
    // first one in view) the selected one, so it is live at once, and the
    // status bar says what is read and where that is changed.
    void goingOnlineWatchesANetworkAtOnce_data()
    {
        QTest::addColumn<int>("cursorNetwork");  // -1: nothing selected
        QTest::addColumn<int>("watched");
        QTest::newRow("no cursor: the first network in view") << -1 << 0;
        QTest::newRow("the cursor's network") << 1 << 1;
    }
    void goingOnlineWatchesANetworkAtOnce()
    {
        QFETCH(int, cursorNetwork);
        QFETCH(int, watched);
        const std::string example = korvex::ExecutableDir() + "/examples/conveyor.fpp";
        if (!QFile::exists(QString::fromStdString(example)))
            QSKIP("the example project is not built");
        Frame f;
        f->resize(1280, 800);
        f->show();
        korvex::test::ServicesScope services;
        services->passwords = {u"", u"", u""};
        QVERIFY(korvex::OpenProject(korvex::FromUtf8(example)));
        korvex::UiNotify(korvex::NotifyCode::ProjectReplaced);
        CFormLadderCodeCtrl* view = static_cast<CFormLadderCodeFrm*>(f->Form(PaneId::Ladder))->View();
        QVERIFY(view->isVisible());
        korvex::Project().selection.Clear();
        if (cursorNetwork >= 0)
            korvex::UiNotify(korvex::NotifyCode::ShowLocation,
                             korvex::MakeLocation(static_cast<uint32_t>(cursorNetwork), 2, 0));
        const korvex::CellSelection before = korvex::Project().selection;

        korvex::sim::SimOptions options;
        options.program = korvex::Project().ladderCode;
        options.run = true;
        korvex::sim::PlcSimulator plc(options);
        korvex::LinkSettings& s = korvex::Settings();
        QVERIFY(s.updatePageOnlySelect);  // the shipped setting
        s.device = plc.Start();
        s.timeUpdateUi = 50;
        s.timeUpdateSleep = 5;
        s.timeUpdatePageSleep = 2;

        // The left rail at each network's first row: red once its page is read
        // (tinted where the network is selected), grey while it is not.
        auto powered = [view](int n) {
            const QRgb rgb = At(Picture(view), CellAt(static_cast<size_t>(n), 0, 0) + QPoint(-1, 27));
            return qRed(rgb) > 120 && qRed(rgb) > 2 * qGreen(rgb);
        };
        // Pages read by an earlier connection are not fresh any more.
        korvex::ResetMonitorCaches();
        QVERIFY(!powered(watched));
        QVERIFY(GoOnlineAndWait());
        QTRY_VERIFY_WITH_TIMEOUT(powered(watched), 15000);
        const korvex::CellSelection& now = korvex::Project().selection;
        QCOMPARE(now.first, watched);
        if (cursorNetwork >= 0)
            QVERIFY(now == before);  // the cursor stays where it was
        else
            QCOMPARE(now.end, watched + 1);  // the network itself, as a click on its header selects it
        // Only the selected network is read: the others stay unpowered.
        for (int n = 0; n < 3; ++n)
            if (n != watched)
                QVERIFY2(!powered(n), qPrintable(QStringLiteral("network %1").arg(n)));
        const QString status = f->statusBar()->currentMessage();
        QVERIFY2(status.contains(QStringLiteral("Only The Selected Network")), qPrintable(status));
        QVERIFY(status.contains(QStringLiteral("PC Advance Config")));

        QVERIFY(GoOfflineAndWait());
        plc.Stop();
    }
};

KORVEX_UI_TEST(LadderLiveTest, "ladder_live_test")
#include "ladder_live_test.moc"
