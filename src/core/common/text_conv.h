#pragma once
// Text conversion. Narrow text in the project file and on the link is code
// page 936 whatever the interface language; a character that does not
// convert is a failure (ErrorText), never a silent substitution.

#include <concepts>
#include <string>
#include <string_view>

namespace korvex {

// UTF-16 -> code page 936. Throws ErrorText on a character outside the code page.
std::string ToCp936(std::u16string_view text);
// Code page 936 -> UTF-16. Throws ErrorText on an invalid or cut byte sequence.
std::u16string FromCp936(std::string_view bytes);
// Non-throwing forms: false on failure, `out` undefined.
bool TryToCp936(std::u16string_view text, std::string& out);
bool TryFromCp936(std::string_view bytes, std::u16string& out);

// UTF-8 <-> UTF-16 for file names, INI files and terminal output.
// Invalid input is replaced by U+FFFD (these never feed a stored format).
std::u16string FromUtf8(std::string_view utf8);
std::string ToUtf8(std::u16string_view text);
// Strict check used to decide whether a file is UTF-8.
bool IsValidUtf8(std::string_view bytes);

// A number in decimal digits, for messages, INI values and the text form.
template <std::integral T>
std::u16string DecimalText(T v)
{
    const std::string s = std::to_string(v);
    return {s.begin(), s.end()};
}

}  // namespace korvex
