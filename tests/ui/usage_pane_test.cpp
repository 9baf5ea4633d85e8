// The reference usage pane: the usage list in index order with its Used,
// Latch and WORD columns, the occupancy tables, the rebuild when a view is
// shown or the pane is told to, and a double-click that selects the use in
// the ladder view and scrolls it into sight.

#include <QDockWidget>
#include <QtTest>

#include "core/edit/cell_edit.h"
#include "core/plcconfig/config_table.h"
#include "core/project/project_data.h"
#include "ladder_fixture.h"
#include "support/test_support.h"
#include "support/ui_test_main.h"
#include "ui/base/command_ids.h"
#include "ui/panes/ladder/ladder_code_frm.h"
#include "ui/panes/ladder/ladder_selection.h"
#include "ui/panes/usage/reference_useage_frm.h"
#include "ui_fixture.h"

using namespace uitest;
using namespace laddertest;
using korvex::ElementKind;

namespace {

constexpr uint32_t kMov = 24;  // MOV: source (coil words allowed), destination

// net 0: 10001 -| |-, 00005 -|/|-, coil 00005
// net 1: 10001 -| |-, coil 00005, set coil 00006 on row 1
// net 2: 10001 -| |-, MOV 00017 -> 40001
void BuildProgram()
{
    Element(0, 0, 0, ElementKind::OpenContact, u"10001");
    Element(0, 1, 0, ElementKind::CloseContact, u"00005");
    Element(0, 2, 0, ElementKind::Coil, u"00005");
    Element(1, 0, 0, ElementKind::OpenContact, u"10001");
    Element(1, 1, 0, ElementKind::Coil, u"00005");
    Element(1, 0, 1, ElementKind::SetCoil, u"00006");
    Element(2, 0, 0, ElementKind::OpenContact, u"10001");
    Block(2, 1, 0, kMov, false, {u"00017", u"40001"});
}

QStringList Column(CReferenceUseageCtrl* list, int column)
{
    QStringList out;
    for (int r = 0; r < list->RowCount(); ++r) {
        const korvex::UsageEntry& e = list->Entry(r);
        switch (column) {
        case 1: out << QString::fromStdU16String(e.referenceText); break;
        case 2: out << (e.coilCount == -1 ? QString() : QString::number(e.coilCount)); break;
        case 5: out << QString::fromStdU16String(e.locationText).simplified(); break;
        default: break;
        }
    }
    return out;
}

}  // namespace

class UsagePaneTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        IsolateSettings();
        FreshProject();
        render::CreateLadderResources();
    }
    void init() { FreshProject(); }

    void usageListFollowsTheIndex()
    {
        BuildProgram();
        CFormReferenceUseageFrm form;
        form.resize(900, 400);
        form.show();
        CReferenceUseageCtrl* list = form.UsageList();
        // Plain uses by kind then number, equal references in program order, word uses last.
        QCOMPARE(Column(list, 1), (QStringList{"00005", "00005", "00005", "00006", "10001", "10001", "10001",
                                               "00017", "40001"}));
        QCOMPARE(Column(list, 2), (QStringList{"2", "2", "2", "1", "", "", "", "", ""}));
        QCOMPARE(Column(list, 5).mid(4, 3),
                 (QStringList{"NETWORK 0 X 0 Y 0 NODE 0", "NETWORK 1 X 0 Y 0 NODE 0", "NETWORK 2 X 0 Y 0 NODE 0"}));
        const int last = list->RowCount() - 1;
        QCOMPARE(list->Entry(last).elementText, std::u16string(u"F\"MOV\""));
        // Parameter uses carry the WORD mark.
        QCOMPARE(list->Text(last - 1, 1), QStringLiteral("00017(WORD)"));
        QCOMPARE(list->Text(0, 1), QStringLiteral("00005"));
        QCOMPARE(list->Entry(0).latched, int16_t(0));
        QCOMPARE(list->Entry(4).latched, int16_t(-1));
    }

    void tablesMarkUsedReferences()
    {
        // Without input registers; set before the program, since parameter codes follow the ranges.
        korvex::Project().configTable[korvex::cfg::InputRegisters] = 0;
        BuildProgram();
        CFormReferenceUseageFrm form;
        form.resize(900, 400);
        form.show();
        struct Case {
            int table;
            std::vector<uint32_t> used;
            int rows;
        };
        const auto& config = korvex::Project().configTable;
        const Case cases[] = {
            {0, {1}, static_cast<int>((config[korvex::cfg::DiscreteInputs] + 15) / 16)},
            {1, {5, 6, 17, 18, 31, 32}, static_cast<int>((config[korvex::cfg::Coils] + 15) / 16)},
            {2, {}, 0},
            {3, {1}, static_cast<int>((config[korvex::cfg::HoldingRegisters] + 15) / 16)},
        };
        for (const Case& c : cases) {
            form.Tabs()->setCurrentIndex(c.table + 1);
            CReferenceTableCtrl* table = form.Table(c.table);
            QCOMPARE(table->RowCount(), c.rows);
            for (uint32_t n : c.used)
                QVERIFY2(table->Used(n), qPrintable(QStringLiteral("table %1 number %2").arg(c.table).arg(n)));
            int marks = 0;
            for (uint32_t n = 1; n <= static_cast<uint32_t>(c.rows) * 16; ++n)
                marks += table->Used(n) ? 1 : 0;
            // The coil word covers 00017..00032 and nothing past it.
            QCOMPARE(marks, c.table == 1 ? 18 : static_cast<int>(c.used.size()));
        }
        // Row 1 of the coil table covers 00017-00032; on the cursor row column 0 names the cursor cell.
        CReferenceTableCtrl* coils = form.Table(1);
        coils->SetCursor(1, 2 + 3);
        const QImage image = coils->viewport()->grab().toImage();
        QVERIFY(!image.isNull());
    }

    void rebuiltAfterAnEditWhenShownAgain()
    {
        BuildProgram();
        CFormReferenceUseageFrm form;
        form.resize(900, 400);
        form.show();
        const int before = form.UsageList()->RowCount();
        Element(3, 0, 0, ElementKind::OpenContact, u"10002");
        // Not kept in step with edits...
        QCOMPARE(form.UsageList()->RowCount(), before);
        // ...but rebuilt when a view is shown,
        form.Tabs()->setCurrentIndex(2);
        form.Tabs()->setCurrentIndex(0);
        QCOMPARE(form.UsageList()->RowCount(), before + 1);
        QVERIFY(Column(form.UsageList(), 1).contains("10002"));
        // ...and on the pane's reload action.
        Element(3, 1, 0, ElementKind::OpenContact, u"10003");
        form.OnPaneNotification(static_cast<int>(korvex::UsageAction::Reload), {});
        QCOMPARE(form.UsageList()->RowCount(), before + 2);
        // The tables too: 10003 is marked.
        QVERIFY(form.Table(0)->Used(3));
    }

    void doubleClickShowsTheUseInTheLadder()
    {
        Frame f;
        f->resize(1000, 700);
        f->show();
        // Enough networks that the last ones lie below the ladder view's bottom.
        for (int n = 0; n < 30; ++n)
            Element(n, 0, 0, ElementKind::OpenContact, n == 27 ? u"10009" : u"10001");
        Block(28, 2, 0, kMov, false, {u"00017", u"40021"});
        auto* form = static_cast<CFormReferenceUseageFrm*>(f->Form(PaneId::Usage));
        f->Dock(PaneId::Usage)->show();
        f->Dock(PaneId::Usage)->raise();
        QTRY_VERIFY(form->isVisible());
        CFormLadderCodeCtrl* view = static_cast<CFormLadderCodeFrm*>(f->Form(PaneId::Ladder))->View();
        f->Dock(PaneId::Ladder)->show();
        f->Dock(PaneId::Ladder)->raise();
        QTRY_VERIFY(view->isVisible());
        view->Relayout();  // the program was written without the view
        CReferenceUseageCtrl* list = form->UsageList();
        QVERIFY(list->RowCount() > 0);

        struct Case {
            const char16_t* reference;
            int network, x, y;
        };
        // A block's node shows on the node's row.
        const Case cases[] = {{u"10009", 27, 0, 0}, {u"40021", 28, 2, 1}, {u"10001", 0, 0, 0}};
        for (const Case& c : cases) {
            int row = -1;
            for (int r = 0; r < list->RowCount() && row < 0; ++r)
                if (list->Entry(r).referenceText == c.reference)
                    row = r;
            QVERIFY(row >= 0);
            list->ScrollRowIntoSight(row);
            const QPoint at = list->CellRect(row, 2).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            const korvex::CellSelection& s = korvex::Project().selection;
            QCOMPARE(s.first, c.network);
            QCOMPARE(s.x, c.x);
            QCOMPARE(s.y, c.y);
            // The cursor cell lies inside the view's visible area.
            const QRect box = ladderview::CursorBox(korvex::Project(), render::ScaleOf(korvex::View().scaleIndex));
            const QRect visible(view->HorizontalPosition(), view->VerticalPosition(), view->viewport()->width(),
                                view->viewport()->height());
            QVERIFY2(visible.contains(box), qPrintable(QStringLiteral("network %1: box %2,%3 %4x%5 in %6,%7 %8x%9")
                                                           .arg(c.network)
                                                           .arg(box.x())
                                                           .arg(box.y())
                                                           .arg(box.width())
                                                           .arg(box.height())
                                                           .arg(visible.x())
                                                           .arg(visible.y())
                                                           .arg(visible.width())
                                                           .arg(visible.height())));
        }
        // Enter on a row does the same.
        list->setFocus();
        list->SetCursor(0, 1);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(korvex::Project().selection.first, static_cast<int>(korvex::LocationNetwork(
                                                        *korvex::ParseLocationText(list->Entry(0).locationText))));
    }
};

KORVEX_UI_TEST(UsagePaneTest, "usage_pane_test")
#include "usage_pane_test.moc"
