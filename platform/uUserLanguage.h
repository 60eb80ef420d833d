// The Windows user language of the programs, taken from the POSIX locale: a language identifier
// whose low 10 bits are the primary language (German 7, French 12, ...), as the language switch expects.
#pragma once

#include <optional>

class QLocale;

namespace axo {

namespace langid {
inline constexpr int kChinese = 4;
inline constexpr int kGerman = 7;
inline constexpr int kEnglish = 9;
inline constexpr int kFrench = 12;
inline constexpr int kJapanese = 17;
inline constexpr int kKorean = 18;
inline constexpr int kThai = 30;
}  // namespace langid

// Language identifier of a locale: primary language in the low 10 bits, sub-language above.
int LangIdFromLocale(const QLocale& locale);

// The user's language identifier: the injected one if set, else that of QLocale::system().
int GetUserDefaultLangID();
inline int PrimaryLangId(int langId)
{
    return langId & 0x3FF;
}

// Replaces the user's language (tests); no value goes back to the system locale.
void SetUserDefaultLangID(std::optional<int> langId);

}  // namespace axo
