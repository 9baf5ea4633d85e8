#pragma once
// Every text the core shows exists in English and Chinese. A message is a
// row of three texts: entry 0 empty, 1 English, 2 Chinese; Text() picks the
// one of the current LanguageIndex. Each subsystem keeps its rows in its own
// *_messages.h so that the tables grow without touching each other.

#include <string>
#include <string_view>

namespace korvex {

struct MessageText {
    std::u16string_view entry[3];
};

// The text of `m` in the current interface language.
std::u16string Text(const MessageText& m);
// The text in a given language (1 or 2); anything else gives entry 0.
std::u16string Text(const MessageText& m, int languageIndex);

}  // namespace korvex
