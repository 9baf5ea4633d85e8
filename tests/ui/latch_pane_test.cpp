// The Latch Coil pane: the grid's bits and keys, the list's sections and
// range texts, each editor reloading the other, and the on-line refusal.

#include <QDockWidget>
#include <QTabWidget>
#include <QtTest>

#include "core/iomap/iomap_messages.h"
#include "core/latch/latch_table.h"
#include "core/project/project_data.h"
#include "support/test_support.h"
#include "support/ui_test_main.h"
#include "ui/panes/latch/latch_coil_frm.h"
#include "ui/panes/latch/latch_coil_grid_ctrl.h"
#include "ui/panes/latch/latch_coil_list_ctrl.h"
#include "ui/widgets/inplace_edit.h"
#include "ui_fixture.h"

using namespace uitest;
using korvex::test::ServicesScope;

namespace {

CFormLatchCoilFrm* LatchForm(Frame& f) { return static_cast<CFormLatchCoilFrm*>(f->Form(PaneId::Latch)); }

bool Latched(uint32_t coil) { return korvex::IsLatched(korvex::Project().latchCoilTable, coil).value_or(false); }

QStringList ListRows(CLatchCoilListCtrl* list)
{
    QStringList rows;
    for (int r = 0; r < list->RowCount(); ++r)
        rows << list->RangeText(r) + QLatin1Char('/') + list->CountText(r);
    return rows;
}

// Types `text` on the selected range cell and ends the editor with Enter.
void TypeRange(CLatchCoilListCtrl* list, const QString& text)
{
    QTest::keyClick(list, text.at(0).toLatin1());
    QVERIFY(list->Editor());
    list->Editor()->setText(text);
    Key(list->Editor(), Qt::Key_Return);
    QVERIFY(!list->Editor());
}

}  // namespace

class LatchPaneTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { IsolateSettings(); }
    void cleanup() { SetLink(false, false); }

    void newProjectShowsNothingLatched()
    {
        Frame f;
        CFormLatchCoilFrm* form = LatchForm(f);
        QCOMPARE(form->Tabs()->count(), 2);
        QCOMPARE(form->Tabs()->tabText(0), QStringLiteral("Grid Editor"));
        QCOMPARE(form->Tabs()->tabText(1), QStringLiteral("List Editor"));
        QCOMPARE(form->Tabs()->currentIndex(), 0);
        QCOMPARE(form->Grid()->RowCount(), 768);
        QCOMPARE(ListRows(form->List()), QStringList{QStringLiteral("Add Section Here/")});
        // Rows name their coils within the configured 9984 coils only.
        QCOMPARE(QString::fromStdU16String(form->Grid()->RowText(1).range), QStringLiteral("00017-00032"));
        QCOMPARE(QString::fromStdU16String(form->Grid()->RowText(623).range), QStringLiteral("09969-09984"));
        QVERIFY(form->Grid()->RowText(624).range.empty());
    }

    // The bit columns are titled with their bit of the row's word, and the
    // header draws the titles: the column of bit b holds the row's first coil + b.
    void bitColumnsShowTheirNumbers()
    {
        Frame f;
        f->resize(1100, 750);
        f->show();
        CFormLatchCoilFrm* form = LatchForm(f);
        f->Dock(PaneId::Latch)->show();
        f->Dock(PaneId::Latch)->raise();
        QTRY_VERIFY(form->Grid()->isVisible());
        const auto& columns = form->Grid()->Columns();
        QCOMPARE(columns.size(), size_t(18));
        QCOMPARE(columns[0].title, QString());
        QCOMPARE(columns[1].title, QStringLiteral("Reference"));
        for (int c = 2; c <= 17; ++c) {
            QCOMPARE(columns[size_t(c)].title, QString::number(c - 2));
            QCOMPARE(*korvex::GridBitOf({1, c}), uint32_t(16 + c - 2));
        }
        // Something is drawn in the header over a bit column: its number's ink.
        const QImage shot = form->Grid()->grab().toImage();
        const QRect cell = form->Grid()->CellRect(0, 12);
        const int headerTop = cell.top() - form->Grid()->HeaderHeight();
        int dark = 0;
        for (int y = headerTop + 2; y < cell.top() - 2; ++y)
            for (int x = cell.left() + 2; x < cell.right() - 2; ++x)
                dark += qGray(shot.pixel(form->Grid()->viewport()->mapTo(form->Grid(), QPoint(x, y)))) < 110;
        QVERIFY2(dark > 4, qPrintable(QStringLiteral("%1 dark pixels").arg(dark)));
    }

    void gridKeysSetClearAndMoveOn()
    {
        Frame f;
        ServicesScope services;
        korvex::test::NotifyRecorder notes;
        CLatchCoilGridCtrl* grid = LatchForm(f)->Grid();
        CLatchCoilListCtrl* list = LatchForm(f)->List();

        struct Step {
            int row, column, key;
            bool coilAfter;   // the coil of (row, column) afterwards
            int nextRow, nextColumn;
            int notifications;  // 4864 sent by this step
        };
        const Step steps[] = {
            {0, 2, Qt::Key_Return, true, 0, 3, 1},       // coil 1 set, on to the next cell
            {0, 2, Qt::Key_Return, true, 0, 3, 0},       // already set: nothing sent, still moves
            {0, 17, Qt::Key_Return, true, 1, 2, 1},      // coil 16; wraps to the next row
            {767, 17, Qt::Key_Return, true, 0, 2, 1},    // the last cell wraps to the first
            {0, 2, Qt::Key_Delete, false, 0, 3, 1},      // coil 1 cleared
            {0, 1, Qt::Key_Return, false, 0, 1, 0},      // the range column: a repaint only
            {624, 5, Qt::Key_Return, true, 624, 6, 1},   // beyond the coil count: still a bit
        };
        for (const Step& s : steps) {
            notes.seen.clear();
            grid->SelectCell(s.row, s.column);
            Key(grid, s.key);
            if (const auto bit = korvex::GridBitOf({s.row, s.column}))
                QCOMPARE(Latched(*bit + 1), s.coilAfter);
            QCOMPARE(grid->SelectedRow(), s.nextRow);
            QCOMPARE(grid->SelectedColumn(), s.nextColumn);
            QCOMPARE(int(std::count_if(notes.seen.begin(), notes.seen.end(),
                                       [](const auto& n) { return n.code == korvex::NotifyCode::LatchChanged; })),
                     s.notifications);
        }
        // The list followed the grid: coil 16 alone; 12288 and 9998 are beyond the named coils.
        QCOMPARE(ListRows(list), (QStringList{QStringLiteral("00016-00016/1"), QStringLiteral("Add Section Here/")}));
        QVERIFY(services->boxes.empty());

        // Double-click toggles the clicked bit.
        f->Dock(PaneId::Latch)->setFloating(true);
        f->Dock(PaneId::Latch)->show();
        f->Dock(PaneId::Latch)->resize(600, 300);
        QApplication::processEvents();
        grid->SelectCell(0, 2);  // scrolls back to the top
        const QRect cell = grid->CellRect(0, 4);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(Latched(3));
        QCOMPARE(ListRows(list).first(), QStringLiteral("00003-00003/1"));
    }

    void listSectionsAndRangeTexts()
    {
        Frame f;
        ServicesScope services;
        CLatchCoilListCtrl* list = LatchForm(f)->List();
        for (uint32_t bit = 0; bit < 16; ++bit)
            korvex::SetLatch(korvex::Project().latchCoilTable, bit);
        korvex::SetLatch(korvex::Project().latchCoilTable, 17);
        korvex::UiNotify(korvex::NotifyCode::ProjectReplaced);  // the pane reloads both views
        QCOMPARE(ListRows(list), (QStringList{QStringLiteral("00001-00016/16"), QStringLiteral("00018-00018/1"),
                                              QStringLiteral("Add Section Here/")}));

        struct Edit {
            int row;
            QString typed;
            QStringList rows;
        };
        const Edit edits[] = {
            // A new section on the last row.
            {2, QStringLiteral("00020-00040"),
             {QStringLiteral("00001-00016/16"), QStringLiteral("00018-00018/1"), QStringLiteral("00020-00040/21"),
              QStringLiteral("Add Section Here/")}},
            // A backward range adds nothing ...
            {3, QStringLiteral("00040-00020"),
             {QStringLiteral("00001-00016/16"), QStringLiteral("00018-00018/1"), QStringLiteral("00020-00040/21"),
              QStringLiteral("Add Section Here/")}},
            // ... and over a section removes it.
            {1, QStringLiteral("00040-00020"),
             {QStringLiteral("00001-00016/16"), QStringLiteral("00020-00040/21"), QStringLiteral("Add Section Here/")}},
            // A single coil replaces the whole section.
            {0, QStringLiteral("00005"),
             {QStringLiteral("00005-00005/1"), QStringLiteral("00020-00040/21"), QStringLiteral("Add Section Here/")}},
            // Touching sections merge.
            {2, QStringLiteral("00006-00019"), {QStringLiteral("00005-00040/36"), QStringLiteral("Add Section Here/")}},
        };
        for (const Edit& e : edits) {
            list->SelectCell(e.row, 2);
            TypeRange(list, e.typed);
            QCOMPARE(ListRows(list), e.rows);
        }
        QVERIFY(Latched(20) && Latched(40) && !Latched(41) && !Latched(4));

        // Delete removes the selected section; the grid reads the bits.
        list->SelectCell(0, 3);
        Key(list, Qt::Key_Delete);
        QCOMPARE(ListRows(list), QStringList{QStringLiteral("Add Section Here/")});
        QVERIFY(!Latched(20));
        // Delete on the "Add Section Here" row changes nothing: the project stays unmodified.
        SetProject(u"", false);
        list->SelectCell(0, 2);
        Key(list, Qt::Key_Delete);
        QVERIFY(!Modified());
        QCOMPARE(ListRows(list), QStringList{QStringLiteral("Add Section Here/")});

        // Emptying an edit deletes; Escape changes nothing.
        list->SelectCell(0, 2);
        TypeRange(list, QStringLiteral("00100-00110"));
        list->SelectCell(0, 2);
        Key(list, Qt::Key_Return);
        QCOMPARE(list->Editor()->text(), QStringLiteral("00100-00110"));
        Key(list->Editor(), Qt::Key_Escape);
        QCOMPARE(ListRows(list).first(), QStringLiteral("00100-00110/11"));
        list->SelectCell(0, 2);
        Key(list, Qt::Key_Return);
        list->Editor()->clear();
        Key(list->Editor(), Qt::Key_Return);
        QCOMPARE(ListRows(list), QStringList{QStringLiteral("Add Section Here/")});

        // Sections beyond the configured coils get no row.
        korvex::SetLatch(korvex::Project().latchCoilTable, 9990);
        list->Rebuild();
        QCOMPARE(ListRows(list), QStringList{QStringLiteral("Add Section Here/")});
        QVERIFY(services->boxes.empty());
    }

    void editsAreRefusedOnLine()
    {
        Frame f;
        ServicesScope services;
        CLatchCoilGridCtrl* grid = LatchForm(f)->Grid();
        CLatchCoilListCtrl* list = LatchForm(f)->List();
        korvex::SetLatch(korvex::Project().latchCoilTable, 0);
        list->Rebuild();
        const std::vector<uint16_t> before = korvex::Project().latchCoilTable;
        SetLink(false, true);
        grid->SelectCell(0, 3);
        Key(grid, Qt::Key_Return);
        QCOMPARE(grid->SelectedColumn(), 3);  // no move either
        list->SelectCell(0, 2);
        Key(list, Qt::Key_Return);
        QVERIFY(!list->Editor());
        Key(list, Qt::Key_Delete);
        QCOMPARE(services->boxes.size(), size_t(3));
        for (const auto& box : services->boxes)
            QCOMPARE(box.text, korvex::Text(korvex::msg::CanNotChangeOnLine) + u"\r\n" +
                                   korvex::Text(korvex::msg::ChangeOffLineHint));
        QCOMPARE(korvex::Project().latchCoilTable, before);
        QCOMPARE(ListRows(list).first(), QStringLiteral("00001-00001/1"));
    }

    void screenshots()
    {
        const QString folder = qEnvironmentVariable("KORVEX_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("KORVEX_SCREENSHOT_DIR not set");
        for (int language : {korvex::LanguageEnglish, korvex::LanguageChinese}) {
            Frame f(language);
            for (uint32_t bit : {0u, 1u, 2u, 3u, 17u, 19u, 20u, 21u, 22u, 40u})
                korvex::SetLatch(korvex::Project().latchCoilTable, bit);
            korvex::UiNotify(korvex::NotifyCode::ProjectReplaced);
            CFormLatchCoilFrm* form = LatchForm(f);
            f->Dock(PaneId::Latch)->setFloating(true);
            f->Dock(PaneId::Latch)->show();
            f->Dock(PaneId::Latch)->resize(560, 260);
            QApplication::processEvents();
            form->Grid()->SelectCell(1, 5);
            const QString suffix = language == korvex::LanguageChinese ? QStringLiteral("zh") : QStringLiteral("en");
            QVERIFY(form->grab().save(folder + QStringLiteral("/latch_grid_%1.png").arg(suffix)));
            form->Tabs()->setCurrentIndex(1);
            form->List()->SelectCell(1, 2);
            QApplication::processEvents();
            QVERIFY(form->grab().save(folder + QStringLiteral("/latch_list_%1.png").arg(suffix)));
        }
        korvex::SetLanguage(korvex::LanguageEnglish);
    }
};

KORVEX_UI_TEST(LatchPaneTest, "latch_pane_test")
#include "latch_pane_test.moc"
