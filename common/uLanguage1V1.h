// Language switch of the program with a two-language text table (German, English). It shares the
// program-wide language (GetLanguage) with the three-language module; a program uses one of them.
#pragma once

#include "common/uLanguage1V2.h"

#include <span>

namespace axo::lang1v1 {

// One row of a two-language table.
struct TLanguageRes {
    TTextRef* Ref;
    const char* German;
    const char* English;
};

using axo::GetLanguage;

// 0 or 1 as given, else German for a German user language and English for any other.
int SelectLanguage(int setting);
// German leaves the table's texts at their built-in wording; English gives the English column.
int ApplyLanguage(std::span<const TLanguageRes> table, int lastIndex, int setting,
                  TLineBreak lineBreak = TLineBreak::LfCr);

}  // namespace axo::lang1v1
