// The find and replace pane: matching by value, the element filter, the
// reference colours and the buttons, the walk from the editor's cursor with
// its marks, replace and replace-all (one undo for all), the refusals while
// online or while a PLC operation runs, and a replacement made online that
// reaches the simulated PLC.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QDockWidget>
#include <QtTest>

#include "core/common/paths.h"
#include "core/common/text_conv.h"
#include "core/edit/cell_edit.h"
#include "core/edit/usage.h"
#include "core/link/link_modes.h"
#include "core/link/online_changes.h"
#include "core/link/online_connection.h"
#include "core/link/transfer.h"
#include "core/project/project_data.h"
#include "core/session/project_operations.h"
#include "core/session/startup.h"
#include "core/settings/link_settings.h"
#include "ladder_fixture.h"
#include "plcsim/plc_simulator.h"
#include "support/test_support.h"
#include "support/ui_test_main.h"
#include "ui/base/command_ids.h"
#include "ui/panes/find/find_and_replace_frm.h"
#include "ui/panes/find/find_result_list.h"
#include "ui/panes/ladder/ladder_code_frm.h"
#include "ui/panes/output/output_message_frm.h"
#include "ui_fixture.h"

using namespace uitest;
using namespace laddertest;
using korvex::ElementKind;

namespace {

constexpr uint32_t kMov = 24;  // MOV: source, destination (both take coil words)

// net 0: 00017 -| |- , coil 00007
// net 1: 00017 -|/|- , coil 00017
// net 2: 10001 -| |- , MOV 00017 -> 00017
// net 3: 00017 -| |- , coil 00008, 00005 -| |- below
void BuildProgram()
{
    Element(0, 0, 0, ElementKind::OpenContact, u"00017");
    Element(0, 1, 0, ElementKind::Coil, u"00007");
    Element(1, 0, 0, ElementKind::CloseContact, u"00017");
    Element(1, 1, 0, ElementKind::Coil, u"00017");
    Element(2, 0, 0, ElementKind::OpenContact, u"10001");
    Block(2, 1, 0, kMov, false, {u"00017", u"00017"});
    Element(3, 0, 0, ElementKind::OpenContact, u"00017");
    Element(3, 1, 0, ElementKind::Coil, u"00008");
    Element(3, 0, 1, ElementKind::OpenContact, u"00005");
}

std::vector<std::vector<uint16_t>> Code()
{
    std::vector<std::vector<uint16_t>> out;
    for (const auto& n : korvex::Project().networks)
        out.push_back(n->code);
    return out;
}

QStringList Statuses(CFindResultList* list)
{
    QStringList out;
    for (int r = 0; r < list->RowCount(); ++r)
        out << list->Text(r, 1);
    return out;
}

QRgb TextColour(QLineEdit* edit) { return edit->palette().color(QPalette::Text).rgb(); }

struct Pane {
    Frame f;
    CFormFindAndReplaceCtrl* c;
    CFormLadderCodeCtrl* view;
    Pane()
    {
        f->resize(1100, 750);
        f->show();
        BuildProgram();
        korvex::UiNotify(korvex::NotifyCode::LadderEdited);
        f->Dock(PaneId::Find)->show();
        f->Dock(PaneId::Find)->raise();
        c = static_cast<CFormFindAndReplaceFrm*>(f->Form(PaneId::Find))->Control();
        view = static_cast<CFormLadderCodeFrm*>(f->Form(PaneId::Ladder))->View();
    }
    CFormFindAndReplaceCtrl* operator->() const { return c; }
};

// Ctrl+Z as the user presses it in the ladder view.
void UndoInLadder(Pane& p)
{
    p.f->Dock(PaneId::Ladder)->show();
    p.f->Dock(PaneId::Ladder)->raise();
    QTRY_VERIFY(p.view->isVisible());
    QTest::keyClick(p.view, Qt::Key_Z, Qt::ControlModifier);
}

void RedoInLadder(Pane& p)
{
    p.f->Dock(PaneId::Ladder)->show();
    p.f->Dock(PaneId::Ladder)->raise();
    QTRY_VERIFY(p.view->isVisible());
    QTest::keyClick(p.view, Qt::Key_Y, Qt::ControlModifier);
}

}  // namespace

class FindPaneTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        IsolateSettings();
        IsolateSimulator();
        korvex::SetLanguage(korvex::LanguageEnglish);
        // The online-change hand-off is installed here, as the program does at start.
        korvex::InitialiseCore();
        FreshProject();
        render::CreateLadderResources();
    }
    void init()
    {
        FreshProject();
        korvex::CurrentSearch() = {};
    }

    void matchesByValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("results");
        QTest::addColumn<QString>("shown");  // the reference column of the results
        QTest::newRow("canonical") << "00017" << true << 6 << "00017";
        QTest::newRow("short") << "017" << true << 6 << "00017";
        QTest::newRow("four digits") << "0017" << true << 6 << "00017";
        QTest::newRow("05 finds 00005") << "05" << true << 1 << "00005";
        QTest::newRow("another kind") << "17" << true << 0 << "";
        QTest::newRow("constant") << "#17" << true << 0 << "";
        QTest::newRow("kind digit only") << "5" << false << 0 << "";
        QTest::newRow("out of range") << "09985" << false << 0 << "";
        QTest::newRow("letters") << "MOTOR" << false << 0 << "";
    }
    void matchesByValue()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, results);
        QFETCH(QString, shown);
        Pane p;
        QTest::keyClicks(p->FindEdit(), text);
        QCOMPARE(p->Results()->RowCount(), results);
        for (int r = 0; r < results; ++r)
            QCOMPARE(p->Results()->Text(r, 0), shown);
        QCOMPARE(p->FindNextButton()->isEnabled(), valid);
        QCOMPARE(TextColour(p->FindEdit()),
                 render::Palette()[valid ? render::colour::Reference : render::colour::InvalidReference].rgb());
        // Leaving the edit writes a valid text in its canonical form.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(p->FindEdit(), &out);
        if (valid && text != "#17")
            QCOMPARE(p->FindEdit()->text(), results ? shown : QStringLiteral("10007"));
        else
            QCOMPARE(p->FindEdit()->text(), text);
    }

    void kindsAndButtons()
    {
        Pane p;
        p->FindEdit()->setText(QStringLiteral("00017"));
        QCOMPARE(p->Results()->RowCount(), 6);
        // Two nodes of one block: two results.
        QCOMPARE(p->Results()->Text(3, 3), QStringLiteral("\"MOV\""));
        QCOMPARE(p->Results()->Text(4, 3), QStringLiteral("\"MOV\""));
        QVERIFY(p->Results()->Text(3, 2) != p->Results()->Text(4, 2));
        struct Case {
            int box;
            int results;
        };
        for (const Case& c : {Case{0, 4}, Case{7, 2}, Case{1, 1}, Case{2, 0}}) {
            p->KindBox(c.box)->click();
            QCOMPARE(p->Results()->RowCount(), c.results);
        }
        for (int k : {0, 1, 2, 7})
            p->KindBox(k)->click();
        QCOMPARE(p->Results()->RowCount(), 6);

        // An invalid replace text disables Replace and Replace All, not Find Next.
        p->ReplaceEdit()->setText(QStringLiteral("X1"));
        QVERIFY(p->FindNextButton()->isEnabled());
        QVERIFY(!p->ReplaceButton()->isEnabled());
        QVERIFY(!p->ReplaceAllButton()->isEnabled());
        p->ReplaceEdit()->setText(QStringLiteral("00033"));
        QVERIFY(p->ReplaceButton()->isEnabled());
        QVERIFY(p->ReplaceAllButton()->isEnabled());

        // Online: Replace All is refused, a single Replace is not; the online words re-evaluate.
        SetLink(false, true);
        korvex::UiNotify(korvex::NotifyCode::OnlineEntered);
        QVERIFY(p->ReplaceButton()->isEnabled());
        QVERIFY(!p->ReplaceAllButton()->isEnabled());
        const auto before = Code();
        p->ReplaceAll();
        QCOMPARE(Code(), before);
        SetLink(false, false);
        korvex::UiNotify(korvex::NotifyCode::OnlineLeft);
        QVERIFY(p->ReplaceAllButton()->isEnabled());

        // While a PLC operation runs nothing happens at all.
        SetLink(true, false);
        const size_t current = korvex::CurrentSearch().current;
        p->FindNext();
        p->ReplaceOne();
        p->ReplaceAll();
        QCOMPARE(Code(), before);
        QCOMPARE(korvex::CurrentSearch().current, current);
        QCOMPARE(Statuses(p->Results()).join(""), QString());
        SetLink(false, false);
    }

    void walksFromTheCursorWithMarks()
    {
        Pane p;
        Cursor(1, 5, 0);  // between the close contact and the coil of network 1
        const korvex::CellSelection start = korvex::Project().selection;
        p->FindEdit()->setText(QStringLiteral("00017"));
        // Search Down: the first use at or after the cursor, the ladder left where it was.
        QCOMPARE(korvex::CurrentSearch().current, size_t(2));
        QCOMPARE(p->Results()->CursorRow(), 2);
        QCOMPARE(korvex::Project().selection.first, start.first);
        QCOMPARE(korvex::Project().selection.x, start.x);
        // Find Next moves on and shows it: the block's first node.
        p->FindNext();
        QCOMPARE(korvex::CurrentSearch().current, size_t(3));
        QCOMPARE(korvex::Project().selection.first, 2);
        QCOMPARE(korvex::Project().selection.x, 1);
        QCOMPARE(korvex::Project().selection.y, 0);
        // A click on the second node's row shows that node's row.
        p->Results()->ScrollRowIntoSight(4);
        QTest::mouseClick(p->Results()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          p->Results()->CellRect(4, 2).center());
        QCOMPARE(korvex::CurrentSearch().current, size_t(4));
        QCOMPARE(korvex::Project().selection.y, 1);

        // Search Up from the same cursor: the last use at or before it.
        Cursor(1, 5, 0);
        p->SearchUp()->click();
        p->FindEdit()->setText(QStringLiteral("017"));
        QCOMPARE(korvex::CurrentSearch().current, size_t(1));
        p->FindNext();
        QCOMPARE(korvex::CurrentSearch().current, size_t(0));
        p->FindNext();  // wraps to the end
        QCOMPARE(korvex::CurrentSearch().current, size_t(5));

        // Replace marks and moves on; a use the new reference does not fit is marked Failed.
        p->SearchDown()->click();
        p->ReplaceEdit()->setText(QStringLiteral("00002"));  // not a whole coil word: the block refuses it
        p->SelectRow(2);
        p->ReplaceOne();
        QCOMPARE(Statuses(p->Results())[2], QStringLiteral("Replaced"));
        QCOMPARE(korvex::CurrentSearch().current, size_t(3));
        p->ReplaceOne();
        QCOMPARE(Statuses(p->Results())[3], QStringLiteral("Failed"));
        // Find Next skips marked results; with all of them marked it stays put.
        for (int k = 0; k < 4; ++k)
            p->ReplaceOne();
        QCOMPARE(Statuses(p->Results()),
                 (QStringList{"Replaced", "Replaced", "Replaced", "Failed", "Failed", "Replaced"}));
        const size_t stay = korvex::CurrentSearch().current;
        p->FindNext();
        QCOMPARE(korvex::CurrentSearch().current, stay);
        QCOMPARE(korvex::Project().history.cursor > 0, true);
    }

    void replaceAllIsOneUndo()
    {
        Pane p;
        const auto before = Code();
        const size_t history = korvex::Project().history.cursor;
        p->FindEdit()->setText(QStringLiteral("00017"));
        p->ReplaceEdit()->setText(QStringLiteral("00033"));
        QTest::mouseClick(p->ReplaceAllButton(), Qt::LeftButton);
        QCOMPARE(Statuses(p->Results()),
                 (QStringList{"Replaced", "Replaced", "Replaced", "Replaced", "Replaced", "Replaced"}));
        QVERIFY(korvex::Project().modified);
        // The program names 00033 where it named 00017, and nothing else moved.
        korvex::SearchRequest check;
        check.findText = u"00017";
        korvex::Search(check);
        QCOMPARE(check.results.size(), size_t(0));
        check.findText = u"00033";
        korvex::Search(check);
        QCOMPARE(check.results.size(), size_t(6));
        QCOMPARE(korvex::Project().history.cursor, history + 1);

        // One Ctrl+Z in the ladder view takes it all back.
        UndoInLadder(p);
        QCOMPARE(Code(), before);
        // A new search finds the old uses again, statuses cleared.
        p->FindEdit()->setText(QStringLiteral("017"));
        QCOMPARE(p->Results()->RowCount(), 6);
        QCOMPARE(Statuses(p->Results()).join(""), QString());
    }

    // An undo takes a replacement's "Replaced" mark back with it (the result
    // is untouched again), a redo brings it back, and a new edit made after
    // an undo does not bring back the mark of the replacement it displaced.
    void undoTakesBackTheReplacedMarks()
    {
        Pane p;
        p->FindEdit()->setText(QStringLiteral("00017"));
        p->ReplaceEdit()->setText(QStringLiteral("00033"));
        p->SelectRow(0);
        p->ReplaceOne();
        p->ReplaceOne();
        const QStringList both{"Replaced", "Replaced", "", "", "", ""};
        QCOMPARE(Statuses(p->Results()), both);
        UndoInLadder(p);
        QCOMPARE(Statuses(p->Results()), (QStringList{"Replaced", "", "", "", "", ""}));
        UndoInLadder(p);
        QCOMPARE(Statuses(p->Results()).join(""), QString());
        RedoInLadder(p);
        RedoInLadder(p);
        QCOMPARE(Statuses(p->Results()), both);

        // Undo the second, then replace the fifth: the history's second
        // change is now another one, so the second result stays untouched.
        UndoInLadder(p);
        p->SelectRow(4);
        p->ReplaceOne();
        QCOMPARE(Statuses(p->Results()), (QStringList{"Replaced", "", "", "", "Replaced", ""}));
        RedoInLadder(p);  // nothing to redo: the marks stay
        QCOMPARE(Statuses(p->Results()), (QStringList{"Replaced", "", "", "", "Replaced", ""}));
        // The untouched one is walked to and replaced again.
        p->SelectRow(1);
        p->ReplaceOne();
        QCOMPARE(Statuses(p->Results()), (QStringList{"Replaced", "Replaced", "", "", "Replaced", ""}));
    }

    void focusTakesTheEditCommandsFromTheLadder()
    {
        Pane p;
        p.f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.f.frame.get()));
        p.f->Dock(PaneId::Ladder)->show();
        p.view->setFocus();
        korvex::UiNotify(korvex::NotifyCode::LadderCommandFocus, 1);
        QCOMPARE(p.view->CommandFocus(), 1);
        QVERIFY(p.f->UpdateCommand(cmd::Id(cmd::Undo)).enabled);
        p->FindEdit()->setFocus();
        QTRY_COMPARE(p.view->CommandFocus(), 0);
        // Undo is no longer the ladder's while the find pane has the focus.
        QVERIFY(!p.f->UpdateCommand(cmd::Id(cmd::Undo)).enabled);
    }

    void onlineReplaceReachesThePlc()
    {
        const std::string example = korvex::ExecutableDir() + "/examples/conveyor.fpp";
        if (!QFile::exists(QString::fromStdString(example)))
            QSKIP("the example project is not built");
        Frame f;
        f->show();
        korvex::test::ServicesScope services;
        services->passwords = {u"", u"", u""};  // the PLC keeps its default password
        QVERIFY(korvex::OpenProject(korvex::FromUtf8(example)));
        korvex::UiNotify(korvex::NotifyCode::ProjectReplaced);
        CFormFindAndReplaceCtrl* c = static_cast<CFormFindAndReplaceFrm*>(f->Form(PaneId::Find))->Control();

        korvex::sim::SimOptions options;
        options.program = korvex::Project().ladderCode;
        korvex::sim::PlcSimulator plc(options);
        korvex::LinkSettings& s = korvex::Settings();
        s.device = plc.Start();
        s.timeUpdateUi = 50;
        QVERIFY(GoOnlineAndWait());
        QTRY_VERIFY_WITH_TIMEOUT(!c->ReplaceAllButton()->isEnabled(), 5000);  // the online words arrived

        // The seal-in contact 00001 becomes 00009, one use at a time.
        c->FindEdit()->setText(QStringLiteral("00001"));
        c->ReplaceEdit()->setText(QStringLiteral("00009"));
        QVERIFY(c->Results()->RowCount() > 0);
        QVERIFY(c->ReplaceButton()->isEnabled());
        QVERIFY(!c->ReplaceAllButton()->isEnabled());
        c->SelectRow(0);
        QTest::mouseClick(c->ReplaceButton(), Qt::LeftButton);
        QCOMPARE(c->Results()->Text(0, 1), QStringLiteral("Replaced"));
        const std::vector<uint16_t> code = korvex::Project().ladderCode;
        QVERIFY(code != options.program);
        // The change goes out on a link thread of its own; the UI thread keeps serving
        // the link's notifications meanwhile, so it must not block on it.
        QTRY_VERIFY2_WITH_TIMEOUT(OutputLines(*f.frame).join('\n').contains("Update Changes To PLC OK."), qPrintable(OutputLines(*f.frame).join('\n')), 15000);

        QVERIFY(GoOfflineAndWait());

        // Read back over the link into a new project: the PLC holds the replaced program.
        QVERIFY(korvex::NewProject());
        services->answers = {korvex::mb::IdNo};  // "Upload OK, Keep Online?"
        services->passwords = {u""};
        QVERIFY(korvex::StartUpload());
        QTRY_VERIFY_WITH_TIMEOUT(korvex::IsLinkIdle() && korvex::RunningLinkThreads() == 0, 30000);
        korvex::JoinLinkThreads();
        QCOMPARE(korvex::Project().ladderCode, code);
        plc.Stop();
    }
};

KORVEX_UI_TEST(FindPaneTest, "find_pane_test")
#include "find_pane_test.moc"
