/*
 * Writes a project's printed ladder, or its whole documentation, to a PDF with no window and no
 * one to answer questions. It first parses the optional network range, then sets the application
 * names, language and C.UTF-8 locale, and installs services that only write to stderr. After that
 * it initialises the core and ladder resources, opens the project and exports. The exit code is 2
 * for a malformed range and 1 when opening or exporting fails or a message box was reported as
 * failed; otherwise it is 0.
 */
#include "app/print_pdf.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <clocale>
#include <cstdio>
#include <memory>

#include "core/common/language.h"
#include "core/common/ui_services.h"
#include "core/session/project_operations.h"
#include "core/session/startup.h"
#include "ui/render/ladder_palette.h"
#include "ui/render/documentation.h"
#include "ui/render/ladder_printer.h"
#include "ui/shell/ladder_app.h"
#include "ui/shell/qt_ui_services.h"

namespace {

// No one to ask: messages go to stderr, questions get their default answer.
class StderrServices : public korvex::UiServices {
public:
    int MessageBox(std::u16string_view text, int style, std::u16string_view, bool) override
    {
        bool failed = false;
        const int answer = QtUiServices::AnswerOnStderr(text, style, failed);
        // `reported` lets PrintPdf skip its own "cannot open" line when the core has already said
        // why. `failures` counts the boxes flagged as failed, which makes the exit code 1 even
        // when pages were written.
        reported = true;
        failures += failed;
        return answer;
    }
    std::optional<std::u16string> AskPassword() override { return std::nullopt; }
    std::optional<korvex::ClockBlock> AskClock(const korvex::ClockBlock&) override { return std::nullopt; }
    void Progress(std::u16string_view, int, int) override {}
    bool reported = false;
    int failures = 0;
};

}  // namespace

int PrintPdf(const QString& out, const QString& project, const QString& networks, int language, bool documentation,
             const render::Paper& paper)
{
    // Both -1 means the whole program. "3-7" gives 3 and 7, and "12" gives 12 and 12; each number
    // has at most six digits.
    int first = -1, last = -1;
    if (!networks.isEmpty()) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^(\\d{1,6})(?:-(\\d{1,6}))?$")).match(networks);
        if (!m.hasMatch()) {
            std::fprintf(stderr, "korvex: --networks takes A-B or A (network numbers)\n");
            return 2;
        }
        first = m.captured(1).toInt();
        last = m.captured(2).isEmpty() ? first : m.captured(2).toInt();
    }
    QCoreApplication::setOrganizationName(QStringLiteral("Vosk"));
    QCoreApplication::setApplicationName(QStringLiteral("Korvex"));
    // A language of 0 means the one saved in the settings.
    korvex::SetLanguage(language ? language : CLadderApp::ReadLanguageSetting());
    std::setlocale(LC_ALL, "C.UTF-8");
    // The local shared pointer keeps access to `reported` and `failures` after the core has taken
    // its copy.
    auto services = std::make_shared<StderrServices>();
    korvex::SetServices(services);
    korvex::InitialiseCore();
    render::CreateLadderResources();

    if (!korvex::OpenProject(project.toStdU16String())) {
        if (!services->reported)
            std::fprintf(stderr, "korvex: cannot open %s\n", qPrintable(project));
        return 1;
    }
    QString error;
    // The export fills `error` and returns a negative page count when it fails.
    const int pages = documentation ? render::ExportDocumentationPdf(out, &error, {}, nullptr, paper)
                                    : render::ExportLadderPdf(out, first, last, &error, paper);
    if (pages < 0) {
        std::fprintf(stderr, "korvex: %s\n", qPrintable(error));
        return 1;
    }
    // A written PDF still exits 1 if any box along the way was flagged as failed.
    return services->failures > 0 ? 1 : 0;
}
