/*
 * Chooses between worded buttons and the plain message box by checking, at run time, whether the
 * active UiServices also implements WordedQuestions.
 */
#include "core/common/question.h"

#include "core/common/ui_services.h"

namespace korvex {

int Ask(std::u16string_view text, int style, const ButtonWords& words, std::u16string_view plainText)
{
    UiServices& services = Services();
    if (auto* worded = dynamic_cast<WordedQuestions*>(&services))
        return worded->Ask(text, style, words);
    return services.MessageBox(plainText.empty() ? text : plainText, style);
}

}  // namespace korvex
