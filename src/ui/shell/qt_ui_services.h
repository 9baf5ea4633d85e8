#pragma once
// The desktop program's answers to the core's questions. Calls from worker
// threads are carried to the UI thread and wait there for the answer.

#include "core/common/ui_services.h"

class QtUiServices : public korvex::UiServices {
public:
    int MessageBox(std::u16string_view text, int style, std::u16string_view caption, bool owned) override;
    std::optional<std::u16string> AskPassword() override;
    std::optional<korvex::ClockBlock> AskClock(const korvex::ClockBlock& current) override;
    void Progress(std::u16string_view text, int overall, int step) override;
};
