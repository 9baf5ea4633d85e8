#pragma once
// The benchmarks' answers to the core's questions: no to every question, no
// password typed, nothing shown; the last report is kept for the failure text.

#include <optional>
#include <string>
#include <string_view>

#include "core/common/text_conv.h"
#include "core/common/ui_services.h"

namespace korvex::bench {

class NoServices : public UiServices {
public:
    int MessageBox(std::u16string_view text, int style, std::u16string_view, bool) override
    {
        if ((style & mb::ButtonMask) != mb::Ok)
            return mb::IdNo;
        lastReport = ToUtf8(text);
        return mb::IdOk;
    }
    std::optional<std::u16string> AskPassword() override { return std::nullopt; }
    std::optional<ClockBlock> AskClock(const ClockBlock&) override { return std::nullopt; }
    void Progress(std::u16string_view, int, int) override {}
    std::string lastReport;  // the failure shown, if any
};

}  // namespace korvex::bench
