/*
 * Remembers one test file per project in QSettings and runs a test file against the project. The
 * file is read first, then the power-on state is copied under the project access, and the tests
 * run on that copy. Each result is sent as an output line through UiNotify. A read or run error
 * becomes a single trouble line and a false return.
 */
#include "ui/shell/program_tests.h"

#include <QFileInfo>
#include <QSettings>
#include <QVariantMap>
#include <optional>

#include "core/common/message_table.h"
#include "core/common/text_conv.h"
#include "core/project/ui_notify.h"
#include "plcsim/program_test_messages.h"
#include "plcsim/program_test_run.h"
#include "plcsim/project_power_on.h"
#include "ui/base/project_access.h"

namespace shell {
namespace {

// One map from project path to test file: a path is no settings key.
constexpr char kTestFilesKey[] = "ProgramTestFiles";

// Each call sends one line to the output pane through OutputLine.
void Output(const std::u16string& line) { korvex::UiNotify(korvex::NotifyCode::OutputLine, line); }

}  // namespace

QString RememberedTestFile(const QString& projectPath)
{
    return QSettings().value(QString::fromLatin1(kTestFilesKey)).toMap().value(projectPath).toString();
}

// The whole map is rewritten, so a later choice for the same project replaces the earlier one.
void RememberTestFile(const QString& projectPath, const QString& testFile)
{
    QSettings settings;
    QVariantMap map = settings.value(QString::fromLatin1(kTestFilesKey)).toMap();
    map.insert(projectPath, testFile);
    settings.setValue(QString::fromLatin1(kTestFilesKey), map);
}

bool RunProgramTestFile(const QString& testFile)
{
    // Failure lines name the file absolutely, so the output pane can open it.
    const std::u16string file = QFileInfo(testFile).absoluteFilePath().toStdU16String();
    korvex::UiNotify(korvex::NotifyCode::TreeShowOutput);
    Output(korvex::Text(korvex::msg::TestRunTitle) + file);
    korvex::sim::ProgramTestFile tests;
    try {
        tests = korvex::sim::ReadProgramTestPath(korvex::ToUtf8(file));
    } catch (const korvex::sim::TestFileError& e) {
        Output(korvex::sim::TroubleLine(e, file));
        return false;
    }
    // The project's tables are copied at once; the tests run without the lock.
    std::optional<korvex::sim::PlcState> powerOn;
    {
        const projectaccess::ProjectAccess access;
        // A refused access reports busy and returns false before any test runs.
        if (!access) {
            projectaccess::ShowBusy();
            return false;
        }
        powerOn = korvex::sim::PowerOnState(korvex::Project());
    }
    std::vector<korvex::sim::TestOutcome> outcomes;
    try {
        outcomes = korvex::sim::RunProgramTests(*powerOn, tests);
    } catch (const korvex::sim::TestFileError& e) {
        Output(korvex::sim::TroubleLine(e, file));
        return false;
    }
    // A test counts as failed when passed is false, and its failure line follows its TAP line. The
    // summary joins the number of tests, the summary text and the number failed. True means the
    // run finished, not that every test passed.
    size_t failed = 0;
    for (size_t i = 0; i < outcomes.size(); ++i) {
        Output(korvex::sim::TapLine(outcomes[i], i + 1));
        if (!outcomes[i].passed) {
            ++failed;
            Output(korvex::sim::FailureLine(outcomes[i], file));
        }
    }
    Output(korvex::FromUtf8(std::to_string(outcomes.size())) + korvex::Text(korvex::msg::TestSummary) +
           korvex::FromUtf8(std::to_string(failed)));
    return true;
}

}  // namespace shell
