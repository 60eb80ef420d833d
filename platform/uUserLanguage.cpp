/*
 * Gives a language identifier from the system locale's language, or the one injected through
 * SetUserDefaultLangID. Languages other than the six listed count as English.
 */
#include "platform/uUserLanguage.h"

#include <QLocale>

#include <atomic>

namespace axo {
namespace {
constexpr int kSubLangDefault = 1;
constexpr int kNoOverride = -1;
std::atomic<int> g_override{kNoOverride};

int Primary(QLocale::Language language)
{
    switch (language) {
    case QLocale::German: return langid::kGerman;
    case QLocale::French: return langid::kFrench;
    case QLocale::Chinese: return langid::kChinese;
    case QLocale::Japanese: return langid::kJapanese;
    case QLocale::Korean: return langid::kKorean;
    case QLocale::Thai: return langid::kThai;
    default: return langid::kEnglish;
    }
}
}  // namespace

int LangIdFromLocale(const QLocale& locale)
{
    // German gives 7 | (1 << 10) = 1031: the primary language in the low 10 bits and sub-language
    // 1 above them.
    return Primary(locale.language()) | (kSubLangDefault << 10);
}

int GetUserDefaultLangID()
{
    const int injected = g_override.load();
    return injected != kNoOverride ? injected : LangIdFromLocale(QLocale::system());
}

void SetUserDefaultLangID(std::optional<int> langId)
{
    // Masking to 16 bits makes every injected value non-negative, so it can never be taken for
    // kNoOverride.
    g_override.store(langId ? (*langId & 0xFFFF) : kNoOverride);
}

}  // namespace axo
