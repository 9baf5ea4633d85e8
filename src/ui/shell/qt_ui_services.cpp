/*
 * Implements the core's UI services for the desktop program: message boxes, worded questions, the
 * password and clock prompts, and progress. MessageBox and Ask both go through Show. In headless
 * mode Show writes the box to stderr and returns the box's default answer; otherwise it runs the
 * dialog inside uithread::Call and returns its result. The headless flag and the failure counter
 * are process-wide atomics, readable from any thread.
 */
#include "ui/shell/qt_ui_services.h"

#include <QApplication>
#include <atomic>
#include <cstdio>

#include "ui/base/project_access.h"
#include "ui/base/ui_text.h"
#include "ui/base/ui_thread.h"
#include "ui/dialogs/message_box_dlg.h"
#include "ui/dialogs/password_dlg.h"
#include "ui/dialogs/progress_dlg.h"
#include "ui/dialogs/set_time_dlg.h"
#include "ui/shell/main_frame.h"
#include "ui/shell/notify_router.h"

namespace {

// Parent of owned dialogs and of the prompts; Show passes nullptr instead for boxes that are not
// owned.
QWidget* Owner() { return shell::CurrentFrame(); }

// The answer that changes nothing. Show starts its result with it, so the caller gets No, Cancel
// or OK if the dialog never runs.
int SafeAnswer(int style)
{
    switch (style & korvex::mb::ButtonMask) {
    case korvex::mb::YesNo: return korvex::mb::IdNo;
    case korvex::mb::YesNoCancel: return korvex::mb::IdCancel;
    default: return korvex::mb::IdOk;
    }
}

// A worker's question is about to open, and the worker waits for its answer
// from now on: the panes that drew "Data Is Operated By Other Thread." while
// it was working draw the project again (they may while it waits). Nothing
// else would repaint them while a dialog merely covers the window.
void RepaintWhileAsked()
{
    if (uithread::InForeignCall())
        projectaccess::RepaintBusyViews();
}

std::atomic<bool> g_headless{false};
std::atomic<int> g_headlessFailures{0};

}  // namespace

void QtUiServices::SetHeadless(bool on)
{
    g_headless = on;
}

bool QtUiServices::Headless() { return g_headless; }

int QtUiServices::HeadlessFailures() { return g_headlessFailures; }

// Picks the answer Enter would give from the default-button bits. Example: YesNo with
// DefaultSecond answers No, and YesNoCancel with DefaultThird answers Cancel. Any other default on
// a Yes/No box answers Yes, and an OK-only box answers OK.
int QtUiServices::AnswerOnStderr(std::u16string_view text, int style, bool& failed, const korvex::ButtonWords& words)
{
    const int buttons = style & korvex::mb::ButtonMask;
    // The box's own default button, as Enter would press it.
    const int fallback = style & korvex::mb::DefaultMask;
    int answer = korvex::mb::IdOk;
    if (buttons == korvex::mb::YesNo || buttons == korvex::mb::YesNoCancel) {
        answer = fallback == korvex::mb::DefaultSecond ? korvex::mb::IdNo : korvex::mb::IdYes;
        if (buttons == korvex::mb::YesNoCancel && fallback == korvex::mb::DefaultThird)
            answer = korvex::mb::IdCancel;
    }
    // Line breaks become spaces, so each box is exactly one stderr line after the "korvex:"
    // prefix.
    QString line = QString::fromUtf16(text.data(), qsizetype(text.size()));
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const std::u16string& word = answer == korvex::mb::IdYes    ? words.yes
                                 : answer == korvex::mb::IdNo     ? words.no
                                 : answer == korvex::mb::IdCancel ? words.cancel
                                                                  : std::u16string();
    // The button's own word is preferred, with '&' accelerator markers removed; otherwise a
    // generic word is used. An answer of OK adds no bracket.
    if (!word.empty())
        line += QStringLiteral(" [%1]").arg(QString::fromStdU16String(word).remove(QLatin1Char('&')));
    else if (answer == korvex::mb::IdYes)
        line += QStringLiteral(" [Yes]");
    else if (answer == korvex::mb::IdNo)
        line += QStringLiteral(" [No]");
    else if (answer == korvex::mb::IdCancel)
        line += QStringLiteral(" [Cancel]");
    std::fprintf(stderr, "korvex: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
    // A box with only OK reports what stopped an operation: the failure
    // reports of the link and the files use the information icon too.
    failed = buttons == korvex::mb::Ok;
    return answer;
}

int QtUiServices::MessageBox(std::u16string_view text, int style, std::u16string_view caption, bool owned)
{
    return Show(text, style, caption, owned, {});
}

int QtUiServices::Ask(std::u16string_view text, int style, const korvex::ButtonWords& words)
{
    return Show(text, style, {}, true, words);
}

int QtUiServices::Show(std::u16string_view text, int style, std::u16string_view caption, bool owned,
                       const korvex::ButtonWords& words)
{
    // Headless boxes never reach the UI thread, so they work without any window.
    if (g_headless) {
        bool failed = false;
        const int answer = AnswerOnStderr(text, style, failed, words);
        if (failed)
            ++g_headlessFailures;
        return answer;
    }
    int result = SafeAnswer(style);
    uithread::Call([&] {
        CMessageBoxDlg box(QView(text), style, QView(caption), owned ? Owner() : nullptr, words);
        // Runs after the dialog is built and before exec, on the UI thread, only when the question
        // came from a worker.
        RepaintWhileAsked();
        result = box.exec();
    });
    return result;
}

std::optional<std::u16string> QtUiServices::AskPassword()
{
    std::optional<std::u16string> result;
    // Headless gives nullopt, the same result as a cancelled dialog.
    if (g_headless)
        return result;  // nobody to type it
    uithread::Call([&] {
        CMainPasswordDlg dialog(Owner());
        RepaintWhileAsked();
        if (dialog.exec() == QDialog::Accepted)
            result = dialog.Password().toStdU16String();
    });
    return result;
}

std::optional<korvex::ClockBlock> QtUiServices::AskClock(const korvex::ClockBlock& current)
{
    std::optional<korvex::ClockBlock> result;
    if (g_headless)
        return result;
    uithread::Call([&] {
        CMainSetTimeDlg dialog(current, Owner());
        RepaintWhileAsked();
        if (dialog.exec() == QDialog::Accepted)
            result = dialog.Block();
    });
    return result;
}

// Does nothing when there is no current frame or the frame has no progress window.
void QtUiServices::Progress(std::u16string_view text, int overall, int step)
{
    uithread::Call([&] {
        if (CMainFrame* frame = shell::CurrentFrame())
            if (CMainProgressDlg* progress = frame->ProgressWindow())
                progress->Update(QView(text), overall, step);
    });
}
