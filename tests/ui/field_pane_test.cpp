// The Simulated Field pane's own logic, with the lines it sends caught
// instead of a simulator: the controls the I/O map's modules give (sliders
// only where a module states its range), the values read back into them
// without echoing a setting, and an answer asked for before a setting
// dropped as stale.

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

#include "core/common/language.h"
#include "core/iomap/map_operations.h"
#include "core/settings/module_catalogue.h"
#include "support/test_support.h"
#include "support/ui_test_main.h"
#include "ui/panes/field/simulated_field_frm.h"
#include "ui_fixture.h"

using namespace uitest;
using korvex::test::ServicesScope;

namespace {

constexpr int kDI816 = 208;  // 10001-10016
constexpr int kAI802 = 220;  // two 12 bit channels
constexpr int kTC804 = 223;  // four temperatures in tenths of a degree

// An input's value as the simulator answers it: Value(10003, 1).
korvex::sim::InputSetting Value(uint32_t reference, uint16_t value)
{
    return {reference >= 30000, reference % 10000 - 1, value};
}

}  // namespace

class FieldPaneTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        IsolateSettings();
        korvex::SetLanguage(korvex::LanguageEnglish);
        korvex::LoadModuleCatalogue();
        QVERIFY(korvex::Modules().IsValid(kTC804));
    }

    void controlsFollowTheMapAndReadBackWithoutEchoing()
    {
        Frame f;
        ServicesScope services;
        QVERIFY(korvex::AddDrop(0, 0));
        QVERIFY(korvex::PlaceModule(0, 0, 0, kDI816));
        QVERIFY(korvex::PlaceModule(0, 0, 1, kAI802));
        QVERIFY(korvex::PlaceModule(0, 0, 2, kTC804));
        CFormSimulatedFieldFrm* field = f->FieldForm();
        QStringList sent;
        field->SetSender([&sent](const QString& line) {
            sent << line;
            return true;
        });
        field->Reload();
        field->show();

        // Switches for the input module, number boxes for both analog ones;
        // a slider over 0-4095 for the 12 bit channels only.
        QVERIFY(field->InputSwitch(QStringLiteral("10016")) && !field->InputSwitch(QStringLiteral("10017")));
        for (const char* reference : {"30001", "30002", "30003", "30006"}) {
            const QString r = QString::fromLatin1(reference);
            QSpinBox* box = field->RegisterBox(r);
            QVERIFY2(box, reference);
            const bool ranged = r <= QStringLiteral("30002");
            QCOMPARE(box->maximum(), ranged ? 4095 : 65535);
            QCOMPARE(field->RegisterSlider(r) != nullptr, ranged);
        }
        QVERIFY(!field->RegisterBox(QStringLiteral("30007")));
        // Reloading asked for every shown input's value.
        QVERIFY(!sent.isEmpty() && sent.last().startsWith(QStringLiteral("get 10001 ")));
        QVERIFY(sent.last().endsWith(QStringLiteral(" 30006")));
        field->ShowValues({});  // its answer: all off

        // The slider sets the box, and the box sends.
        sent.clear();
        field->RegisterSlider(QStringLiteral("30001"))->setValue(2000);
        QCOMPARE(field->RegisterBox(QStringLiteral("30001"))->value(), 2000);
        QCOMPARE(sent, QStringList{QStringLiteral("set 30001=2000")});

        // An answer to a request made after the last setting: the controls
        // take the values, and nothing is sent back.
        field->RequestValues();
        sent.clear();
        field->ShowValues({Value(10003, 1), Value(30002, 1234), Value(30004, 215)});
        QVERIFY(field->InputSwitch(QStringLiteral("10003"))->isChecked());
        QCOMPARE(field->RegisterBox(QStringLiteral("30002"))->value(), 1234);
        QCOMPARE(field->RegisterSlider(QStringLiteral("30002"))->value(), 1234);
        QCOMPARE(field->RegisterBox(QStringLiteral("30004"))->value(), 215);
        QVERIFY(sent.isEmpty());
        // The ladder's toggle starts from the value read back: 10003 goes off.
        QVERIFY(field->ToggleInput(QStringLiteral("10003")));
        QCOMPARE(sent, QStringList{QStringLiteral("set 10003=0")});

        // Asked, then the user switches 10001 on: the answer still due is
        // older than that and changes nothing; the next one counts.
        field->RequestValues();
        field->InputSwitch(QStringLiteral("10001"))->click();
        QVERIFY(field->InputSwitch(QStringLiteral("10001"))->isChecked());
        field->ShowValues({Value(10001, 0)});
        QVERIFY(field->InputSwitch(QStringLiteral("10001"))->isChecked());
        field->RequestValues();
        field->ShowValues({Value(10001, 0)});
        QVERIFY(!field->InputSwitch(QStringLiteral("10001"))->isChecked());
        // An answer nobody asked for is not taken either.
        field->ShowValues({Value(10001, 1)});
        QVERIFY(!field->InputSwitch(QStringLiteral("10001"))->isChecked());
    }

    void thePaneComesBackFromTheViewMenuOnlyWhileTheSimulatorRuns()
    {
        Frame f;
        QAction* toggle = f->findChild<QAction*>(QStringLiteral("ShowFieldPane"));
        QVERIFY(toggle);
        QCOMPARE(toggle->text(), f->FieldDock()->windowTitle());
        QVERIFY(!toggle->isEnabled());
        QVERIFY(!f->FieldDock()->isVisible());
    }
};

KORVEX_UI_TEST(FieldPaneTest, "field_pane_test")
#include "field_pane_test.moc"
