#pragma once
// The failure of a core operation: a UTF-16 text. An empty text is a silent
// refusal: the caller reports nothing.

#include <exception>
#include <string>
#include <string_view>

namespace korvex {

class ErrorText : public std::exception {
public:
    ErrorText() = default;
    explicit ErrorText(std::u16string text) : text_(std::move(text)) {}
    explicit ErrorText(std::u16string_view text) : text_(text) {}
    explicit ErrorText(const char16_t* text) : text_(text) {}

    const std::u16string& text() const noexcept { return text_; }
    bool silent() const noexcept { return text_.empty(); }
    const char* what() const noexcept override { return "korvex::ErrorText"; }

private:
    std::u16string text_;
};

}  // namespace korvex
