#pragma once
// The interface language, fixed once at start-up.

namespace korvex {

enum Language : int { LanguageEnglish = 1, LanguageChinese = 2 };

// 1 English, 2 Chinese.
int LanguageIndex();
// 100 or 200: resource numbers are ResourceBase() + n.
int ResourceBase();

// Any value but 2 selects English, as the saved profile value is read.
void SetLanguage(int languageIndex);

}  // namespace korvex
