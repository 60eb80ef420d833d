// Language switch of the programs with a three-language text table.
#pragma once

namespace axo {

// -1 until a table was applied, then 0 German, 1 English, 2 French.
int GetLanguage();
// Set at start from the user's language (Chinese, Japanese, Korean, Thai).
bool FarEastLocale();

}  // namespace axo
