// Pictures of the reference comment, reference usage and find and replace
// panes with the shipped example project, in English and in Chinese, for a
// person to look at. Written only when KORVEX_SCREENSHOT_DIR names a folder.

#include <QDockWidget>
#include <QtTest>

#include "core/common/paths.h"
#include "core/common/text_conv.h"
#include "core/session/project_operations.h"
#include "core/session/startup.h"
#include "support/test_support.h"
#include "support/ui_test_main.h"
#include "ui/panes/comments/reference_comment_frm.h"
#include "ui/panes/find/find_and_replace_frm.h"
#include "ui/panes/find/find_result_list.h"
#include "ui/panes/usage/reference_useage_frm.h"
#include "ui_fixture.h"

using namespace uitest;

// Saves pictures of the reference comment, reference usage and find and replace panes, one set for
// each language row. For each row, the language's example project is opened in a shown main frame
// and each pane is floated at its own size. A case is skipped when KORVEX_SCREENSHOT_DIR is unset
// or the example file is missing. Files are named by pane and data tag, so the en and zh pictures
// sit side by side.
class ToolPanesScreenshotTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { IsolateSettings(); }

    void panes_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("file");
        QTest::newRow("en") << int(korvex::LanguageEnglish) << "conveyor.fpp";
        QTest::newRow("zh") << int(korvex::LanguageChinese) << "conveyor_zh.fpp";
    }
    void panes()
    {
        QFETCH(int, language);
        QFETCH(QString, file);
        const QString folder = qEnvironmentVariable("KORVEX_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("KORVEX_SCREENSHOT_DIR not set");
        // The language is set and the core is initialised before the example is looked up beside
        // the executable.
        korvex::SetLanguage(language);
        korvex::InitialiseCore();
        const std::string example = korvex::ExecutableDir() + "/examples/" + file.toStdString();
        if (!QFile::exists(QString::fromStdString(example)))
            QSKIP("the example project is not built");
        korvex::test::ServicesScope services;
        Frame f(language);
        f->resize(1280, 860);
        f->show();
        QVERIFY(korvex::OpenProject(korvex::FromUtf8(example)));
        // After opening, ProjectReplaced tells the window to load the new project.
        korvex::UiNotify(korvex::NotifyCode::ProjectReplaced);
        const QString tag = QTest::currentDataTag();
        // Each pane floats at a size a person would give it.
        auto floatDock = [&](PaneId pane, QSize size) {
            QDockWidget* dock = f->Dock(pane);
            dock->show();
            dock->setFloating(true);
            dock->resize(size);
            QCoreApplication::processEvents();
        };
        // Each grab processes events first and saves to folder/name_tag.png.
        auto save = [&](QWidget* w, const QString& name) {
            QCoreApplication::processEvents();
            QVERIFY(w->grab().save(folder + QStringLiteral("/%1_%2.png").arg(name, tag)));
        };

        auto* comments = static_cast<CFormReferenceCommentFrm*>(f->Form(PaneId::Comments));
        floatDock(PaneId::Comments, QSize(760, 280));
        comments->List()->SetCursor(1, 2);
        save(comments, QStringLiteral("comments"));

        auto* usage = static_cast<CFormReferenceUseageFrm*>(f->Form(PaneId::Usage));
        floatDock(PaneId::Usage, QSize(820, 300));
        usage->UsageList()->SetCursor(2, 4);
        save(usage, QStringLiteral("usage_list"));
        // The usage pane's third tab is shown before Table(1) is positioned and the pane is
        // grabbed again.
        usage->Tabs()->setCurrentIndex(2);
        usage->Table(1)->SetCursor(0, 3);
        save(usage, QStringLiteral("usage_0xxxx"));

        auto* find = static_cast<CFormFindAndReplaceFrm*>(f->Form(PaneId::Find));
        floatDock(PaneId::Find, QSize(520, 420));
        find->Control()->FindEdit()->setText(QStringLiteral("00001"));
        find->Control()->ReplaceEdit()->setText(QStringLiteral("0000X"));
        save(find, QStringLiteral("find"));
        // The results check comes after the picture, so the picture is saved even when this check
        // fails.
        QVERIFY(find->Control()->Results()->RowCount() > 0);
    }
};

KORVEX_UI_TEST(ToolPanesScreenshotTest, "tool_panes_screenshot_test")
#include "tool_panes_screenshot_test.moc"
