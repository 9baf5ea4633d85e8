// The reference comment pane: edits typed into the list's cells (single
// references, ranges, renames onto existing entries, deletes), the keys that
// open and close the in-place editor, the refusal while a PLC operation
// runs, the reload after an import, and the list colours.

#include <QtTest>
#include <algorithm>

#include "core/common/link_state.h"
#include "core/project/project_data.h"
#include "core/project/ui_notify.h"
#include "core/session/project_operations.h"
#include "ladder_fixture.h"
#include "support/test_support.h"
#include "support/ui_test_main.h"
#include "ui/base/command_ids.h"
#include "ui/panes/comments/reference_comment_frm.h"
#include "ui/widgets/inplace_edit.h"
#include "ui_fixture.h"

using namespace uitest;
using korvex::ReferenceComment;
using CommentMap = std::map<std::u16string, ReferenceComment>;

namespace {

// The project's map is ordered by its u16string keys, so the list's rows follow string order:
// 00003, 00005, 00009, 40002 for Seed().
CommentMap& Comments() { return korvex::Project().referenceComments; }

// Types `text` into cell (row, column) as a user would: click, Enter, type, Enter.
void TypeInto(CReferenceCommentCtrl* list, int row, int column, const QString& text, int endKey = Qt::Key_Return)
{
    // Enter on the current cell opens the in-place editor; selectAll makes the typed text replace
    // the cell's text instead of adding to it.
    list->SetCursor(row, column);
    QTest::keyClick(list, Qt::Key_Return);
    CInplaceEdit* edit = list->Editor();
    // QVERIFY returns from TypeInto only, so a failure here is recorded but the calling test keeps
    // running.
    QVERIFY(edit);
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
    // Return commits the text; other keys such as Escape may be passed to end the edit another
    // way.
    QTest::keyClick(edit, static_cast<Qt::Key>(endKey));
    // Lets any queued work from the commit finish before the caller checks the map.
    QCoreApplication::processEvents();
}

int RowOf(CReferenceCommentCtrl* list, const std::u16string& reference)
{
    for (int r = 0; r < list->RowCount(); ++r)
        if (list->RowReference(r) == reference)
            return r;
    // Any reference not in the list, the empty one included, falls through to the last row, so
    // passing an empty string selects "Add Comment Here".
    return list->RowCount() - 1;  // the "Add Comment Here" row
}

CommentMap Seed()
{
    // Four entries, shown as five rows with the add row; 00003 and 00005 sit inside the coil range
    // 00001-00008 used by the data rows.
    return {{u"00003", {u"PUMP", u"main pump"}},
            {u"00005", {u"VALVE", u"inlet valve"}},
            {u"00009", {u"FAN", u"exhaust fan"}},
            {u"40002", {u"SPEED", u"set point"}}};
}

}  // namespace

class CommentPaneTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        IsolateSettings();
        laddertest::FreshProject();
        render::CreateLadderResources();
    }
    // Runs before every test function and data row: a new project and an idle link, so the edits
    // of one row cannot carry into the next.
    void init()
    {
        laddertest::FreshProject();
        SetLink(false, false);
    }

    void referenceCellEdits_data()
    {
        QTest::addColumn<QString>("row");  // the row's reference, empty for "Add Comment Here"
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("added");    // keys that must exist afterwards with empty texts
        QTest::addColumn<QStringList>("removed");  // keys that must be gone
        QTest::addColumn<bool>("changed");
        // Builds keys as kind plus a four-digit number: range("4", 1, 20) gives 40001 through
        // 40020.
        auto range = [](const char* kind, int first, int last) {
            QStringList keys;
            for (int n = first; n <= last; ++n)
                keys << QStringLiteral("%1%2").arg(QLatin1String(kind)).arg(n, 4, 10, QLatin1Char('0'));
            return keys;
        };
        QTest::newRow("range of registers fills rows") << "" << 1 << "40001-40020" << range("4", 1, 20)
                                                       << QStringList() << true;
        // 00003 and 00005 already exist with texts; being listed as added, they must come out with
        // empty texts, so the range clears them.
        QTest::newRow("range of coils empties existing") << "" << 1 << "00001-00008" << range("0", 1, 8)
                                                         << QStringList() << true;
        // The short form expands with padding: 101-108 becomes 10001 through 10008.
        QTest::newRow("short texts of a range") << "" << 1 << "101-108" << range("1", 1, 8) << QStringList()
                                                << true;
        QTest::newRow("new single reference") << "" << 1 << "30007" << QStringList{"30007"} << QStringList()
                                              << true;
        // A P number is padded too: P3 becomes P0003.
        QTest::newRow("P number") << "" << 1 << "P3" << QStringList{"P0003"} << QStringList() << true;
        // This and the other rows with changed false must leave the map equal to Seed(), raise no
        // notification and leave the project unmodified.
        QTest::newRow("constant refused") << "" << 1 << "#100" << QStringList() << QStringList() << false;
        QTest::newRow("range end below start") << "" << 1 << "40020-40001" << QStringList() << QStringList()
                                               << false;
        QTest::newRow("range of two kinds") << "" << 1 << "00001-10008" << QStringList() << QStringList()
                                            << false;
        QTest::newRow("not a reference") << "" << 1 << "PUMP" << QStringList() << QStringList() << false;
        // Deleting all the text of the reference cell removes the whole entry.
        QTest::newRow("empty text deletes") << "00005" << 1 << "" << QStringList() << QStringList{"00005"}
                                            << true;
        // Column 2 of the add row is a comment with no reference, so nothing is stored.
        QTest::newRow("comment of the add row") << "" << 2 << "LOST" << QStringList() << QStringList() << false;
    }
    void referenceCellEdits()
    {
        QFETCH(QString, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QStringList, added);
        QFETCH(QStringList, removed);
        QFETCH(bool, changed);
        Comments() = Seed();
        korvex::test::NotifyRecorder notes;
        CFormReferenceCommentFrm form;
        CReferenceCommentCtrl* list = form.List();
        form.resize(800, 400);
        form.show();
        QCOMPARE(list->RowCount(), 5);
        // An empty row name lands on the add row through the fallback in RowOf.
        TypeInto(list, RowOf(list, row.toStdU16String()), column, text);

        for (const QString& k : added) {
            auto it = Comments().find(k.toStdU16String());
            QVERIFY2(it != Comments().end(), qPrintable(k));
            // Added keys must hold a default ReferenceComment, i.e. empty comment and description.
            QCOMPARE(it->second, ReferenceComment{});
        }
        for (const QString& k : removed)
            QVERIFY2(!Comments().contains(k.toStdU16String()), qPrintable(k));
        // Entries the edit did not name keep their texts.
        for (const auto& [k, v] : Seed())
            if (!added.contains(QString::fromStdU16String(k)) && !removed.contains(QString::fromStdU16String(k)))
                QCOMPARE(Comments().at(k), v);
        if (!changed)
            QCOMPARE(Comments(), Seed());
        // Whatever the edit did, the list keeps exactly one row per entry plus the add row.
        QCOMPARE(list->RowCount(), static_cast<int>(Comments().size()) + 1);
        const bool notified = std::any_of(notes.seen.begin(), notes.seen.end(), [](const auto& n) {
            return n.code == korvex::NotifyCode::CommentChanged;
        });
        // The notification and the modified flag must both follow changed, so a refused edit may
        // neither notify nor mark the project.
        QCOMPARE(notified, changed);
        QCOMPARE(korvex::Project().modified, changed);
    }

    void renameOntoAnExistingEntryKeepsTheOther()
    {
        Comments() = Seed();
        CFormReferenceCommentFrm form;
        CReferenceCommentCtrl* list = form.List();
        form.show();
        // Renaming 00005 onto 00009 drops 00005 and its texts; 00009 keeps FAN and exhaust fan.
        TypeInto(list, RowOf(list, u"00005"), 1, QStringLiteral("00009"));
        QVERIFY(!Comments().contains(u"00005"));
        QCOMPARE(Comments().at(u"00009"), (ReferenceComment{u"FAN", u"exhaust fan"}));
        // Onto a free reference, written short: the texts move with the entry.
        TypeInto(list, RowOf(list, u"00003"), 1, QStringLiteral("017"));
        QVERIFY(!Comments().contains(u"00003"));
        QCOMPARE(Comments().at(u"00017"), (ReferenceComment{u"PUMP", u"main pump"}));
        // The map is now 00009, 00017, 40002, so the moved entry is on row 1.
        QCOMPARE(list->RowReference(1), std::u16string(u"00017"));  // map order
    }

    void keysOpenApplyAndDiscard()
    {
        Comments() = Seed();
        CFormReferenceCommentFrm form;
        CReferenceCommentCtrl* list = form.List();
        form.resize(800, 300);
        form.show();
        // Waiting for exposure lets the mouse clicks below reach laid-out cells.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const int row = RowOf(list, u"00005");

        // A letter on a Comment cell starts editing with that letter, upper case.
        list->setFocus();
        list->SetCursor(row, 2);
        // Column 2 is the comment; a plain letter opens the editor already holding it, upper case.
        QTest::keyClick(list, Qt::Key_M);
        QVERIFY(list->Editor());
        QCOMPARE(list->Editor()->text(), QStringLiteral("M"));
        QTest::keyClicks(list->Editor(), QStringLiteral("otor"));
        // Escape discards the typed text, so the comment stays VALVE.
        QTest::keyClick(list->Editor(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        QCOMPARE(Comments().at(u"00005").comment, std::u16string(u"VALVE"));

        // Leaving the editor by clicking elsewhere keeps the text.
        list->SetCursor(row, 3);
        QTest::keyClick(list, Qt::Key_X);
        QVERIFY(list->Editor());
        // Clicking another cell while the description editor is open commits X instead of
        // discarding it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->CellRect(0, 1).center());
        QCoreApplication::processEvents();
        QCOMPARE(Comments().at(u"00005").description, std::u16string(u"X"));

        // Double-click on the current cell opens the editor with the cell's text.
        const QPoint cell = list->CellRect(RowOf(list, u"40002"), 2).center();
        // The first click makes the cell current; only then does the double-click open the editor
        // with SPEED.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        QVERIFY(list->Editor());
        QCOMPARE(list->Editor()->text(), QStringLiteral("SPEED"));
        QTest::keyClick(list->Editor(), Qt::Key_Escape);
        QCoreApplication::processEvents();

        // Delete removes the current row's entry.
        list->SetCursor(RowOf(list, u"00009"), 2);
        QTest::keyClick(list, Qt::Key_Delete);
        QVERIFY(!Comments().contains(u"00009"));
        // Row count follows the map again after the delete.
        QCOMPARE(list->RowCount(), static_cast<int>(Comments().size()) + 1);
    }

    void refusedWhileAPlcOperationRuns()
    {
        Comments() = Seed();
        CFormReferenceCommentFrm form;
        CReferenceCommentCtrl* list = form.List();
        form.show();
        // Command and online together: Enter, a letter and Delete must each be refused.
        SetLink(true, true);
        list->SetCursor(RowOf(list, u"00005"), 2);
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!list->Editor());
        QTest::keyClick(list, Qt::Key_A);
        QVERIFY(!list->Editor());
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(Comments(), Seed());
        // Online without a running operation, comments stay editable.
        SetLink(false, true);
        TypeInto(list, RowOf(list, u"00005"), 2, QStringLiteral("OPEN"));
        QCOMPARE(Comments().at(u"00005").comment, std::u16string(u"OPEN"));
        SetLink(false, false);
    }

    // While a worker holds the project an edit is refused with a message in
    // the window's language and the typed text waits in the cell's editor;
    // the window thread never waits for the worker, which lets go only when
    // the test is done with it.
    void busyProjectRefusesTheEditAloud_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("English") << int(korvex::LanguageEnglish) << QStringLiteral("The project is busy: try again.");
        QTest::newRow("Chinese") << int(korvex::LanguageChinese) << QStringLiteral("工程正忙: 请重试。");
    }
    void busyProjectRefusesTheEditAloud()
    {
        QFETCH(int, language);
        QFETCH(QString, message);
        korvex::SetLanguage(language);
        Comments() = Seed();
        korvex::test::NotifyRecorder notes;
        CFormReferenceCommentFrm form;
        CReferenceCommentCtrl* list = form.List();
        form.resize(800, 400);
        form.show();
        const int row = RowOf(list, u"00005");
        {
            // The project stays held while this object lives, until the end of the block.
            korvex::test::DataHeldElsewhere worker;
            TypeInto(list, row, 2, QStringLiteral("MIXER"));
            // Exactly one output line, the message in the chosen language, comes from the refused
            // edit.
            QVERIFY(notes.OutputLines() == std::vector<std::u16string>{message.toStdU16String()});
            QCOMPARE(Comments(), Seed());
            QVERIFY(!korvex::Project().modified);
            // The list still shows the entries while the project is away.
            QCOMPARE(list->RowCount(), static_cast<int>(Seed().size()) + 1);
            QVERIFY(list->Editor() && list->Editor()->isVisible());
            QCOMPARE(list->Editor()->text(), QStringLiteral("MIXER"));
            // The cursor keeps its cell so that the waiting text can be committed there later.
            QCOMPARE(list->CursorRow(), row);
            QCOMPARE(list->CursorColumn(), 2);

            // Delete on a row: refused aloud too, the entry stays.
            QTest::keyClick(list->Editor(), Qt::Key_Escape);
            list->SetCursor(row, 1);
            QTest::keyClick(list, Qt::Key_Delete);
            // The refused delete adds a second message.
            QCOMPARE(notes.OutputLines().size(), size_t(2));
            QVERIFY(Comments().contains(u"00005"));
        }
        // Free again: the waiting text goes in with Enter.
        TypeInto(list, row, 2, QStringLiteral("MIXER"));
        QCOMPARE(Comments().at(u"00005").comment, std::u16string(u"MIXER"));
        QVERIFY(korvex::Project().modified);
        QCOMPARE(notes.OutputLines().size(), size_t(2));
        korvex::SetLanguage(korvex::LanguageEnglish);
    }

    void importReloadsTheList()
    {
        korvex::test::ServicesScope services;
        Frame f;
        auto* form = static_cast<CFormReferenceCommentFrm*>(f->Form(PaneId::Comments));
        // A new project has no entries, only the add row.
        QCOMPARE(form->List()->RowCount(), 1);
        // A project file of comments to import from.
        QTemporaryDir dir;
        const std::u16string path = (dir.path() + QStringLiteral("/other.fpp")).toStdU16String();
        Comments() = Seed();
        // The four entries are saved to the file, then cleared and announced, so the list drops
        // back to one row and the five rows after the import can only come from the file.
        QVERIFY(korvex::SaveProject(path));
        Comments().clear();
        korvex::UiNotify(korvex::NotifyCode::ProjectReplaced);
        QCOMPARE(form->List()->RowCount(), 1);
        // Returns the saved path in place of a file dialog.
        f->askFileName = [&](bool, const QString&) { return QString::fromStdU16String(path); };
        f->OnCommand(cmd::Id(cmd::ImportComment));
        QCOMPARE(Comments(), Seed());
        QCOMPARE(form->List()->RowCount(), 5);
        // 40002 sorts last of the four entries, on row 3 before the add row.
        QCOMPARE(form->List()->RowReference(3), std::u16string(u"40002"));
    }

    void drawsWithTheListColours()
    {
        Comments() = Seed();
        CFormReferenceCommentFrm form;
        CReferenceCommentCtrl* list = form.List();
        form.resize(800, 300);
        form.show();
        list->SetCursor(1, 2);
        // Converting to RGB32 gives pixels that can be compared with the palette colours.
        const QImage image = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Both helpers force the alpha byte to opaque, so only the colour channels are compared.
        auto rgb = [](int colour, render::SetId set) {
            return render::Colours(set).colour[static_cast<size_t>(colour)].rgb() | 0xFF000000u;
        };
        auto at = [&](QPoint p) { return image.pixel(p) | 0xFF000000u; };
        using render::SetId;
        const QRect ref0 = list->CellRect(0, 1), com0 = list->CellRect(0, 3);
        const QRect ref1 = list->CellRect(1, 1), cur = list->CellRect(1, 2);
        // Points are set 2 pixels inside a cell to stay off its grid lines; the grid itself is
        // read on the right and bottom edges.
        QCOMPARE(at(ref0.topLeft() + QPoint(2, 2)), rgb(20, SetId::A));      // reference column fill
        QCOMPARE(at(com0.bottomRight() - QPoint(2, 2)), rgb(19, SetId::A));  // other columns
        QCOMPARE(at(QPoint(com0.right(), com0.center().y())), rgb(21, SetId::A));  // grid line
        QCOMPARE(at(QPoint(com0.center().x(), com0.bottom())), rgb(21, SetId::A));
        QCOMPARE(at(ref1.topLeft() + QPoint(2, 2)), rgb(20, SetId::B));      // the cursor row
        QCOMPARE(at(cur.bottomRight() - QPoint(2, 2)), rgb(19, SetId::C));   // the cursor cell
        QCOMPARE(at(cur.topLeft() + QPoint(0, 3)), rgb(22, SetId::C));       // and its outline
        // If sets A and B shared this colour, the cursor-row check above would pass without any
        // highlight.
        QVERIFY(rgb(20, SetId::B) != rgb(20, SetId::A));
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in this .cpp file.
KORVEX_UI_TEST(CommentPaneTest, "comment_pane_test")
#include "comment_pane_test.moc"
