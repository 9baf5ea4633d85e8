#pragma once
// The desktop program's answers to the core's questions: the program's
// message box, the password prompt, the clock dialog and the progress
// window. Calls from worker threads are carried to the UI thread and wait
// there for the answer; once the UI is closed every question gets its safe
// answer (No, Cancel).

#include "core/common/question.h"
#include "core/common/ui_services.h"

class QtUiServices : public korvex::UiServices, public korvex::WordedQuestions {
public:
    // A run without windows to show (korvex --screenshot, --print-pdf):
    // every box is written to stderr as "korvex: TEXT", questions add the
    // answer taken, and the box's default answer is taken at once. Boxes
    // that tell of a failure are counted, for the exit status.
    static void SetHeadless(bool on);
    static bool Headless();
    static int HeadlessFailures();
    // The headless answer to one box; `failed` is set for a failure box.
    // A question's answer is written as its button's word when it has one.
    static int AnswerOnStderr(std::u16string_view text, int style, bool& failed,
                              const korvex::ButtonWords& words = {});

    int MessageBox(std::u16string_view text, int style, std::u16string_view caption, bool owned) override;
    int Ask(std::u16string_view text, int style, const korvex::ButtonWords& words) override;
    std::optional<std::u16string> AskPassword() override;
    std::optional<korvex::ClockBlock> AskClock(const korvex::ClockBlock& current) override;
    void Progress(std::u16string_view text, int overall, int step) override;

private:
    int Show(std::u16string_view text, int style, std::u16string_view caption, bool owned,
             const korvex::ButtonWords& words);
};
