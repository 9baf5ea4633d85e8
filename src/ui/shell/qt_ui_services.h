#pragma once
// The desktop program's answers to the core's questions: the program's
// message box, the password prompt, the clock dialog and the progress
// window. Calls from worker threads are carried to the UI thread and wait
// there for the answer; once the UI is closed every question gets its safe
// answer (No, Cancel).

#include "core/common/ui_services.h"

class QtUiServices : public korvex::UiServices {
public:
    // A run without windows to show (korvex --screenshot, --print-pdf):
    // every box is written to stderr as "korvex: TEXT", questions add the
    // answer taken, and the box's default answer is taken at once. Boxes
    // that tell of a failure are counted, for the exit status.
    static void SetHeadless(bool on);
    static bool Headless();
    static int HeadlessFailures();
    // The headless answer to one box; `failed` is set for a failure box.
    static int AnswerOnStderr(std::u16string_view text, int style, bool& failed);

    int MessageBox(std::u16string_view text, int style, std::u16string_view caption, bool owned) override;
    std::optional<std::u16string> AskPassword() override;
    std::optional<korvex::ClockBlock> AskClock(const korvex::ClockBlock& current) override;
    void Progress(std::u16string_view text, int overall, int step) override;
};
