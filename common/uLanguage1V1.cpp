/*
 * Two-language switch: picks German or English and, for English only, gives the table's texts
 * their English column; the chart texts and Qt's own texts are switched for either language.
 */
#include "common/uLanguage1V1.h"

#include "platform/uUserLanguage.h"

#include <algorithm>

namespace axo::lang1v1 {

int SelectLanguage(int setting)
{
    if (setting == 0 || setting == 1)
        return setting;
    return PrimaryLangId(GetUserDefaultLangID()) == langid::kGerman ? 0 : 1;
}

int ApplyLanguage(std::span<const TLanguageRes> table, int lastIndex, int setting, TLineBreak lineBreak)
{
    const int language = SelectLanguage(setting);
    detail::SetCurrentLanguage(language);
    if (language == 1) {
        // A lastIndex past the table's end is cut to its last row; a negative one switches no row.
        const auto last = std::min<std::ptrdiff_t>(lastIndex, std::ssize(table) - 1);
        for (std::ptrdiff_t i = 0; i <= last; ++i)
            if (table[static_cast<std::size_t>(i)].Ref)
                detail::SwitchText(*table[static_cast<std::size_t>(i)].Ref, table[static_cast<std::size_t>(i)].English,
                                   lineBreak);
    }
    detail::SwitchChartTexts(language, lineBreak);
    LoadQtTranslations(language);
    return language;
}

}  // namespace axo::lang1v1
