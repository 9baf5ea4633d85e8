#pragma once
// Window texts come in pairs: the English one and its Chinese twin, chosen
// by the interface language fixed at start-up.

#include <QString>

#include "core/common/language.h"
#include "core/common/message_table.h"

inline QString Lang(const char16_t* english, const char16_t* chinese)
{
    return QString::fromUtf16(korvex::LanguageIndex() == korvex::LanguageChinese ? chinese : english);
}

inline QString QText(const korvex::MessageText& m) { return QString::fromStdU16String(korvex::Text(m)); }

inline QString QView(std::u16string_view s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }
