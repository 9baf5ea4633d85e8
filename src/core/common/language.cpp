/*
 * Holds the interface language in one atomic, English until set; no lock is needed to read it.
 */
#include "core/common/language.h"

#include <atomic>

namespace korvex {
namespace {
std::atomic<int> g_language{LanguageEnglish};
}

int LanguageIndex() { return g_language.load(std::memory_order_relaxed); }
int ResourceBase() { return LanguageIndex() == LanguageChinese ? 200 : 100; }

void SetLanguage(int languageIndex)
{
    // Clamping here keeps LanguageIndex at 1 or 2: a stored 0 or 3 becomes English.
    g_language.store(languageIndex == LanguageChinese ? LanguageChinese : LanguageEnglish,
                     std::memory_order_relaxed);
}

}  // namespace korvex
