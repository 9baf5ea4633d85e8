#pragma once
// View options set by the View commands and read by drawing and printing.

#include <atomic>

namespace korvex {

struct ViewOptions {
    std::atomic<int> scaleIndex{0};  // 0 Smallest .. 4
    std::atomic<bool> showReference{true};
    std::atomic<bool> showComment{true};
    std::atomic<int> numberFormat{0};  // 0 Dec
    std::atomic<bool> showLinkWarnings{false};
};

ViewOptions& View();
void ResetViewOptions();

}  // namespace korvex
