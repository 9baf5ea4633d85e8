/*
 * Keeps one progress line on stderr. Update stores the text and percentages and redraws; Erase
 * clears the line before other output, and Redraw puts it back after. shown_ says the bar should
 * be visible and drawn_ says it is on screen, so Erase does nothing when nothing is drawn and
 * Redraw does nothing while the bar is hidden.
 */
#include "cli/progress_bar.h"

#include <algorithm>
#include <cstdio>

#include "core/common/text_conv.h"

namespace korvex::cli {
namespace {

std::string Bar(int percent, int width)
{
    // For example, 45% of a 20-wide bar gives 9 '#' and 11 '-'; percentages outside 0..100 are
    // clamped first.
    const int filled = std::clamp(percent, 0, 100) * width / 100;
    return "[" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(width - filled), '-') +
           "]";
}

std::string Percent(int percent)
{
    char text[8];
    std::snprintf(text, sizeof text, "%3d%%", std::clamp(percent, 0, 100));
    return text;
}

}  // namespace

std::string ProgressBar::Render(const std::string& text, int overall, int step)
{
    std::string line = Bar(overall, 20) + " " + Percent(overall);
    if (step < 100)
        line += "  " + Bar(step, 10) + " " + Percent(step);
    if (!text.empty())
        line += "  " + text;
    return line;
}

void ProgressBar::Update(std::u16string_view text, int overall, int step)
{
    if (!enabled_)
        return;
    // At 100% or more the bar is removed and its text forgotten, so the next bar starts without
    // the old text.
    if (overall >= 100) {
        Erase();
        shown_ = false;
        text_.clear();
        return;
    }
    shown_ = true;
    if (!text.empty())
        text_ = ToUtf8(text);
    overall_ = overall;
    step_ = step;
    Redraw();
}

void ProgressBar::Erase()
{
    if (!enabled_ || !drawn_)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    drawn_ = false;
}

void ProgressBar::Redraw()
{
    if (!enabled_ || !shown_)
        return;
    std::fputs(("\r\033[K" + Render(text_, overall_, step_)).c_str(), stderr);
    std::fflush(stderr);
    drawn_ = true;
}

}  // namespace korvex::cli
