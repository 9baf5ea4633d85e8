/*
 * Turns each progress update into what the window shows. An overall value of 100 or more resets
 * every field to its default, which hides the window.
 */
#include "core/link/progress_model.h"

namespace korvex {

bool ProgressModel::Apply(std::u16string_view newText, int newOverall, int newStep)
{
    if (newOverall >= 100) {
        *this = ProgressModel{};
        return false;
    }
    const bool shown = !visible;
    visible = true;
    if (!newText.empty())
        text = newText;
    overall = newOverall;
    stepVisible = newStep < 100;
    step = stepVisible ? newStep : 0;
    return shown;
}

}  // namespace korvex
