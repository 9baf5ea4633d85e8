#pragma once
// Questions whose buttons say what they do ("Stop PLC and download" /
// "Cancel") instead of Yes and No on a statement. The answer stays
// mb::IdYes, IdNo or IdCancel, so callers read it as from MessageBox, and
// services that have no buttons of their own (korvex-cli, scripted tests)
// keep answering the plain box.

#include <string>
#include <string_view>

namespace korvex {

// The words on a question's buttons, in the order of the style's buttons;
// an empty word keeps "Yes", "No" or "Cancel".
struct ButtonWords {
    std::u16string yes, no, cancel;
};

// Implemented beside UiServices by services that can show the words.
class WordedQuestions {
public:
    virtual ~WordedQuestions() = default;
    virtual int Ask(std::u16string_view text, int style, const ButtonWords& words) = 0;
};

// Asks through the services in force: with the words where they can be
// shown, else as the program's message box of `style`. `plainText`, when
// given, is what the plain box shows instead of `text`: a question whose
// buttons only say Yes, No and Cancel spells out what each answer does.
int Ask(std::u16string_view text, int style, const ButtonWords& words, std::u16string_view plainText = {});

}  // namespace korvex
