// Messages that name things: file failures name the file and the system's
// reason under a warning icon, the settings file's save error names the
// file, questions put what each answer does on its button (and a run
// without windows still takes the default).

#include <unistd.h>
#include <QtTest>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/common/error_text.h"
#include "core/common/paths.h"
#include "core/edit/cell_edit.h"
#include "core/files/project_file.h"
#include "core/settings/link_settings.h"
#include "support/test_support.h"
#include "support/ui_test_main.h"
#include "ui/shell/ladder_app.h"
#include "ui/shell/project_guard.h"
#include "ui/shell/qt_ui_services.h"
#include "ui_fixture.h"

using namespace uitest;
namespace mb = korvex::mb;

namespace {

// What the next program message box showed before it was answered.
struct SeenBox {
    bool seen = false;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// Answers the next program message box with button `id`, noting what it showed.
void AnswerNext(int id, SeenBox* seen)
{
    AnswerNextBox(id, [seen](CMessageBoxDlg* box) {
        seen->seen = true;
        seen->text = box->Message();
        seen->icon = box->Icon();
        seen->buttons = box->ButtonTexts();
        // For a look at the boxes: KORVEX_TEST_PICTURES=DIR keeps a picture of each.
        if (const QString dir = qEnvironmentVariable("KORVEX_TEST_PICTURES"); !dir.isEmpty())
            box->grab().save(QDir(dir).filePath(
                QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')) +
                QStringLiteral(".png")));
    });
}

QString Reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

class MessagesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        IsolateSettings();
        korvex::SetLanguage(korvex::LanguageEnglish);
        korvex::InitialiseCore();
    }

    void cleanup() { korvex::SetLanguage(korvex::LanguageEnglish); }

    // Opening a file that is not there or not readable: the box names the
    // file and the system's reason, under the warning icon.
    void fileOpenFailuresNameTheFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("error");
        QTest::newRow("missing") << QStringLiteral("missing.fpp") << ENOENT;
        QTest::newRow("unreadable") << QStringLiteral("unreadable.fpp") << EACCES;
    }
    void fileOpenFailuresNameTheFile()
    {
        QFETCH(QString, name);
        QFETCH(int, error);
        if (error == EACCES && ::geteuid() == 0)
            QSKIP("root reads a file without permissions");
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (error == EACCES) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("KVX");
            file.close();
            QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        }
        Frame f;
        f->show();
        WindowServices services;
        SeenBox seen;
        AnswerNext(mb::IdOk, &seen);
        QVERIFY(!f->OpenFile(path));
        QVERIFY(seen.seen);
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QCOMPARE(seen.text,
                 QStringLiteral("Open File Failed.\r\n Reason : Parse File Failed. - File Can Not Be Opened. - ") +
                     path + QStringLiteral(": ") + Reason(error));
        QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
    }

    // The settings file cannot be written at exit: the written text, then
    // the file and the system's reason.
    void settingsSaveErrorNamesTheFile()
    {
        QTemporaryDir dir;  // no Config.Enu folder in it
        korvex::SetExecutableDirOverride(dir.path().toStdString());
        WindowServices services;
        SeenBox seen;
        AnswerNext(mb::IdOk, &seen);
        korvex::SaveLinkSettings();
        const QString file = QString::fromStdString(korvex::LinkSettingsPath());
        korvex::SetExecutableDirOverride("");
        QVERIFY(seen.seen);
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.text, QStringLiteral("Save Config File Error.\r\n Position : SECTION=CONFIG KEY=LINK_STATION\r\n"
                                           "File Can Not Be Created. - ") +
                                file + QStringLiteral(": ") + Reason(ENOENT));
    }

    // Each question of the window says on its buttons what they do; the
    // answer clicked still reaches the caller as Yes, No or Cancel.
    void questionsShowVerbButtons_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("question");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("press");
        const int en = korvex::LanguageEnglish, zh = korvex::LanguageChinese;
        QTest::newRow("language switch") << en << 0 << QStringList{"Exit Now", "Cancel"} << mb::IdNo;
        QTest::newRow("language switch, Chinese") << zh << 0 << QStringList{"立即退出", "取消"} << mb::IdNo;
        QTest::newRow("save changes") << en << 1 << QStringList{"Save", "Don't Save", "Cancel"} << mb::IdCancel;
        QTest::newRow("save changes, Chinese") << zh << 1 << QStringList{"保存", "不保存", "取消"} << mb::IdCancel;
        QTest::newRow("save changes, don't save") << en << 1 << QStringList{"Save", "Don't Save", "Cancel"} << mb::IdNo;
        QTest::newRow("changed on disk") << en << 2 << QStringList{"Reload", "Keep Shown Version"} << mb::IdNo;
        QTest::newRow("save over a file changed on disk") << en << 3 << QStringList{"Overwrite", "Cancel"} << mb::IdNo;
        QTest::newRow("insert row over the last row") << en << 4 << QStringList{"Insert Row", "Cancel"} << mb::IdNo;
    }
    void questionsShowVerbButtons()
    {
        QFETCH(int, language);
        QFETCH(int, question);
        QFETCH(QStringList, buttons);
        QFETCH(int, press);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.fpp"));
        Frame f(language);
        f->show();
        WindowServices services;
        SeenBox seen;
        CProjectGuard guard;
        if (question == 2 || question == 3) {
            korvex::WriteProjectFile(path.toStdU16String());
            guard.Opened(path.toStdU16String(), false);
            // Another program writes the file (a different size: a different stamp).
            QFile file(path);
            QVERIFY(file.open(QIODevice::Append));
            file.write("x");
            file.close();
        }
        if (question == 4) {
            // A contact in row 6, the last one: inserting a row would push it out.
            std::lock_guard lock(korvex::DataLock());
            korvex::Project().selection = korvex::CellSelection{0, 0, 0, 6, 0, 6, 1, 7};
            korvex::PlaceElement(korvex::ElementKind::OpenContact, u"10001");
        }
        AnswerNext(press, &seen);
        switch (question) {
            case 0: {
                CLadderApp::OnLanguage(*f.frame, korvex::LanguageIndex() == korvex::LanguageEnglish
                                                     ? korvex::LanguageChinese
                                                     : korvex::LanguageEnglish);
                QVERIFY(f->isVisible());  // Cancel: nothing happens
                break;
            }
            case 1: {
                SetProject(u"", true);
                // Cancel stops the command; Don't Save lets it go on.
                QCOMPARE(f->SaveQuestion(), press == mb::IdNo);
                SetProject(u"", false);
                break;
            }
            case 2: QCOMPARE(guard.CheckDisk(false), CProjectGuard::DiskChange::Keep); break;
            case 3: QVERIFY(!guard.BeforeSave(path.toStdU16String())); break;
            case 4: {
                std::lock_guard lock(korvex::DataLock());
                korvex::Project().selection = korvex::CellSelection{0, 0, 0, 0, 0, 0, 1, 1};
                bool refused = false;
                try {
                    korvex::InsertRow();
                } catch (const korvex::ErrorText&) {
                    refused = true;  // Cancel: nothing moves
                }
                QVERIFY(refused);
                break;
            }
        }
        QVERIFY(seen.seen);
        QCOMPARE(seen.buttons, buttons);
        guard.Closed();
    }

    // Without windows the default button answers, and the log names it by its word.
    void headlessQuestionsTakeTheDefault_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("said");
        QTest::newRow("stop and download, Cancel default")
            << (mb::YesNo | mb::IconInformation | mb::DefaultSecond) << mb::IdNo << QStringLiteral("[Cancel]");
        QTest::newRow("keep online, first default")
            << (mb::YesNo | mb::IconQuestion) << mb::IdYes << QStringLiteral("[Stay Online]");
        QTest::newRow("map, third default") << (mb::YesNoCancel | mb::IconQuestion | mb::DefaultThird) << mb::IdCancel
                                            << QStringLiteral("[Cancel Download]");
    }
    void headlessQuestionsTakeTheDefault()
    {
        QFETCH(int, style);
        QFETCH(int, answer);
        QFETCH(QString, said);
        const korvex::ButtonWords words{u"Stay Online", u"Cancel", u"Cancel Download"};
        const korvex::ButtonWords shown =
            (style & mb::ButtonMask) == mb::YesNoCancel ? words : korvex::ButtonWords{u"Stay Online", u"Cancel", {}};
        char buffer[4096] = {};
        std::FILE* saved = stderr;
        std::FILE* capture = fmemopen(buffer, sizeof buffer - 1, "w");
        stderr = capture;
        bool failed = true;
        const int got = QtUiServices::AnswerOnStderr(u"A question?", style, failed, shown);
        stderr = saved;
        std::fclose(capture);
        QCOMPARE(got, answer);
        QVERIFY(!failed);
        QCOMPARE(QString::fromUtf8(buffer).trimmed(), QStringLiteral("korvex: A question? ") + said);
    }
};

KORVEX_UI_TEST(MessagesTest, "messages_test")
#include "messages_test.moc"
