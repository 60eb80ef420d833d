// Language switch of the programs with a three-language text table (German, English, French).
// A program builds its table from its own rows and the shared rows and applies it once at start-up.
#pragma once

#include "common/uLangText.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace axo {

// How a line break inside a table text is written ("\n" in a row stands for one break).
enum class TLineBreak { LfCr, CrLf };

// One row of a three-language table. A null wording leaves the text at its built-in German one.
struct TLanguageRes {
    TTextRef* Ref;
    const char* English;
    const char* German;
    const char* French;
};

// A program's text table: its rows in order, with the program's line-break style.
class TLanguageTable {
public:
    explicit TLanguageTable(TLineBreak lineBreak = TLineBreak::LfCr) : lineBreak_(lineBreak) {}

    // Appends rows; a text that the table already names is a programming error (std::invalid_argument).
    TLanguageTable& Add(std::span<const TLanguageRes> rows);
    TLanguageTable& Add(const TLanguageRes& row) { return Add(std::span(&row, 1)); }

    std::span<const TLanguageRes> Rows() const { return rows_; }
    int LastIndex() const { return static_cast<int>(rows_.size()) - 1; }
    TLineBreak LineBreak() const { return lineBreak_; }

private:
    std::vector<TLanguageRes> rows_;
    TLineBreak lineBreak_;
};

// The text with each of its line breaks written in the table's style.
std::string ExpandLineBreaks(std::string_view text, TLineBreak lineBreak);

// -1 until a table was applied, then 0 German, 1 English, 2 French.
int GetLanguage();
// Set at start from the user's language (Chinese, Japanese, Korean, Thai).
bool FarEastLocale();

// The language for the "Language" setting: 0, 1 or 2 as given, else the user's language.
int SelectLanguage(int setting);
// Chooses the language, switches rows 0 to lastIndex of the table and the chart texts, returns it.
int ApplyLanguage(const TLanguageTable& table, int lastIndex, int setting);
inline int ApplyLanguage(const TLanguageTable& table, int setting)
{
    return ApplyLanguage(table, table.LastIndex(), setting);
}

// Qt's own texts (file, colour and font dialogs, the overwrite question) in the language: 0 German,
// 1 English, 2 French. ApplyLanguage calls it; a program without a table calls it with the language
// of its built-in texts. Before the application exists the load waits for it; a language Qt has no
// translations of here leaves Qt's texts English.
void LoadQtTranslations(int language);
// The language whose Qt translations are installed now, -1 for none.
int QtTranslationsLanguage();

// The chart's own texts (editor, export), switched with every table; German, English, French rows.
void SetChartLanguageRows(std::span<const TLanguageRes> rows);

// Back to the state of program start: language -1, every switched text German again, Qt's own
// translations removed (tests).
void ResetLanguageModule();

namespace detail {
// Shared by the two- and three-language modules: the program-wide language and the switched texts.
void SetCurrentLanguage(int language);
void SwitchText(TTextRef& ref, const char* wording, TLineBreak lineBreak);
void SwitchChartTexts(int language, TLineBreak lineBreak);
}  // namespace detail

}  // namespace axo
