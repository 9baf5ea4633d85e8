// The ladder view's edit dialogs: element, function and network comment.

#include <QCheckBox>
#include <QComboBox>
#include <QAbstractItemView>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <mutex>

#include "core/common/language.h"
#include "core/ladder/function_catalogue.h"
#include "core/project/project_data.h"
#include "core/session/startup.h"
#include "support/test_support.h"
#include "support/ui_test_main.h"
#include "ui/panes/ladder/ladder_dialog_support.h"
#include "ui/panes/ladder/ladder_edit_comment_dlg.h"
#include "ui/panes/ladder/ladder_edit_element_dlg.h"
#include "ui/panes/ladder/ladder_edit_function_dlg.h"
#include "ui_fixture.h"

using Comments = std::map<std::u16string, korvex::ReferenceComment>;
using Lines = std::vector<std::u16string>;
Q_DECLARE_METATYPE(Comments)
Q_DECLARE_METATYPE(Lines)

namespace {

// Dialogs give each control an object name equal to its numeric id, so controls are looked up by
// that number. A missing control ends the whole run with qFatal at once, instead of returning null
// and crashing later in a less obvious place. The default type QWidget is enough for the focus and
// visibility checks.
template <class T = QWidget>
T* Child(const QWidget* dlg, int id)
{
    T* w = dlg->findChild<T*>(QString::number(id));
    if (!w)
        qFatal("control %d missing", id);
    return w;
}

// The OK and Cancel buttons are found by the object names "1" and "2". Unlike Child, these helpers
// return null when the button is absent.
QPushButton* Ok(const QWidget* dlg) { return dlg->findChild<QPushButton*>(QStringLiteral("1")); }
QPushButton* Cancel(const QWidget* dlg) { return dlg->findChild<QPushButton*>(QStringLiteral("2")); }

// Reads the Active group's Text role. These tests expect (128, 128, 0) for a valid reference or
// parameter and (128, 32, 32) for an invalid one.
QColor TextColour(const QWidget* w) { return w->palette().color(QPalette::Active, QPalette::Text); }

// Runs `step` on the next modal dialog of type D once it is shown. A step
// that stopped at a failed check leaves the dialog open: it is closed then.
template <class D>
void OnNextDialog(std::function<void(D*)> step)
{
    // The timer has no parent and lives on the heap because the modal exec that shows the dialog
    // starts only after this function returns. It deletes itself with deleteLater once it has
    // found its dialog.
    auto* timer = new QTimer;
    timer->setInterval(10);
    // Fires every 10 ms. While no modal widget of type D is visible, each tick returns and the
    // next tick tries again, so a dialog of another type is left alone.
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        auto* dlg = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible())
            return;
        // The timer stops before step runs, because a step that calls qWait spins the event loop.
        // Without the stop, the lambda could fire again for the same dialog.
        timer->stop();
        timer->deleteLater();
        step(dlg);
        // Rejecting lets the caller's modal exec return, so a failed step cannot leave the test
        // waiting forever.
        if (dlg->isVisible())
            dlg->reject();
    });
    timer->start();
}

// Shows a dialog and makes it the active window, so that focus moves as a
// person would see it.
void ShowActive(QWidget* dlg)
{
    dlg->show();
    dlg->activateWindow();
    // QApplication::focusWidget and the focus-out handling used below follow the active window, so
    // the tests that compare focus need the dialog activated first.
    QVERIFY(QTest::qWaitForWindowActive(dlg));
}

void SetComments(const Comments& comments)
{
    // Holds the project's data lock only for the assignment of the whole comment map.
    std::lock_guard lock(korvex::DataLock());
    korvex::Project().referenceComments = comments;
}

Comments CurrentComments()
{
    std::lock_guard lock(korvex::DataLock());
    // Returns a copy taken under the lock, so callers compare it after the lock is released.
    return korvex::Project().referenceComments;
}

int CommentNotifications(const korvex::test::NotifyRecorder& r)
{
    // Only DialogCommentChanged notifications are counted. The tests can then expect exactly one
    // per real change of the comment map and zero when nothing changed, whatever other
    // notifications are sent.
    return int(std::count_if(r.seen.begin(), r.seen.end(),
                             [](const auto& n) { return n.code == korvex::NotifyCode::DialogCommentChanged; }));
}

void LoadCatalogue(int language)
{
    // The language is set before loading because it also picks the folder: Config.Chs for Chinese,
    // otherwise Config.Enu. The FindFunction(1) check shows that the file loaded, since most
    // function tests open code 1.
    korvex::SetLanguage(language);
    const char* folder = language == korvex::LanguageChinese ? "/Config.Chs" : "/Config.Enu";
    korvex::LoadFunctionCatalogueFrom(korvex::test::BuiltDataDir() + folder + "/Function.ini");
    QVERIFY(korvex::FindFunction(1));
}

}  // namespace

class EditDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Settings are isolated once for the run, and the English catalogue is loaded before any
        // test.
        uitest::IsolateSettings();
        LoadCatalogue(korvex::LanguageEnglish);
    }
    void init()
    {
        // Each test starts from a fresh project with an empty comment map, so comments set by one
        // test never reach the next.
        korvex::ResetToNewProject();
        SetComments({});
    }

    // --- element dialog ------------------------------------------------------

    void elementListPositions_data()
    {
        // Each row ties a list position to an element kind and its English name. The list order is
        // not the numeric kind order: for example Coil, kind 7, sits at position 2, and Up Pulse
        // Coil, kind 3, sits at position 5.
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("open contact") << 0 << 1 << "Open Contact";
        QTest::newRow("close contact") << 1 << 2 << "Close Contact";
        QTest::newRow("coil") << 2 << 7 << "Coil";
        QTest::newRow("set coil") << 3 << 5 << "Set Coil";
        QTest::newRow("reset coil") << 4 << 6 << "Reset Coil";
        QTest::newRow("up pulse coil") << 5 << 3 << "Up Pulse Coil";
        QTest::newRow("down pulse coil") << 6 << 4 << "Down Pulse Coil";
    }
    void elementListPositions()
    {
        QFETCH(int, position);
        QFETCH(int, kind);
        QFETCH(QString, name);
        // PositionOfKind and KindOfPosition are checked as inverses on every row, and a dialog
        // opened on a kind selects that position in the 7-entry list.
        QCOMPARE(CLadderCodeEditElementDlg::PositionOfKind(kind), position);
        QCOMPARE(CLadderCodeEditElementDlg::KindOfPosition(position), kind);
        CLadderCodeEditElementDlg dlg(kind, u"", nullptr);
        auto* list = Child<QComboBox>(&dlg, 11040);
        QCOMPARE(list->count(), 7);
        QCOMPARE(list->currentIndex(), position);
        QCOMPARE(list->currentText(), name);
        QCOMPARE(dlg.Kind(), kind);
        // Every kind has its own 16 x 16 picture.
        const QImage picture = list->itemIcon(position).pixmap(16, 16).toImage();
        QCOMPARE(picture.size(), QSize(16, 16));
        // The icons are compared pixel by pixel, so any two kinds sharing one picture would fail
        // here.
        for (int other = 0; other < 7; ++other)
            if (other != position)
                QVERIFY(list->itemIcon(other).pixmap(16, 16).toImage() != picture);
    }

    void kindsOutsideTheListAreRefusedUnshown()
    {
        // Kinds outside 1 to 7 map to position -1, and positions outside 0 to 6 map to kind 0.
        for (int kind : {0, 8, 9, 32, -1})
            QCOMPARE(CLadderCodeEditElementDlg::PositionOfKind(kind), -1);
        for (int position : {-1, 7})
            QCOMPARE(CLadderCodeEditElementDlg::KindOfPosition(position), 0);

        // Anything shown would be closed and counted here.
        int shown = 0;
        // The static_cast assumes any modal widget is a QDialog. The count stays at zero only if
        // the helpers refuse these codes before showing a dialog.
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                ++shown;
                static_cast<QDialog*>(w)->reject();
            }
        });
        watch.start(5);
        // For each refused kind, EditElementDialog returns false and leaves the kind and reference
        // exactly as passed.
        for (int kind : {0, 8, 9, 32}) {
            int k = kind;
            std::u16string reference = u"00001";
            QVERIFY(!EditElementDialog(nullptr, k, reference));
            QCOMPARE(k, kind);
            QCOMPARE(reference, std::u16string(u"00001"));
        }
        // These function codes are refused the same way: pulse stays true and the parameter list
        // is untouched.
        for (int code : {0, 5, 99, 255, 300, -1}) {
            int c = code;
            bool pulse = true;
            Lines params{u"40001"};
            QVERIFY(!EditFunctionDialog(nullptr, c, pulse, params));
            QCOMPARE(c, code);
            QVERIFY(pulse);
            QCOMPARE(params, Lines{u"40001"});
        }
        // Waiting lets the 5 ms watch timer fire several times, so a dialog that appeared late
        // would still be counted.
        QTest::qWait(20);
        QCOMPARE(shown, 0);
    }

    void elementReferenceValidity_data()
    {
        // The rows show the rules for a reference. Contacts accept inputs (1xxxx) and coils
        // (0xxxx). Coil kinds accept only coils. No kind accepts 3xxxx or 4xxxx. Coil numbers run
        // from 1 to 09984, so 00000 and 09985 are refused. A short text such as "01" is valid and
        // counts as coil 1.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<bool>("valid");
        QTest::newRow("contact on input") << 1 << "10001" << true;
        QTest::newRow("close contact on coil") << 2 << "00017" << true;
        QTest::newRow("contact, short coil text") << 1 << "01" << true;
        QTest::newRow("coil on input") << 7 << "10001" << false;
        QTest::newRow("set coil on coil") << 5 << "00001" << true;
        QTest::newRow("up pulse on register") << 3 << "40001" << false;
        QTest::newRow("contact on register") << 1 << "30001" << false;
        QTest::newRow("coil past the configured count") << 7 << "09985" << false;
        QTest::newRow("last configured coil") << 4 << "09984" << true;
        QTest::newRow("coil zero") << 6 << "00000" << false;
        QTest::newRow("digit only") << 7 << "0" << false;
        QTest::newRow("empty") << 1 << "" << false;
    }
    void elementReferenceValidity()
    {
        QFETCH(int, kind);
        QFETCH(QString, reference);
        QFETCH(bool, valid);
        CLadderCodeEditElementDlg dlg(kind, reference.toStdU16String(), nullptr);
        auto* edit = Child<QLineEdit>(&dlg, 11041);
        QCOMPARE(dlg.ReferenceValid(), valid);
        // The text colour follows validity. The field is also always bold at 11 pixels and holds
        // at most five characters.
        QCOMPARE(TextColour(edit), valid ? QColor(128, 128, 0) : QColor(128, 32, 32));
        QVERIFY(edit->font().bold());
        QCOMPARE(edit->font().pixelSize(), 11);
        QCOMPARE(edit->maxLength(), 5);
    }

    // Edge case: a coil opened on an input shows it in dark red and stays
    // open on OK until a coil reference is typed.
    void coilOnInputWaitsForACoilReference()
    {
        // A comment for 00002 is set up first, so the comment field fills in as soon as the typed
        // reference becomes a valid coil.
        SetComments({{u"00002", {u"Pump", u""}}});
        int kind = 7;
        std::u16string reference = u"10001";
        bool closedEarly = false;
        OnNextDialog<CLadderCodeEditElementDlg>([&](CLadderCodeEditElementDlg* dlg) {
            auto* edit = Child<QLineEdit>(dlg, 11041);
            QCOMPARE(edit->text(), QStringLiteral("10001"));
            QCOMPARE(TextColour(edit), QColor(128, 32, 32));
            QCOMPARE(Child<QLineEdit>(dlg, 11042)->text(), QString());
            // OK is clicked while the reference is still invalid. The wait gives the dialog time
            // to close if it were going to. closedEarly is checked after exec returns, because a
            // failed QCOMPARE here would only leave the lambda.
            Ok(dlg)->click();
            QTest::qWait(20);
            closedEarly = !dlg->isVisible();
            // Selecting all makes the typed digits replace "10001" instead of being added to it.
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("00002"));
            QCOMPARE(TextColour(edit), QColor(128, 128, 0));
            QCOMPARE(Child<QLineEdit>(dlg, 11042)->text(), QStringLiteral("Pump"));
            Ok(dlg)->click();
        });
        // The comment map stays as it was because the comment field shows "Pump" from the map and
        // is never edited, so accepting stores the same text.
        QVERIFY(EditElementDialog(nullptr, kind, reference));
        QVERIFY(!closedEarly);
        QCOMPARE(kind, 7);
        QCOMPARE(reference, std::u16string(u"00002"));
        QCOMPARE(CurrentComments(), (Comments{{u"00002", {u"Pump", u""}}}));
    }

    void invalidOkMovesTheFocusOn()
    {
        // A coil on register 30001 is invalid. Calling accept() directly is refused too: the
        // dialog stays visible and focus moves to the comment field 11042.
        CLadderCodeEditElementDlg dlg(7, u"30001", nullptr);
        ShowActive(&dlg);
        auto* edit = Child<QLineEdit>(&dlg, 11041);
        edit->setFocus();
        QVERIFY(edit->hasFocus());
        dlg.accept();
        QVERIFY(dlg.isVisible());
        QCOMPARE(QApplication::focusWidget(), Child<QWidget>(&dlg, 11042));
    }

    // Edge case among them: "S" on a new element chooses Set Coil and types nothing.
    void kindLettersChooseTheKind_data()
    {
        // Letters pick kinds without regard to case (a 1, b 2, u 3, d 4, s 5, r 6, o 7) and are
        // not put into the text. A change of kind re-checks the existing reference: 10001 becomes
        // invalid for a coil and valid again for a close contact. Other letters, such as h, are
        // typed as text. With "0s1", the 0 and 1 give "01", and the s switches to Set Coil, where
        // "01" is valid.
        QTest::addColumn<int>("startKind");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("S on a new element") << 1 << "" << "S" << 5 << "" << false;
        QTest::newRow("a") << 7 << "" << "a" << 1 << "" << false;
        QTest::newRow("B") << 1 << "" << "B" << 2 << "" << false;
        QTest::newRow("o") << 1 << "" << "o" << 7 << "" << false;
        QTest::newRow("r") << 1 << "" << "r" << 6 << "" << false;
        QTest::newRow("U") << 1 << "" << "U" << 3 << "" << false;
        QTest::newRow("d") << 1 << "" << "d" << 4 << "" << false;
        QTest::newRow("letters between digits") << 1 << "" << "0s1" << 5 << "01" << true;
        QTest::newRow("input becomes invalid for a coil") << 1 << "10001" << "O" << 7 << "10001" << false;
        QTest::newRow("input valid again for a contact") << 7 << "10001" << "b" << 2 << "10001" << true;
        QTest::newRow("other letters are typed") << 1 << "" << "h" << 1 << "h" << false;
    }
    void kindLettersChooseTheKind()
    {
        QFETCH(int, startKind);
        QFETCH(QString, reference);
        QFETCH(QString, typed);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        CLadderCodeEditElementDlg dlg(startKind, reference.toStdU16String(), nullptr);
        auto* edit = Child<QLineEdit>(&dlg, 11041);
        // The cursor moves to the end with no selection, so the typed keys follow the starting
        // reference.
        edit->end(false);
        QTest::keyClicks(edit, typed);
        QCOMPARE(dlg.Kind(), kind);
        QCOMPARE(Child<QComboBox>(&dlg, 11040)->currentIndex(), CLadderCodeEditElementDlg::PositionOfKind(kind));
        QCOMPARE(edit->text(), text);
        QCOMPARE(dlg.ReferenceValid(), valid);
        QCOMPARE(TextColour(edit), valid ? QColor(128, 128, 0) : QColor(128, 32, 32));
    }

    void shortcutsStillWorkInTheReferenceField()
    {
        CLadderCodeEditElementDlg dlg(1, u"00001", nullptr);
        auto* edit = Child<QLineEdit>(&dlg, 11041);
        edit->deselect();
        // Ctrl+A must reach select-all and must not be taken as the letter that picks Open
        // Contact.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(edit->selectedText(), QStringLiteral("00001"));
        QCOMPARE(dlg.Kind(), 1);
    }

    void canonicalReferenceWhenTheFocusLeaves_data()
    {
        // When focus leaves, text that parses is rewritten in five-digit form, even if the kind
        // refuses it. The first digit is the area and the rest is the number: "12" becomes 10002,
        // and "4001" becomes 40001 though a contact cannot use it. Text that does not parse, or is
        // out of range, stays as typed.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short coil") << "017" << "00017";
        QTest::newRow("short input") << "12" << "10002";
        QTest::newRow("register parses, stays invalid") << "4001" << "40001";
        QTest::newRow("already canonical") << "00005" << "00005";
        QTest::newRow("does not parse") << "0x1" << "0x1";
        QTest::newRow("out of range") << "09999" << "09999";
    }
    void canonicalReferenceWhenTheFocusLeaves()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        CLadderCodeEditElementDlg dlg(1, u"", nullptr);
        ShowActive(&dlg);
        auto* edit = Child<QLineEdit>(&dlg, 11041);
        edit->setFocus();
        QTest::keyClicks(edit, typed);
        // Until focus leaves, the field holds exactly the keys typed.
        QCOMPARE(edit->text(), typed);
        Child<QWidget>(&dlg, 11042)->setFocus();
        QCOMPARE(edit->text(), shown);
    }

    void elementShowsTheCommentOfAValidReference()
    {
        // The comment field shows the first member of the entry for the current reference, but
        // only while that reference is valid for the kind. It draws that text in (0, 128, 128) on
        // a (235, 235, 230) background.
        SetComments({{u"00001", {u"Start", u"Start button"}}, {u"10001", {u"Door", u""}}});
        CLadderCodeEditElementDlg dlg(1, u"00001", nullptr);
        auto* edit = Child<QLineEdit>(&dlg, 11041);
        auto* comment = Child<QLineEdit>(&dlg, 11042);
        QCOMPARE(comment->text(), QStringLiteral("Start"));
        QCOMPARE(TextColour(comment), QColor(0, 128, 128));
        QCOMPARE(comment->palette().color(QPalette::Active, QPalette::Base), QColor(235, 235, 230));
        // setText triggers the same update as typing: "1001" is read as input 10001, so Door's
        // comment appears.
        edit->setText(QStringLiteral("1001"));  // parses to 10001
        QCOMPARE(comment->text(), QStringLiteral("Door"));
        // Position 2 is Coil.
        Child<QComboBox>(&dlg, 11040)->setCurrentIndex(2);  // a coil cannot read an input
        QCOMPARE(comment->text(), QString());
        edit->setText(QStringLiteral("01"));
        // "01" is coil 1 for a coil, so Start comes back.
        QCOMPARE(comment->text(), QStringLiteral("Start"));
        // What was typed stays while the reference stays the same.
        comment->setText(QStringLiteral("Typed"));
        // Position 3 is Set Coil. Reference 00001 stays valid and unchanged, so the typed text is
        // not replaced from the map.
        Child<QComboBox>(&dlg, 11040)->setCurrentIndex(3);
        QCOMPARE(comment->text(), QStringLiteral("Typed"));
    }

    // Edge case among them: emptying a comment with a description removes both.
    void storingTheTypedComment_data()
    {
        // The rows give the map after OK. Typed text is stored exactly as written, spaces
        // included. Replacing the first member keeps the description. Emptying the field removes
        // the whole entry, but an entry with only a description and no text is left alone. The
        // notification count is 1 only when the map really changes.
        QTest::addColumn<Comments>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Comments>("after");
        QTest::addColumn<int>("notifications");
        const Comments none;
        QTest::newRow("new entry") << none << "Motor on" << Comments{{u"00017", {u"Motor on", u""}}} << 1;
        QTest::newRow("kept as written") << none << "  two  spaces " << Comments{{u"00017", {u"  two  spaces ", u""}}}
                                         << 1;
        QTest::newRow("replaced, description kept")
            << Comments{{u"00017", {u"Old", u"Desc"}}} << "New" << Comments{{u"00017", {u"New", u"Desc"}}} << 1;
        QTest::newRow("unchanged") << Comments{{u"00017", {u"Same", u"Desc"}}} << "Same"
                                   << Comments{{u"00017", {u"Same", u"Desc"}}} << 0;
        QTest::newRow("emptied removes description too")
            << Comments{{u"00017", {u"Motor", u"Long text"}}, {u"00018", {u"Other", u""}}} << ""
            << Comments{{u"00018", {u"Other", u""}}} << 1;
        QTest::newRow("empty beside a description only")
            << Comments{{u"00017", {u"", u"Desc only"}}} << "" << Comments{{u"00017", {u"", u"Desc only"}}} << 0;
        QTest::newRow("empty without entry") << none << "" << none << 0;
    }
    void storingTheTypedComment()
    {
        QFETCH(Comments, before);
        QFETCH(QString, typed);
        QFETCH(Comments, after);
        QFETCH(int, notifications);
        // Through the element dialog and through a function parameter alike.
        for (bool function : {false, true}) {
            SetComments(before);
            // A new recorder is made on each pass, so each pass counts its own notifications.
            korvex::test::NotifyRecorder recorder;
            std::unique_ptr<QDialog> dlg;
            if (function) {
                auto* f = new CLadderEditFunctionDlg(24, false, {u"00017", u"40001"}, nullptr);  // MOV
                dlg.reset(f);
                Child<QLineEdit>(f, 11049)->setText(typed);
            } else {
                dlg = std::make_unique<CLadderCodeEditElementDlg>(2, u"017", nullptr);
                Child<QLineEdit>(dlg.get(), 11042)->setText(typed);
            }
            // accept() is called with no exec, and the result must still be Accepted, because the
            // reference or parameters are valid.
            dlg->accept();
            QCOMPARE(dlg->result(), int(QDialog::Accepted));
            QCOMPARE(CurrentComments(), after);
            QCOMPARE(CommentNotifications(recorder), notifications);
        }
    }

    void cancelChangesNothing()
    {
        // All three dialogs are edited and then dismissed, by Escape or by Cancel. After each one,
        // the outputs and the comment map must be unchanged, with no notification sent.
        const Comments before{{u"00001", {u"Start", u"Start button"}}, {u"40001", {u"Count", u""}}};
        SetComments(before);
        korvex::test::NotifyRecorder recorder;

        int kind = 1;
        std::u16string reference = u"00001";
        OnNextDialog<CLadderCodeEditElementDlg>([](CLadderCodeEditElementDlg* dlg) {
            // The "s" would switch the kind to Set Coil, and emptying the comment would delete the
            // 00001 entry if it were stored.
            QTest::keyClicks(Child<QLineEdit>(dlg, 11041), QStringLiteral("s"));
            Child<QLineEdit>(dlg, 11042)->setText(QString());
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        QVERIFY(!EditElementDialog(nullptr, kind, reference));
        QCOMPARE(kind, 1);
        QCOMPARE(reference, std::u16string(u"00001"));

        int code = 1;
        bool pulse = false;
        Lines params{u"40001", u"40002"};
        OnNextDialog<CLadderEditFunctionDlg>([](CLadderEditFunctionDlg* dlg) {
            Child<QCheckBox>(dlg, 11045)->setChecked(true);
            Child<QLineEdit>(dlg, 11049)->setText(QStringLiteral("Changed"));
            // Picking group index 2 replaces the function list and so changes the chosen function
            // before Cancel.
            Child<QComboBox>(dlg, 11043)->setCurrentIndex(2);
            Cancel(dlg)->click();
        });
        QVERIFY(!EditFunctionDialog(nullptr, code, pulse, params));
        QCOMPARE(code, 1);
        QVERIFY(!pulse);
        QCOMPARE(params, (Lines{u"40001", u"40002"}));

        Lines lines{u"first"};
        OnNextDialog<CLadderCodeEditCommentDlg>([](CLadderCodeEditCommentDlg* dlg) {
            QTest::keyClicks(Child<QPlainTextEdit>(dlg, 11039), QStringLiteral("more"));
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        QVERIFY(!EditCommentDialog(nullptr, lines));
        QCOMPARE(lines, Lines{u"first"});

        QCOMPARE(CurrentComments(), before);
        QCOMPARE(CommentNotifications(recorder), 0);
    }

    // --- function dialog -----------------------------------------------------

    void functionOpensOnTheGivenFunction()
    {
        SetComments({{u"40002", {u"Elapsed", u""}}});
        // SUB opens with pulse on and only two parameters given, so the third field is empty. The
        // group list shows Arithmetic, and its function list has six entries.
        CLadderEditFunctionDlg dlg(17, true, {u"40001", u"#5"}, nullptr);  // SUB
        QCOMPARE(Child<QComboBox>(&dlg, 11043)->currentText(), QStringLiteral("Arithmetic"));
        auto* functions = Child<QComboBox>(&dlg, 11044);
        QCOMPARE(functions->count(), 6);
        QCOMPARE(functions->currentText(), QStringLiteral("SUB"));
        // Label 11055 shows the catalogue description of the chosen function, and 11052 shows its
        // first node's label in (0, 0, 127).
        QCOMPARE(Child<QLabel>(&dlg, 11055)->text(), QString::fromStdU16String(korvex::FindFunction(17)->description));
        auto* pulse = Child<QCheckBox>(&dlg, 11045);
        QVERIFY(pulse->isChecked());
        QVERIFY(pulse->isEnabled());
        QCOMPARE(pulse->text(), QStringLiteral("&Pulse(Alt+P)"));
        QCOMPARE(Child<QLineEdit>(&dlg, 11046)->text(), QStringLiteral("40001"));
        QCOMPARE(Child<QLineEdit>(&dlg, 11047)->text(), QStringLiteral("#5"));
        QCOMPARE(Child<QLineEdit>(&dlg, 11048)->text(), QString());
        QVERIFY(dlg.ParameterValid(0));
        // The empty third parameter is invalid, while the filled first one is valid.
        QVERIFY(!dlg.ParameterValid(2));
        auto* label = Child<QLabel>(&dlg, 11052);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 127));
        QCOMPARE(label->text(), QString::fromStdU16String(korvex::FindFunction(17)->nodes[0].label));
        // Typing the third parameter shows its comment.
        QTest::keyClicks(Child<QLineEdit>(&dlg, 11048), QStringLiteral("40002"));
        QVERIFY(dlg.ParameterValid(2));
        QCOMPARE(TextColour(Child<QLineEdit>(&dlg, 11048)), QColor(128, 128, 0));
        QCOMPARE(Child<QLineEdit>(&dlg, 11051)->text(), QStringLiteral("Elapsed"));
    }

    // Edge case among them: two parameters hide the third row.
    void rowsFollowTheChosenFunction_data()
    {
        // rows is how many parameter rows are visible, and nodes is the size of Parameters(). CTUD
        // has three nodes, but its third takes no value, so only two rows show and the third
        // parameter comes back empty.
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("function");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("nodes");
        QTest::newRow("three") << "Timers" << "TP" << 3 << 3;
        QTest::newRow("two") << "Counters" << "CTU" << 2 << 2;
        QTest::newRow("third node takes no value") << "Counters" << "CTUD" << 2 << 3;
        QTest::newRow("one") << "Arithmetic" << "INC" << 1 << 1;
        QTest::newRow("bits") << "Bit And Word Logic" << "BSET" << 2 << 2;
    }
    void rowsFollowTheChosenFunction()
    {
        QFETCH(QString, group);
        QFETCH(QString, function);
        QFETCH(int, rows);
        QFETCH(int, nodes);
        // Opens on TON with three parameters, so the checks show which rows stay visible after
        // switching.
        CLadderEditFunctionDlg dlg(1, false, {u"40001", u"40002", u"#1"}, nullptr);
        ShowActive(&dlg);
        auto* groups = Child<QComboBox>(&dlg, 11043);
        groups->setCurrentIndex(groups->findText(group));
        auto* functions = Child<QComboBox>(&dlg, 11044);
        functions->setCurrentIndex(functions->findText(function));
        QCOMPARE(QString::fromStdU16String(dlg.Chosen()->name), function);
        // Row i uses label 11052+i, parameter 11046+i and comment 11049+i.
        for (int i = 0; i < 3; ++i) {
            const bool shown = i < rows;
            QCOMPARE(Child<QWidget>(&dlg, 11052 + i)->isVisible(), shown);
            QCOMPARE(Child<QWidget>(&dlg, 11046 + i)->isVisible(), shown);
            QCOMPARE(Child<QWidget>(&dlg, 11049 + i)->isVisible(), shown);
            if (!shown)
                QVERIFY(dlg.ParameterValid(i));
        }
        QCOMPARE(dlg.Parameters().size(), size_t(nodes));
        // Nodes beyond the visible rows are returned as empty strings.
        for (size_t i = size_t(rows); i < size_t(nodes); ++i)
            QCOMPARE(dlg.Parameters()[i], std::u16string());
    }

    // Edge case among them: the exact name of another group's function switches the group.
    void typedFunctionNames_data()
    {
        // Text typed into the editable function box chooses a function only when it matches a name
        // exactly, case included. The match can also switch the group. Otherwise the group stays
        // at Timers, the group of TON, and nothing is chosen.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("code");  // -1: no function chosen
        QTest::newRow("other group") << "ADD" << "Arithmetic" << 16;
        QTest::newRow("same group") << "TOF" << "Timers" << 2;
        QTest::newRow("last group") << "MWR" << "Module Access" << 73;
        QTest::newRow("part of a name") << "AD" << "Timers" << -1;
        QTest::newRow("other case") << "add" << "Timers" << -1;
        QTest::newRow("unknown") << "XYZ" << "Timers" << -1;
    }
    void typedFunctionNames()
    {
        QFETCH(QString, typed);
        QFETCH(QString, group);
        QFETCH(int, code);
        CLadderEditFunctionDlg dlg(1, false, {}, nullptr);
        auto* functions = Child<QComboBox>(&dlg, 11044);
        functions->lineEdit()->selectAll();
        QTest::keyClicks(functions->lineEdit(), typed);
        QCOMPARE(Child<QComboBox>(&dlg, 11043)->currentText(), group);
        QCOMPARE(functions->currentText(), typed);
        QCOMPARE(dlg.Chosen() ? dlg.Chosen()->code : -1, code);
        // Pulse is enabled only while a function is chosen, and the description is empty when none
        // is.
        QCOMPARE(Child<QCheckBox>(&dlg, 11045)->isEnabled(), code >= 0);
        if (code < 0) {
            QCOMPARE(Child<QLabel>(&dlg, 11055)->text(), QString());
            dlg.accept();  // nothing to return yet
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
        }
    }

    void choosingAGroupListsItsFunctions()
    {
        CLadderEditFunctionDlg dlg(1, false, {}, nullptr);
        auto* groups = Child<QComboBox>(&dlg, 11043);
        // There is one group entry for each catalogue group.
        QCOMPARE(groups->count(), int(korvex::FunctionGroups().size()));
        groups->setCurrentIndex(groups->findText(QStringLiteral("Comparisons")));
        auto* functions = Child<QComboBox>(&dlg, 11044);
        QStringList names;
        for (int i = 0; i < functions->count(); ++i)
            names << functions->itemText(i);
        // Choosing Comparisons lists its five functions in catalogue order and selects the first
        // one, CMP, whose code is 32.
        QCOMPARE(names, (QStringList{"CMP", "EQ", "GT", "LT", "LIM"}));
        QCOMPARE(dlg.Chosen()->code, 32);
    }

    void allowedValuesFollowTheFocus()
    {
        CLadderEditFunctionDlg dlg(1, false, {}, nullptr);  // TON: 34D, 4, A
        ShowActive(&dlg);
        auto* allowed = Child<QLabel>(&dlg, 11056);
        // Label 11056 shows the values allowed for the focused parameter. Moving focus to a
        // comment field (11049) empties it.
        const std::pair<int, const char*> cases[] = {
            {11046, "3xxxx,4xxxx,#0-9999,#0-270FH"}, {11047, "4xxxx"}, {11048, "#0-3,#0-0003H"}};
        for (auto [id, text] : cases) {
            Child<QWidget>(&dlg, id)->setFocus();
            QCOMPARE(allowed->text(), QString::fromLatin1(text));
        }
        Child<QWidget>(&dlg, 11049)->setFocus();
        QCOMPARE(allowed->text(), QString());
    }

    void canonicalParameterWhenTheFocusLeaves_data()
    {
        // For MOV's first node: short registers are padded ("4001" becomes 40001). Hex constants
        // are upper-cased and padded to four digits ("#ffH" becomes "#00FFH"). Decimal constants
        // lose leading zeros. Coils and P numbers are rewritten but stay invalid. Text with a B
        // suffix, or text that does not parse, is left as typed.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("valid");  // for the first node of MOV: 0134E
        QTest::newRow("short register") << "4001" << "40001" << true;
        QTest::newRow("hex constant") << "#ffH" << "#00FFH" << true;
        QTest::newRow("decimal constant") << "#0100" << "#100" << true;
        QTest::newRow("coil not on a word") << "02" << "00002" << false;
        QTest::newRow("P number") << "P3" << "P0003" << false;
        QTest::newRow("binary refused") << "#1B" << "#1B" << false;
        QTest::newRow("no parse") << "abc" << "abc" << false;
    }
    void canonicalParameterWhenTheFocusLeaves()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, valid);
        CLadderEditFunctionDlg dlg(24, false, {}, nullptr);
        ShowActive(&dlg);
        auto* param = Child<QLineEdit>(&dlg, 11046);
        param->setFocus();
        QTest::keyClicks(param, typed);
        Child<QWidget>(&dlg, 11049)->setFocus();
        QCOMPARE(param->text(), shown);
        QCOMPARE(dlg.ParameterValid(0), valid);
        QCOMPARE(TextColour(param), valid ? QColor(128, 128, 0) : QColor(128, 32, 32));
    }

    void functionOkWaitsForValidParameters()
    {
        // The entry for 40010 has a description, and the starting parameters include a fourth
        // "stray" value beyond TON's nodes.
        SetComments({{u"40010", {u"Total", u"Sum of both"}}});
        korvex::test::NotifyRecorder recorder;
        int code = 1;
        bool pulse = false;
        Lines params{u"00001", u"40010", u"#1", u"stray"};
        bool closedEarly = false;
        OnNextDialog<CLadderEditFunctionDlg>([&](CLadderEditFunctionDlg* dlg) {
            auto* first = Child<QLineEdit>(dlg, 11046);
            QVERIFY(!dlg->ParameterValid(0));  // a timer preset takes no coil
            first->setFocus();
            Ok(dlg)->click();
            QTest::qWait(20);
            closedEarly = !dlg->isVisible();
            QCOMPARE(QApplication::focusWidget(), Child<QWidget>(dlg, 11049));  // the row's comment is next
            // Move to CTU, which has two nodes, then fix the preset.
            auto* functions = Child<QComboBox>(dlg, 11044);
            functions->lineEdit()->selectAll();
            QTest::keyClicks(functions->lineEdit(), QStringLiteral("CTU"));
            // setText with no later loss of focus leaves "#0064H" unchanged in the result.
            first->setText(QStringLiteral("#0064H"));
            // 11050 is the comment of the second row, whose parameter is 40010. The new first
            // member is stored, the description is kept, and exactly one notification is sent.
            Child<QLineEdit>(dlg, 11050)->setText(QStringLiteral("Counted"));
            Child<QCheckBox>(dlg, 11045)->setChecked(true);
            Ok(dlg)->click();
        });
        QVERIFY(EditFunctionDialog(nullptr, code, pulse, params));
        QVERIFY(!closedEarly);
        QCOMPARE(code, 8);
        QVERIFY(pulse);
        // Only CTU's two nodes are returned: "#1" and "stray" are dropped.
        QCOMPARE(params, (Lines{u"#0064H", u"40010"}));
        QCOMPARE(CurrentComments(), (Comments{{u"40010", {u"Counted", u"Sum of both"}}}));
        QCOMPARE(CommentNotifications(recorder), 1);
    }

    // --- comment dialog ------------------------------------------------------

    void commentLines_data()
    {
        // shown is the editor's text, with lines joined by "\n". On OK the text is split back into
        // lines: empty lines inside are kept and empty lines at the end are dropped.
        QTest::addColumn<Lines>("before");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");  // at the end; "\n" is the Enter key
        QTest::addColumn<Lines>("after");
        QTest::newRow("unchanged") << Lines{u"first", u"second"} << "first\nsecond" << "" << Lines{u"first", u"second"};
        QTest::newRow("new line") << Lines{u"first"} << "first" << "\nnext" << Lines{u"first", u"next"};
        QTest::newRow("empty lines inside kept")
            << Lines{u"a", u"", u"b"} << "a\n\nb" << "\nc" << Lines{u"a", u"", u"b", u"c"};
        // An Enter after the last line adds no empty line.
        QTest::newRow("trailing Enter") << Lines{u"a", u"", u"b"} << "a\n\nb" << "\n" << Lines{u"a", u"", u"b"};
        QTest::newRow("two trailing Enters") << Lines{u"first"} << "first" << "\nnext\n\n" << Lines{u"first", u"next"};
        QTest::newRow("only an Enter") << Lines{} << "" << "\n" << Lines{};
        QTest::newRow("from nothing") << Lines{} << "" << "one\ntwo" << Lines{u"one", u"two"};
        QTest::newRow("spaces kept") << Lines{} << "" << " x  " << Lines{u" x  "};
    }
    void commentLines()
    {
        QFETCH(Lines, before);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(Lines, after);
        Lines lines = before;
        OnNextDialog<CLadderCodeEditCommentDlg>([&](CLadderCodeEditCommentDlg* dlg) {
            auto* edit = Child<QPlainTextEdit>(dlg, 11039);
            QCOMPARE(edit->toPlainText(), shown);
            // Text() returns the same content with each line break as "\r\n".
            QCOMPARE(dlg->Text(), QString(shown).replace("\n", "\r\n").toStdU16String());
            edit->moveCursor(QTextCursor::End);
            // Splitting on "\n" turns each break into a Return key press. For example,
            // "\nnext\n\n" gives the parts "", "next", "" and "", so the keys are Return, next,
            // Return, Return.
            const QStringList parts = typed.split('\n');
            for (int k = 0; k < parts.size(); ++k) {
                if (k > 0)
                    QTest::keyClick(edit, Qt::Key_Return);
                QTest::keyClicks(edit, parts[k]);
            }
            // Enter goes into the text; it never closes the dialog.
            QVERIFY(dlg->isVisible());
            Ok(dlg)->click();
        });
        QVERIFY(EditCommentDialog(nullptr, lines));
        QCOMPARE(lines, after);
    }

    // --- both languages and the look ------------------------------------------

    void chineseTexts()
    {
        // The inner block destroys all three dialogs before the catalogue is switched back.
        LoadCatalogue(korvex::LanguageChinese);
        {
            CLadderCodeEditElementDlg element(5, u"", nullptr);
            QCOMPARE(element.windowTitle(), QStringLiteral("编辑 - 元件"));
            auto* list = Child<QComboBox>(&element, 11040);
            QCOMPARE(list->itemText(0), QStringLiteral("常开触点"));
            QCOMPARE(list->currentText(), QStringLiteral("置位线圈"));
            QCOMPARE(Ok(&element)->text(), QStringLiteral("确定"));
            QCOMPARE(Cancel(&element)->text(), QStringLiteral("取消"));
            CLadderEditFunctionDlg function(1, false, {}, nullptr);
            QCOMPARE(function.windowTitle(), QStringLiteral("编辑 - 功能块"));
            QCOMPARE(Child<QCheckBox>(&function, 11045)->text(), QStringLiteral("脉冲(Alt+&P)"));
            QCOMPARE(Child<QComboBox>(&function, 11043)->currentText(), QStringLiteral("定时器"));
            QCOMPARE(Child<QLabel>(&function, 11052)->text(), QStringLiteral("预置值"));
            CLadderCodeEditCommentDlg comment(u"", nullptr);
            QCOMPARE(comment.windowTitle(), QStringLiteral("编辑 - 注释"));
            // No English label is left behind.
            for (QWidget* dlg : std::initializer_list<QWidget*>{&element, &function, &comment})
                for (QLabel* label : dlg->findChildren<QLabel*>())
                    for (QChar c : label->text())
                        QVERIFY2(!c.isLetter() || c.unicode() > 0x7F || label->objectName().startsWith("110"),
                                 qPrintable(label->text()));
        }
        // English is restored because the tests that follow look for English names.
        LoadCatalogue(korvex::LanguageEnglish);
    }

    void fieldsArePaintedInTheLadderColours()
    {
        // Sizing to sizeHint gives the grab a laid-out field. Emptying the comment leaves its
        // centre pixel showing only the background.
        CLadderCodeEditElementDlg dlg(1, u"00001", nullptr);
        dlg.resize(dlg.sizeHint());
        ShowActive(&dlg);
        auto* comment = Child<QLineEdit>(&dlg, 11042);
        comment->setText(QString());
        const QImage field = comment->grab().toImage();
        QCOMPARE(field.pixelColor(field.width() / 2, field.height() / 2), QColor(235, 235, 230));
        // The reference is drawn in colour 14: some of its pixels are olive.
        const QImage ref = Child<QLineEdit>(&dlg, 11041)->grab().toImage();
        bool olive = false;
        // The scan stops at the first olive pixel.
        for (int y = 0; y < ref.height() && !olive; ++y)
            for (int x = 0; x < ref.width() && !olive; ++x)
                olive = ref.pixelColor(x, y) == QColor(128, 128, 0);
        QVERIFY(olive);
    }

    // Pictures of each dialog for a person to look at, when a folder is given.
    void screenshots()
    {
        // Without the folder variable the test is skipped, so ordinary runs write no files.
        const QString folder = qEnvironmentVariable("KORVEX_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("KORVEX_SCREENSHOT_DIR not set");
        QDir().mkpath(folder);
        SetComments({{u"00017", {u"Motor running", u""}}, {u"40001", {u"Preset", u""}}});
        // Each dialog is saved once per language, with the file names ending in "enu" or "chs".
        for (int language : {korvex::LanguageEnglish, korvex::LanguageChinese}) {
            LoadCatalogue(language);
            const QString suffix = language == korvex::LanguageChinese ? "chs" : "enu";
            auto save = [&](QDialog* dlg, const QString& name) {
                ShowActive(dlg);
                QVERIFY(dlg->grab().save(folder + "/" + name + "_" + suffix + ".png"));
            };
            CLadderCodeEditElementDlg element(2, u"00017", nullptr);
            save(&element, "element");
            auto* list = Child<QComboBox>(&element, 11040);
            // The open list is drawn in a window of its own, so that window is grabbed instead of
            // the dialog.
            list->showPopup();
            QVERIFY(list->view()->window()->grab().save(folder + "/element_list_" + suffix + ".png"));
            list->hidePopup();
            CLadderCodeEditElementDlg invalid(7, u"10001", nullptr);
            save(&invalid, "element_invalid");
            CLadderEditFunctionDlg function(1, true, {u"40001", u"40002", u"#9"}, nullptr);
            save(&function, "function");
            Child<QWidget>(&function, 11046)->setFocus();
            save(&function, "function_focus");
            CLadderEditFunctionDlg counter(8, false, {u"#10", u"00017"}, nullptr);
            save(&counter, "function_two");
            // The "\r\n" in the text makes the comment dialog show two lines.
            CLadderCodeEditCommentDlg comment(u"Conveyor start\r\nWaits for the guard door", nullptr);
            save(&comment, "comment");
        }
        LoadCatalogue(korvex::LanguageEnglish);
    }
};

KORVEX_UI_TEST(EditDialogsTest, "edit_dialogs_test")
#include "edit_dialogs_test.moc"
