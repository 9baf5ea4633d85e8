#pragma once
// The pieces both directions of the project text form share: quoting,
// tokens, the names of the configuration words and the reference forms.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::textform {

// A double-quoted text: UTF-8, with \\ \" \r \n \t and \uXXXX for other
// control characters and unpaired surrogates, so any UTF-16 text survives.
std::string Quote(std::u16string_view text);

struct Token {
    std::string text;      // as written (for a quoted text: without the quotes, still escaped)
    bool quoted = false;
    std::u16string value;  // a quoted text, unescaped
};
// Splits a line at blanks; a quoted text is one token; a token starting
// with ';' outside quotes ends the line. False on a bad quote or escape.
bool Tokenize(std::string_view line, std::vector<Token>& out);

// "TotalLadderMemory", "Password0" .. "TypeName15", "Word3" for unnamed words.
std::string ConfigWordName(int index);

std::string Hex4(uint16_t value);
// A kind digit and a number of at least four digits: "10001", "012288".
std::string NumberedReference(char kindDigit, uint32_t number);
// Reads such a reference of the given kind digit; false for anything else.
bool ParseNumberedReference(std::string_view text, char kindDigit, uint32_t& number);
// Decimal digits only, at most `max`.
bool ParseUnsigned(std::string_view text, uint64_t max, uint64_t& value);
bool ParseHex(std::string_view text, uint64_t max, uint64_t& value);

}  // namespace korvex::textform
