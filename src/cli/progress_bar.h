#pragma once
// The progress window of korvex-cli: one line on stderr, redrawn in place,
// with the overall and the step percentage. It is drawn only on a
// terminal; output lines are printed around it without leaving remains.

#include <string>
#include <string_view>

namespace korvex::cli {

class ProgressBar {
public:
    // `enabled` false: nothing is ever drawn (stderr is no terminal).
    explicit ProgressBar(bool enabled) : enabled_(enabled) {}

    // As the progress window takes it: overall >= 100 hides the bar, an
    // empty text keeps the shown one, step >= 100 hides the step part.
    void Update(std::u16string_view text, int overall, int step);
    // Before a line goes to the terminal: the bar's line is cleared.
    void Erase();
    // After it: the bar is drawn again when it is shown.
    void Redraw();

    // The bar's line for these values (no control characters), for tests and Redraw.
    static std::string Render(const std::string& text, int overall, int step);

private:
    bool enabled_;
    bool shown_ = false;
    bool drawn_ = false;
    std::string text_;
    int overall_ = 0;
    int step_ = 100;
};

}  // namespace korvex::cli
