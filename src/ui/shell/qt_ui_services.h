#pragma once
// The desktop program's answers to the core's questions: the program's
// message box, the password prompt, the clock dialog and the progress
// window. Calls from worker threads are carried to the UI thread and wait
// there for the answer; once the UI is closed every question gets its safe
// answer (No, Cancel).

#include "core/common/ui_services.h"

class QtUiServices : public korvex::UiServices {
public:
    int MessageBox(std::u16string_view text, int style, std::u16string_view caption, bool owned) override;
    std::optional<std::u16string> AskPassword() override;
    std::optional<korvex::ClockBlock> AskClock(const korvex::ClockBlock& current) override;
    void Progress(std::u16string_view text, int overall, int step) override;
};
