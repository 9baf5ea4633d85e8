#pragma once
// What the progress window shows after each update from a link worker, kept
// apart from any window so that every front end follows the same rules.

#include <string>
#include <string_view>

namespace korvex {

struct ProgressModel {
    bool visible = false;
    std::u16string text;
    int overall = 0;
    bool stepVisible = false;
    int step = 0;

    // Applies one update. Overall 100 or more clears the text and both bars
    // and hides the window. Otherwise the window shows, a non-empty text
    // replaces the shown one, the overall bar takes its value, and the step
    // bar shows `step` unless it is 100 or more. Returns true when the window
    // has just been shown (it is then centred on the main window).
    bool Apply(std::u16string_view newText, int newOverall, int newStep);
};

}  // namespace korvex
