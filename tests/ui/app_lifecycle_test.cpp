// Start-up and process end of the application object: first-run record,
// language from the profile, the main window, and the settings file written
// back at the end.

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QLabel>
#include <QSettings>
#include <QtTest>

#include "core/common/ini_file.h"
#include "core/common/language.h"
#include "core/common/paths.h"
#include "core/settings/link_settings.h"
#include "support/test_support.h"
#include "support/ui_test_main.h"
#include "ui/base/command_ids.h"
#include "ui/dialogs/about_dlg.h"
#include "ui/dialogs/port_config_dlg.h"
#include "ui/shell/ladder_app.h"
#include "ui_fixture.h"

using namespace uitest;

class AppLifecycleTest : public QObject {
    Q_OBJECT
    QTemporaryDir exeDir_;

private slots:
    void initTestCase()
    {
        IsolateSettings();
        // The program's folder: a copy of the built language folders.
        const QString built = QString::fromStdString(korvex::test::BuiltDataDir());
        for (const char* lang : {"Config.Enu", "Config.Chs"}) {
            QDir().mkpath(exeDir_.path() + "/" + lang);
            QVERIFY(QFile::copy(built + "/" + lang + "/Config.ini", exeDir_.path() + "/" + lang + "/Config.ini"));
        }
        korvex::SetExecutableDirOverride(exeDir_.path().toStdString());
    }
    void cleanupTestCase()
    {
        korvex::SetExecutableDirOverride({});
        korvex::SetLanguage(korvex::LanguageEnglish);
    }

    void startInChineseAndWriteSettingsAtTheEnd()
    {
        QSettings().setValue(QStringLiteral("5.1.3.7/Language"), 2);
        QSettings().setValue(QStringLiteral("DockLayout"), QByteArray("from an older installation"));
        {
            CLadderApp app;
            CLadderApp::Options options;
            options.show = false;
            QVERIFY(app.InitInstance(options));
            QCOMPARE(korvex::LanguageIndex(), int(korvex::LanguageChinese));
            QCOMPARE(cmd::CommandBase(), 2000);
            // First start here: the record exists now and the old layout is gone.
            QVERIFY(QFile::exists(exeDir_.path() + QStringLiteral("/RuningRecord.gta")));
            QVERIFY(app.MainFrame());
            QVERIFY(app.MainFrame()->Action(5001));
            QCOMPARE(app.MainFrame()->windowTitle(), QStringLiteral("Korvex - 未命名"));
            korvex::Settings().station = 9;
            app.ExitInstance();
        }
        const auto ini = korvex::IniFile::Load((exeDir_.path() + QStringLiteral("/Config.Chs/Config.ini")).toStdString());
        QVERIFY(ini.has_value());
        QCOMPARE(ini->GetInt(u"CONFIG", u"LINK_STATION", -1), 9L);
        // Notifications after the end go nowhere and wait for nothing.
        korvex::UiNotify(korvex::NotifyCode::OutputLine, u"after the end");
    }

    // Qt's own texts follow the interface language: the port dialog's
    // standard buttons (as every dialog's) are Chinese in the Chinese
    // interface, and English again after a start in English.
    void standardButtonsSpeakTheInterfaceLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("ok");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("Chinese") << int(korvex::LanguageChinese) << QStringLiteral("确定") << QStringLiteral("取消");
        QTest::newRow("English after Chinese") << int(korvex::LanguageEnglish) << QStringLiteral("OK")
                                               << QStringLiteral("Cancel");
    }
    void standardButtonsSpeakTheInterfaceLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, ok);
        QFETCH(QString, cancel);
        CLadderApp app;
        CLadderApp::Options options;
        options.show = false;
        options.language = language;
        QVERIFY(app.InitInstance(options));
        {
            CMainPortConfigDlg dialog(korvex::Settings(), QString(), app.MainFrame());
            auto* buttons = dialog.findChild<QDialogButtonBox*>();
            QVERIFY(buttons);
            QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text().remove(QLatin1Char('&')), ok);
            QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), cancel);
        }
        app.ExitInstance();
    }

    void aboutShowsTheVersion()
    {
        korvex::SetLanguage(korvex::LanguageEnglish);
        CAboutDlg about(nullptr);
        bool found = false;
        for (QLabel* l : about.findChildren<QLabel*>())
            found = found || l->text().contains(QStringLiteral("5.12.1"));
        QVERIFY(found);
    }
};

KORVEX_UI_TEST(AppLifecycleTest, "app_lifecycle_test")
#include "app_lifecycle_test.moc"
