/*
 * Selects an entry of a message row by language index.
 */
#include "core/common/message_table.h"

#include "core/common/language.h"

namespace korvex {

std::u16string Text(const MessageText& m) { return Text(m, LanguageIndex()); }

std::u16string Text(const MessageText& m, int languageIndex)
{
    // Only 1 and 2 index the row directly; 0, 3 or a negative value give entry 0.
    if (languageIndex == 1 || languageIndex == 2)
        return std::u16string(m.entry[languageIndex]);
    return std::u16string(m.entry[0]);
}

}  // namespace korvex
